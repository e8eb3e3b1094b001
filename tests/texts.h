// Texts as the tests make them.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

// The text with each LF as CR LF, as Windows writes lines.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

// The text with each placeholder (NAMES, FOLDER) as the path it stands for,
// each search going on past the path put in, so that a path that holds a
// placeholder is put in once.
inline std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& words) {
    for (const auto& [word, path] : words) {
        for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += path.size()) {
            text.replace(at, word.size(), path);
        }
    }
    return text;
}

// The formats that the converter writes, as the tests' own list holds them
// (tests/formats.txt, which the shell and Python tests read too).
inline std::vector<std::string> converter_formats() {
    std::ifstream list(SITEPATTERNS_SOURCE_DIR "/tests/formats.txt");
    std::vector<std::string> formats;
    for (std::string format; std::getline(list, format);) formats.push_back(format);
    return formats;
}

// Those of the formats whose names begin with `start`, as "a, b or c".
inline std::string listed_formats(const std::string& start = "") {
    std::vector<std::string> names;
    for (const std::string& format : converter_formats()) {
        if (format.starts_with(start)) names.push_back(format);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return text;
}
