// Parameters of a query, found in its text. A name counts only outside string
// literals, quoted identifiers and comments, so a colon inside '...' is text.
// Values are always bound, never spliced into the statement.
#include "SqlParameters.h"
#include "platform/data/DB.h"

namespace {

// A digit cannot start a name, so ":P1" is a parameter while ":1" stays in the text as written.
bool startsName(QChar c)
{
    return c.isLetter() || c == '_';
}

bool inName(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

} // namespace

// Copies the statement in one pass, putting "?" for each name. Names are listed once per
// occurrence, in order, so they line up with the positional marks: "a = :X or b = :x" gives "a = ?
// or b = ?" and the names X, x.
ParsedStatement parseStatementParameters(const QString &sql)
{
    ParsedStatement parsed;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != ']' && j + 1 < n && sql[j + 1] == close) {
                        j += 2; // a doubled quote inside the literal
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed literal leaves j at n, so the end is clamped and the rest is copied as
            // text.
            const int end = std::min(j + 1, n);
            parsed.text += sql.mid(i, end - i);
            i = end;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            int j = int(sql.indexOf('\n', i));
            if (j < 0)
                j = n;
            parsed.text += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = int(sql.indexOf("*/", i + 2));
            j = j < 0 ? n : j + 2;
            parsed.text += sql.mid(i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && startsName(sql[i + 1]) && (i == 0 || sql[i - 1] != ':')) {
            int j = i + 1;
            while (j < n && inName(sql[j]))
                ++j;
            parsed.names << sql.mid(i + 1, j - i - 1);
            parsed.text += '?';
            i = j;
        } else {
            parsed.text += c;
            ++i;
        }
    }
    return parsed;
}

// The list keeps ownership; the pointer dies at the next parseFrom, which replaces every TParam.
TParam *TParams::FindParam(const String &name) const
{
    for (const auto &param : m_params)
        if (param->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

// Names differing only in case share one parameter, spelled as first met.
void TParams::parseFrom(const String &sql)
{
    const ParsedStatement parsed = parseStatementParameters(sql);
    std::vector<std::unique_ptr<TParam>> rebuilt;
    for (const QString &name : parsed.names) {
        bool seen = false;
        for (const auto &param : rebuilt)
            seen = seen || param->m_name.compare(name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        auto param = std::make_unique<TParam>();
        param->m_name = name;
        // m_params still holds the old list here, so a value already set survives an edit of the
        // text that keeps its name.
        if (TParam *old = FindParam(name))
            param->m_value = old->m_value;
        rebuilt.push_back(std::move(param));
    }
    m_params = std::move(rebuilt);
}
