// Newick read by its tokens: ( , ) : ; labels, quoted labels and numbers,
// white space and [comments] between them.
#include "newick.h"

#include "report.h"
#include "text.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Turns the text of one Newick tree into a flat list of nodes by recursive descent, one character
// of lookahead at a time. read() drives it: subtree() calls itself for each child and takes names
// from label() and branch lengths from length(), while skip() passes what may stand between
// tokens. They share the position at_, the line count line_ and the growing tree_. Whatever moves
// at_ over a newline must count it in line_, since fail_here() reports that line. Any error ends
// the reading there.
class Reader {
public:
    // The file's text, then its name for the messages.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    Reader(const std::string& text, const std::string& file) : text_(text), file_(file) {}

    // Good for one call per reader: it moves tree_ out at the end and leaves at_ past the text.
    Tree read() {
        skip();
        if (at_ == text_.size()) {
            refuse(file_ + " holds no tree");
        }
        // The root must exist before subtree(0) fills it in; its parent stays -1. A lone "a;" is
        // thus a tree of one node.
        tree_.nodes.emplace_back();
        subtree(0);
        skip();
        if (at_ == text_.size() || text_[at_] != ';') {
            fail_here(at_ == text_.size() ? "the tree ends without its ;"
                                          : "the tree goes on where its ; should be");
        }
        ++at_;
        skip();
        if (at_ < text_.size()) {
            fail_here("more text follows the tree's ;: a file holds one tree");
        }
        return std::move(tree_);
    }

private:
    [[noreturn]] void fail_here(const std::string& problem) const {
        refuse(file_ + " line " + std::to_string(line_) + ": " + problem);
    }

    // Past white space and comments, counting lines.
    void skip() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
            }
            if (c == '[') {
                // Kept so that an unclosed comment is reported at the line of its [ and not at the
                // end of the text. Comments don't nest: the first ] closes.
                const std::size_t start = line_;
                for (++at_; at_ < text_.size() && text_[at_] != ']'; ++at_) {
                    line_ += text_[at_] == '\n' ? 1u : 0u;
                }
                if (at_ == text_.size()) {
                    line_ = start;
                    fail_here("a comment [ has no ]");
                }
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++at_;
        }
    }

    static bool ends_label(char c) {
        return c == '(' || c == ')' || c == ',' || c == ':' || c == ';' || c == '[' || c == ' ' ||
               c == '\t' || c == '\n' || c == '\r' || c == '\'';
    }

    // A label, quoted (with '' for a quote) or not; "" where none stands.
    std::string label() {
        std::string text;
        if (at_ < text_.size() && text_[at_] == '\'') {
            const std::size_t start = line_;
            for (++at_;; ++at_) {
                if (at_ == text_.size()) {
                    line_ = start;
                    fail_here("a quoted label has no closing '");
                }
                if (text_[at_] == '\'') {
                    // A doubled quote stands for one, so 'a''b' gives a'b; a quote followed by
                    // anything else closes the label.
                    if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
                        text += '\'';
                        ++at_;
                        continue;
                    }
                    ++at_;
                    return text;
                }
                line_ += text_[at_] == '\n' ? 1u : 0u;
                text += text_[at_];
            }
        }
        while (at_ < text_.size() && !ends_label(text_[at_])) {
            text += text_[at_++];
        }
        return text;
    }

    // A node at `index`: a leaf's label, or children in parentheses and an
    // inner label; then its branch's length, if one is given. Recursive, as
    // the tree nests; the nesting is bounded.
    void subtree(int index) {  // NOLINT(misc-no-recursion)
        // Counts the nodes open at once, the root as 1. It falls again on return, so siblings add
        // nothing to it.
        if (++depth_ > deepest) {
            fail_here("the tree nests deeper than " + std::to_string(deepest) + " parentheses");
        }
        skip();
        if (at_ < text_.size() && text_[at_] == '(') {
            ++at_;
            for (;;) {
                // Children are held by index because emplace_back may move the nodes and break any
                // reference. Appending the child before reading it puts parents first:
                // "(a,(b,c));" gives the root 0, a 1, the inner node 2, b 3 and c 4.
                const int child = static_cast<int>(tree_.nodes.size());
                tree_.nodes.emplace_back();
                tree_.nodes[static_cast<std::size_t>(child)].parent = index;
                tree_.nodes[static_cast<std::size_t>(index)].children.push_back(child);
                subtree(child);
                // Needed after a child's length, which subtree() leaves without skipping what
                // follows it.
                skip();
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    continue;
                }
                if (at_ < text_.size() && text_[at_] == ')') {
                    ++at_;
                    break;
                }
                fail_here(at_ == text_.size() ? "the tree ends within its parentheses"
                                              : "a node's children go on without a , or a )");
            }
            skip();
            (void)label();  // an inner node's label, or a support value
        } else {
            const std::string name = label();
            if (name.empty()) {
                fail_here(at_ == text_.size()
                              ? "the tree ends where a leaf should be"
                              : "a leaf has no label, where " + shown_text(text_.substr(at_, 1)) + " stands");
            }
            tree_.nodes[static_cast<std::size_t>(index)].label = name;
        }
        skip();
        // Taken after the skip, so it is the line of the : or of whatever token follows the node.
        tree_.nodes[static_cast<std::size_t>(index)].line = line_;
        // Without a : the length stays empty, which callers can tell from a given 0.
        if (at_ < text_.size() && text_[at_] == ':') {
            ++at_;
            skip();
            tree_.nodes[static_cast<std::size_t>(index)].length = length();
        }
        --depth_;
    }

    double length() {
        const std::size_t start = at_;
        while (at_ < text_.size() && !ends_label(text_[at_])) {
            ++at_;
        }
        const std::string number = text_.substr(start, at_ - start);
        char* stop = nullptr;
        const double value = std::strtod(number.c_str(), &stop);
        // Must come before the next check: strtod gives 0 for an empty text with stop at its end,
        // which would pass as a length of 0.
        if (number.empty()) {
            fail_here("a branch length is missing after its :");
        }
        // The whole token must be used up, so "0.1x" is refused; "nan", "inf" and an overflowing
        // "1e999" parse but are not finite.
        if (*stop != '\0' || !std::isfinite(value)) {
            fail_here("the branch length " + shown_text(number) + " is not a number");
        }
        if (value < 0) {
            fail_here("the branch length " + number + " is negative");
        }
        return value;
    }

    // References, not copies: both strings must outlive the reader.
    const std::string& text_;
    const std::string& file_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    // A tree of 16 taxa nests a few deep; a deeper one is no tree of them,
    // and is refused before it exhausts the stack.
    static constexpr int deepest = 1000;
    int depth_ = 0;
    Tree tree_;
};

}  // namespace

Tree parse_newick(const std::string& text, const std::string& file) { return Reader(text, file).read(); }
