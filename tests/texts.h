// Texts as the tests make them.
#pragma once

#include <string>

// The text with each LF as CR LF, as Windows writes lines.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}
