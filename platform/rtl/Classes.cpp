// String lists: every change tells the owner through OnChange.
#include "Classes.h"

// Keeps text as separate lines; each change stores the new lines first and then calls changed(),
// so a handler reads the new content.
void TStrings::changed()
{
    if (OnChange)
        OnChange();
}

void TStrings::Clear()
{
    m_lines.clear();
    changed();
}

void TStrings::Add(const String &line)
{
    m_lines.append(line);
    changed();
}

void TStrings::Assign(const QStringList &lines)
{
    m_lines = lines;
    changed();
}

String TStrings::Text() const
{
    QString text;
    for (const QString &line : m_lines) {
        text += line;
        text += u'\n';
    }
    return text;
}

void TStrings::SetText(const String &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF is one break; otherwise "a\r\nb" would gain an empty line in the middle.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A closing break adds no empty line: "a\n" gives one line.
    if (start < text.size())
        lines.append(text.mid(start));
    m_lines = lines;
    changed();
}
