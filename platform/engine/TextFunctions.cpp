// LIKE and NOCASE for every engine connection: case folding for Cyrillic as for
// Latin letters, and a Russian reading order with Ё beside Е.
//
// Both run once per row of a search or sort over the whole table, so they decode
// UTF-8 on the fly and never allocate; the collation skips equal leading bytes and
// compares ASCII without decoding. The NOCASE name keeps the file usable by the
// stock sqlite3 tool, which falls back to its own ASCII NOCASE; since the two
// orders differ, no index may keep text in NOCASE order (Connection::checkTextIndexes).
#include "Engine.h"

#include <QChar>
#include <algorithm>
#include <sqlite3.h>

namespace engine {

namespace {

// Decodes one code point and advances; malformed bytes read as themselves.
inline char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    if (end - p < extra)
        return c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return c;
    }
    for (int i = 0; i < extra; ++i)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// Unicode simple case folding, with table-free fast paths for ASCII and Cyrillic.
inline char32_t foldCase(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp >= 0x400 && cp <= 0x4FF) {
        if (cp <= 0x40F)
            return cp + 0x50; // Ѐ..Џ (Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ)
        if (cp <= 0x42F)
            return cp + 0x20; // А..Я
        if (cp <= 0x45F)
            return cp;
        if ((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0))
            return cp | 1; // pairs upper (even), lower (odd): Ѣ, Ґ, Ҳ ...
        if (cp == 0x4C0)
            return 0x4CF;
        if (cp >= 0x4C1 && cp <= 0x4CE)
            return (cp & 1) ? cp + 1 : cp; // pairs upper (odd), lower (even)
        return cp;
    }
    return QChar::toCaseFolded(cp);
}

// The collation's main weight: folded, with ё sorted straight after е.
inline quint32 sortWeight(char32_t folded)
{
    if (folded == 0x451)
        return (0x435u << 1) | 1u;
    return quint32(folded) << 1;
}

// The weights of U+0400..U+047F, the code points of every letter of the Russian
// alphabet and its neighbours, which UTF-8 writes as a lead byte 0xD0 or 0xD1 and
// one continuation byte: looked up, not decoded and folded, in the collation.
struct CyrillicWeights {
    CyrillicWeights()
    {
        for (char32_t cp = 0x400; cp < 0x480; ++cp)
            weight[cp - 0x400] = sortWeight(foldCase(cp));
    }
    quint32 weight[0x80];
};
const CyrillicWeights cyrillicWeights;

// The weight of a two-byte Cyrillic letter at p, or 0 when p holds anything else.
inline quint32 cyrillicWeightAt(const unsigned char *p, const unsigned char *end)
{
    if ((p[0] == 0xD0 || p[0] == 0xD1) && end - p >= 2 && (p[1] & 0xC0) == 0x80)
        return cyrillicWeights.weight[((p[0] & 1) << 6) | (p[1] & 0x3F)];
    return 0;
}

