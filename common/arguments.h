// The command line's words as both companions walk them: options
// anywhere before "--", operands among them, and --help or --version
// asked for before anything else.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

enum class Asked { nothing, help, version };

// The first --help or --version among the options (before "--"), but as
// the value of an option that takes one, which is always the next word.
inline Asked asked_for(int argc, char** argv, std::initializer_list<std::string_view> taking_values) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view word = argv[i];
        bool takes_value = false;
        for (const std::string_view option : taking_values) {
            takes_value = takes_value || word == option;
        }
        if (takes_value) {
            ++i;
        } else if (word == "--help") {
            return Asked::help;
        } else if (word == "--version") {
            return Asked::version;
        }
    }
    return Asked::nothing;
}

// Hands each word on: an option (two bytes or more, beginning with -)
// before "--" to option(word, the next word or nullptr, index), which
// moves the index past a value that it takes; every other word to
// operand(word).
template <class Option, class Operand>
void walk_arguments(int argc, char** argv, Option&& option, Operand&& operand) {
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!options_end && word == "--") {
            options_end = true;
        } else if (!options_end && word.size() > 1 && word[0] == '-') {
            option(word, i + 1 < argc ? argv[i + 1] : nullptr, i);
        } else {
            operand(word);
        }
    }
}

// The value of an option that takes one, as --tree FILE or --tree=FILE,
// the index moved past a value of its own word; "" where none follows;
// nullopt for a word that is not that option.
inline std::optional<std::string> value_of(const std::string& arg, const char* next, int& i,
                                           const std::string& option) {
    const bool separate = arg == option;
    if (!separate && arg.rfind(option + "=", 0) != 0) {
        return std::nullopt;
    }
    i += separate ? 1 : 0;
    return separate ? std::string(next != nullptr ? next : "") : arg.substr(option.size() + 1);
}
