// A Newick reader of the tests' own, by the format's rules: a label
// unquoted or in single quotes ('' for a quote within), an unquoted _ read
// as a space, a branch length after :, comments in [ ] skipped. And the
// names map of sitepatterns-convert read back by the rule of its escapes.
// What a tree of names as given must be checked with, whatever the readers
// of the field make of quotes.
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct NewickNode {
    std::string name;    // as the format reads it
    std::string raw;     // as it stands in the text
    std::string length;  // the branch length's text, or ""
    std::vector<NewickNode> children;
};

class NewickReader {
public:
    explicit NewickReader(std::string text) : text_(std::move(text)) {}

    // The next tree of the text, up to its ;.
    NewickNode tree() {
        NewickNode root = node();
        skip();
        if (at_ >= text_.size() || text_[at_] != ';') fail("no ; at the end of the tree");
        ++at_;
        return root;
    }
    // Every tree of the text, as a file of trees holds them.
    std::vector<NewickNode> trees() {
        std::vector<NewickNode> all;
        for (skip(); at_ < text_.size(); skip()) all.push_back(tree());
        return all;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("Newick, at byte " + std::to_string(at_) + ": " + what);
    }
    void skip() {
        while (at_ < text_.size()) {
            if (text_[at_] == '[') {
                const std::size_t end = text_.find(']', at_);
                if (end == std::string::npos) fail("a comment that does not end");
                at_ = end + 1;
            } else if (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r') {
                ++at_;
            } else {
                return;
            }
        }
    }
    // A label, unquoted or quoted, with its text as it stands.
    void label(std::string& name, std::string& raw) {
        skip();
        const std::size_t begin = at_;
        if (at_ < text_.size() && text_[at_] == '\'') {
            for (++at_;; ++at_) {
                if (at_ >= text_.size()) fail("a quoted label that does not end");
                if (text_[at_] == '\'' && at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
                    name += '\'';
                    ++at_;
                } else if (text_[at_] == '\'') {
                    ++at_;
                    break;
                } else {
                    name += text_[at_];
                }
            }
        } else {
            while (at_ < text_.size() &&
                   std::string("()[]':;, \t\n\r").find(text_[at_]) == std::string::npos) {
                name += text_[at_] == '_' ? ' ' : text_[at_];
                ++at_;
            }
        }
        raw = text_.substr(begin, at_ - begin);
    }
    NewickNode node() {
        NewickNode n;
        skip();
        if (at_ < text_.size() && text_[at_] == '(') {
            do {
                ++at_;
                n.children.push_back(node());
                skip();
            } while (at_ < text_.size() && text_[at_] == ',');
            if (at_ >= text_.size() || text_[at_] != ')') fail("no ) to close (");
            ++at_;
        }
        label(n.name, n.raw);
        skip();
        if (at_ < text_.size() && text_[at_] == ':') {
            ++at_;
            std::string value;
            label(value, n.length);
        }
        return n;
    }
    std::string text_;
    std::size_t at_ = 0;
};

// A field of the names map read back: \\ \t \n \r, and \u with four hex
// digits for the other control characters.
inline std::string map_field_read(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        const char kind = field.at(++i);
        if (kind == 'u') {
            const unsigned long code = std::stoul(field.substr(i + 1, 4), nullptr, 16);
            i += 4;
            if (code < 0x80) {
                text += static_cast<char>(code);
            } else {
                text += static_cast<char>(0xc0 | (code >> 6));
                text += static_cast<char>(0x80 | (code & 0x3f));
            }
        } else {
            text += kind == 't' ? '\t' : kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind;
        }
    }
    return text;
}

// The names as given of a names map's text, by the names written.
inline std::map<std::string, std::string> given_by_written(const std::string& map) {
    std::map<std::string, std::string> given;
    bool header = true;
    for (std::size_t begin = 0; begin < map.size();) {
        std::size_t end = map.find('\n', begin);
        if (end == std::string::npos) end = map.size();
        std::string line = map.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        begin = end + 1;
        if (header) {
            header = false;
            continue;
        }
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        given[line.substr(second + 1)] = map_field_read(line.substr(first + 1, second - first - 1));
    }
    return given;
}

// Why a tree is not another with each taxon's name as given, or "": the
// same shape, the same branch lengths and inner labels, and each taxon of
// the second named as the map gives the raw label of the first's.
inline std::string differs_but_for_names(const NewickNode& written, const NewickNode& given,
                                         const std::map<std::string, std::string>& names) {
    if (written.children.size() != given.children.size()) {
        return "a node of " + std::to_string(written.children.size()) + " children has " +
               std::to_string(given.children.size());
    }
    if (written.length != given.length) return "the branch length " + written.length + " is " + given.length;
    if (written.children.empty()) {
        // A program writes a taxon's name unquoted as it stands, _ and all;
        // a quoted one is its quoted text.
        const bool quoted = !written.raw.empty() && written.raw[0] == '\'';
        const auto found = names.find(quoted ? written.name : written.raw);
        if (found == names.end()) return "the taxon " + written.raw + " is not in the map";
        if (given.name != found->second)
            return "the taxon " + written.raw + " reads as \"" + given.name + "\"";
        return "";
    }
    if (written.raw != given.raw) return "the inner label " + written.raw + " is " + given.raw;
    for (std::size_t i = 0; i < written.children.size(); ++i) {
        if (std::string why = differs_but_for_names(written.children[i], given.children[i], names);
            !why.empty()) {
            return why;
        }
    }
    return "";
}