// Pattern matching with "%" and "_" over folded code points. A single back-track
// point for the last "%" keeps it linear in practice and never exponential.
bool likeMatch(const unsigned char *pattern, const unsigned char *patternEnd, const unsigned char *text,
               const unsigned char *textEnd, char32_t escape)
{
    const unsigned char *starPattern = nullptr;
    const unsigned char *starText = nullptr;
    while (true) {
        if (pattern < patternEnd) {
            char32_t pc = nextCodePoint(pattern, patternEnd);
            if (pc == U'%' && pc != escape) {
                while (pattern < patternEnd && (*pattern == '%' || (*pattern == '_' && escape != U'_'))) {
                    // Each "_" after "%" still needs one character of text.
                    if (*pattern == '_') {
                        if (text >= textEnd)
                            return false;
                        nextCodePoint(text, textEnd);
                    }
                    ++pattern;
                }
                if (pattern >= patternEnd)
                    return true;
                starPattern = pattern;
                starText = text;
                continue;
            }
            if (text < textEnd) {
                const char32_t tc = nextCodePoint(text, textEnd);
                bool same;
                if (pc == escape && escape != 0) {
                    if (pattern >= patternEnd)
                        return false; // an escape must be followed by a character
                    pc = nextCodePoint(pattern, patternEnd);
                    same = foldCase(pc) == foldCase(tc);
                } else if (pc == U'_') {
                    same = true;
                } else {
                    same = pc == tc || foldCase(pc) == foldCase(tc);
                }
                if (same)
                    continue;
            }
        } else if (text >= textEnd) {
            return true;
        }
        // Mismatch: let the last "%" swallow one more character, if there is one.
        if (!starPattern || starText >= textEnd)
            return false;
        nextCodePoint(starText, textEnd);
        pattern = starPattern;
        text = starText;
    }
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // like(pattern, text[, escape]); NULL in, NULL out, as the built-in one does.
    const unsigned char *pattern = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const unsigned char *text = sqlite3_value_text(argv[1]);
    const int textBytes = sqlite3_value_bytes(argv[1]);
    if (!pattern || !text)
        return;
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char *escapeText = sqlite3_value_text(argv[2]);
        if (!escapeText)
            return;
        const unsigned char *end = escapeText + sqlite3_value_bytes(argv[2]);
        const unsigned char *p = escapeText;
        if (p < end)
            escape = nextCodePoint(p, end);
        if (p != end || escape == 0) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    if (patternBytes >
        sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    sqlite3_result_int(context,
                       likeMatch(pattern, pattern + patternBytes, text, text + textBytes, escape) ? 1 : 0);
}

// Russian reading order, case-insensitive. Two texts compare equal exactly when
// they are the same after case folding, as SQLite's own NOCASE does for ASCII, so
// "=" and LIKE agree with the stock tool there; no case tie-break is added.
int compareNoCase(void *, int leftBytes, const void *left, int rightBytes, const void *right)
{
    const auto *l = static_cast<const unsigned char *>(left);
    const auto *r = static_cast<const unsigned char *>(right);
    const unsigned char *lEnd = l + leftBytes;
    const unsigned char *rEnd = r + rightBytes;

    // Equal leading bytes decide nothing: skip them at byte speed, then step back
    // to the start of the code point they end in. A byte that is not a UTF-8
    // continuation byte always starts a code point, however malformed the text.
    const int common = std::min(leftBytes, rightBytes);
    int same = 0;
    while (same < common && l[same] == r[same])
        ++same;
    while (same > 0 && ((same < leftBytes && (l[same] & 0xC0) == 0x80) ||
                        (same < rightBytes && (r[same] & 0xC0) == 0x80)))
        --same;
    l += same;
    r += same;

    while (l < lEnd && r < rEnd) {
        if (*l < 0x80 && *r < 0x80) {
            // ASCII folds to ASCII and weighs by its folded code.
            const unsigned char lc = (*l >= 'A' && *l <= 'Z') ? *l + 32 : *l;
            const unsigned char rc = (*r >= 'A' && *r <= 'Z') ? *r + 32 : *r;
            if (lc != rc)
                return lc < rc ? -1 : 1;
            ++l;
            ++r;
            continue;
        }
        if (const quint32 lw = cyrillicWeightAt(l, lEnd)) {
            if (const quint32 rw = cyrillicWeightAt(r, rEnd)) {
                if (lw != rw)
                    return lw < rw ? -1 : 1;
                l += 2;
                r += 2;
                continue;
            }
        }
        const char32_t lc = nextCodePoint(l, lEnd);
        const char32_t rc = nextCodePoint(r, rEnd);
        if (lc == rc)
            continue;
        const quint32 lw = sortWeight(foldCase(lc));
        const quint32 rw = sortWeight(foldCase(rc));
        if (lw != rw)
            return lw < rw ? -1 : 1;
    }
    if (l < lEnd)
        return 1;
    if (r < rEnd)
        return -1;
    return 0;
}

} // namespace

void registerTextFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr);
}

} // namespace engine
