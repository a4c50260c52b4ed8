// Readable names for the cases of parameterised tests. GoogleTest takes only
// ASCII letters, digits and underscores in a case's name, and ctest lists the
// tests by these names, so a failing case is read from its name: the names are
// made from the case's own texts, with Cyrillic and Greek transliterated and the signs
// that matter spelled out.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace case_names {

namespace detail {

// The next code point of UTF-8 `text` from `at`, which it moves past it; a
// malformed byte reads as itself.
inline char32_t nextCodePoint(std::string_view text, std::size_t &at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
    if (at + length > text.size()) {
        length = 1;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return lead;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return code;
}

// Latin letters for a Cyrillic or Greek letter, capitalised as the letter is
// (empty for the hard and soft signs); nothing for a code point that is no such
// letter.
inline std::optional<std::string> transliterated(char32_t code)
{
    static const char *const cyrillic[] = {
        "a", "b",  "v",  "g",  "d",  "e",  "zh", "z",  "i",  "y",    "k",  "l", "m",  "n", "o",  "p",
        "r", "s",  "t",  "u",  "f",  "kh", "ts", "ch", "sh", "shch", "",   "y", "",   "e", "yu", "ya",
        "e", "yo", "dj", "gj", "ye", "dz", "i",  "yi", "j",  "lj",   "nj", "c", "kj", "i", "u",  "dzh",
    };
    // U+03B1 to U+03C9; the final sigma U+03C2 reads as sigma.
    static const char *const greek[] = {
        "a", "v", "g", "d", "e", "z", "i", "th", "i", "k",  "l",  "m", "n",
        "x", "o", "p", "r", "s", "s", "t", "y",  "f", "ch", "ps", "o",
    };
    std::string latin;
    bool capital = false;
    if (code >= 0x0430 && code <= 0x044F) {
        latin = cyrillic[code - 0x0430];
    } else if (code >= 0x0410 && code <= 0x042F) {
        latin = cyrillic[code - 0x0410];
        capital = true;
    } else if (code >= 0x0450 && code <= 0x045F) {
        latin = cyrillic[32 + code - 0x0450];
    } else if (code >= 0x0400 && code <= 0x040F) {
        latin = cyrillic[32 + code - 0x0400];
        capital = true;
    } else if (code == 0x0490 || code == 0x0491) {
        latin = "g";
        capital = code == 0x0490;
    } else if (code >= 0x03B1 && code <= 0x03C9) {
        latin = greek[code - 0x03B1];
    } else if (code >= 0x0391 && code <= 0x03A9 && code != 0x03A2) {
        latin = greek[code - 0x0391];
        capital = true;
    } else {
        // The Greek vowels with an accent read as the plain vowels.
        static const std::u32string_view accented = U"\u03AC\u03AD\u03AE\u03AF\u03CC\u03CD\u03CE"
                                                    U"\u0386\u0388\u0389\u038A\u038C\u038E\u038F";
        static const char *const plain[] = {"a", "e", "i", "i", "o", "y", "o"};
        const std::size_t at = accented.find(code);
        if (at == std::u32string_view::npos) {
            return std::nullopt;
        }
        latin = plain[at % 7];
        capital = at >= 7;
    }
    if (capital && !latin.empty()) {
        latin[0] = static_cast<char>(latin[0] - 'a' + 'A');
    }
    return latin;
}

inline bool isAsciiLetterOrDigit(char32_t code)
{
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// A word for a sign that is no letter or digit: "Comma" for ',', "U0663" for
// a code point without a word of its own.
inline std::string signWord(char32_t code)
{
    switch (code) {
    case ' ':
        return "Space";
    case '\t':
        return "Tab";
    case '\n':
        return "NewLine";
    case '\r':
        return "Return";
    case '+':
        return "Plus";
    case '-':
        return "Minus";
    case '$':
        return "Dollar";
    case '.':
        return "Point";
    case ',':
        return "Comma";
    case '%':
        return "Percent";
    case '_':
        return "Underscore";
    case '/':
        return "Slash";
    case '\\':
        return "Backslash";
    case '?':
        return "Question";
    case '!':
        return "Exclamation";
    case ':':
        return "Colon";
    case ';':
        return "Semicolon";
    case '\'':
        return "Apostrophe";
    case '"':
        return "Quote";
    case '(':
        return "OpenParen";
    case ')':
        return "CloseParen";
    case '*':
        return "Star";
    case '#':
        return "Hash";
    case '&':
        return "Ampersand";
    case '=':
        return "Equals";
    case '<':
        return "Less";
    case '>':
        return "Greater";
    case 0x00A0:
        return "NoBreakSpace";
    case 0x00DF:
        return "Eszett";
    case 0x2116:
        return "Numero";
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "U%04X", static_cast<unsigned>(code));
    return hex;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace detail

// A name from a description in words: "typed insert, click above" gives
// "TypedInsertClickAbove", "the table's pages" gives "TheTablesPages", "Болт М8" gives "BoltM8", "price 1050
// 6" gives "Price_1050_6". Blanks and punctuation only part the words; an underscore parts two words where
// one side is a digit, so numbers stay apart.
inline std::string fromWords(std::string_view text)
{
    std::string name;
    std::string word;
    const auto endWord = [&] {
        if (word.empty()) {
            return;
        }
        if (word[0] >= 'a' && word[0] <= 'z') {
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        }
        if (!name.empty() && (detail::isDigit(name.back()) || detail::isDigit(word[0]))) {
            name += '_';
        }
        name += word;
        word.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = detail::nextCodePoint(text, at);
        if (detail::isAsciiLetterOrDigit(code)) {
            word += static_cast<char>(code);
        } else if (const auto latin = detail::transliterated(code)) {
            word += *latin;
        } else if ((code == '\'' || code == 0x2019) && !word.empty()) {
            // "the table's pages" gives "TheTablesPages": an apostrophe is part of its word
        } else {
            endWord();
            if (code >= 0x80) { // a sign of its own, such as "№"
                word = detail::signWord(code);
                endWord();
            }
        }
    }
    endWord();
    return name.empty() ? "Empty" : name;
}

// A name from a text whose every sign matters, as a parser's input: letters and
// digits stay as they are written (Cyrillic and Greek transliterated), every other sign is
// spelled, so "+5" gives "Plus5", "12,5" gives "12Comma5", "   42" gives
// "SpaceSpaceSpace42" and the empty text gives "Empty".
inline std::string spelled(std::string_view text)
{
    std::string name;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = detail::nextCodePoint(text, at);
        if (detail::isAsciiLetterOrDigit(code)) {
            name += static_cast<char>(code);
        } else if (const auto latin = detail::transliterated(code)) {
            name += *latin;
        } else {
            name += detail::signWord(code);
        }
    }
    return name.empty() ? "Empty" : name;
}

// The name generator for a table of cases that each carry a `name` in words.
struct ByName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return fromWords(info.param.name);
    }
};

} // namespace case_names
