#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace dao {

// A LIKE pattern read once, for matching many values: "*" any run of characters, "?" one
// character, "#" one digit, "[abc]", "[a-z]" one of a list, "[!...]" one not in it (a "["
// never closed is itself). Case is not regarded, beyond ASCII too.
class LikePattern {
public:
    explicit LikePattern(const QString& pattern);
    bool matches(const QString& value) const;
    // The same for UTF-8 text, read byte by byte when it is plain ASCII.
    bool matchesUtf8(const char* value, qsizetype bytes) const;

private:
    struct Token {
        enum Kind : unsigned char { Star, Any, Digit, Set, Char } kind = Char;
        bool negate = false;  // Set: "[!...]"
        char16_t ch = 0;      // Char
        int first = 0;        // Set: its ranges in m_ranges
        int count = 0;
    };
    struct Range {
        char16_t lo, hi;
    };
    bool fits(const Token& t, char16_t c) const;
    template <typename Text>
    bool run(const Text& text, qsizetype n) const;

    std::vector<Token> m_tokens;
    std::vector<Range> m_ranges;
};

// A typed text as a LIKE pattern for the values that start with it: the pattern's own
// wildcards in the text are matched as themselves.
QString startsWithPattern(const QString& typed);

// The range of the file's text order (SQLite's NOCASE: ASCII letters folded, every other
// character by its code) that holds every text like() takes to start with `typed`, in
// whatever case its letters beyond ASCII are: "élan" runs from "Élan" to past "élan".
// `to` is empty when no end can be given. A name that starts with a letter beyond ASCII
// that folds to an ASCII one (the Kelvin sign, the long s) is outside the range of a
// typed ASCII first letter.
struct TextRange {
    QString from;
    std::optional<QString> to;
};
TextRange startsWithRange(const QString& typed);
// The same range in the names' order (nameOrderSql, characters.h): every text like() takes
// to start with `typed` lies in it, and with it "Ärger" when "ar" is typed (like() then
// tells them apart).
TextRange startsWithNameRange(const QString& typed);

}  // namespace dao
