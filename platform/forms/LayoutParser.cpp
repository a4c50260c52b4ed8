// Parser of the stored-layout text (format in Component.h).
#include "LayoutReader.h"

namespace {

struct Token {
    enum Kind { End, Name, Integer, Float, Text, Symbol };
    Kind kind = End;
    QString text;
    qint64 integer = 0;
    double number = 0;
    int line = 0;
};

class Scanner {
  public:
    Scanner(const QString &text, const QString &fileName) : m_text(text), m_file(fileName) {}

    [[noreturn]] void fail(int line, const QString &message) const
    {
        throw Exception(QStringLiteral("%1:%2: %3").arg(m_file).arg(line).arg(message));
    }

    Token next()
    {
        skipBlanks();
        Token token;
        token.line = m_line;
        if (m_pos >= m_text.size())
            return token;
        const QChar c = m_text.at(m_pos);
        if (c == '"')
            return readString(token);
        if (c.isDigit() ||
            ((c == '-' || c == '+') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit()) ||
            c == '$')
            return readNumber(token);
        if (c.isLetter() || c == '_') {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == '_' ||
                                             m_text.at(m_pos) == '.'))
                ++m_pos;
            token.kind = Token::Name;
            token.text = m_text.mid(start, m_pos - start);
            if (token.text.endsWith('.') || token.text.contains(".."))
                fail(m_line, "malformed name '" + token.text + "'");
            return token;
        }
        if (QStringLiteral("=:[](),<>").contains(c)) {
            ++m_pos;
            token.kind = Token::Symbol;
            token.text = c;
            return token;
        }
        fail(m_line, QStringLiteral("unexpected character '%1'").arg(c));
    }

  private:
    void skipBlanks()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == '/') {
                while (m_pos < m_text.size() && m_text.at(m_pos) != '\n')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    Token readString(Token &token)
    {
        ++m_pos;
        QString value;
        while (true) {
            if (m_pos >= m_text.size() || m_text.at(m_pos) == '\n')
                fail(token.line, "unterminated string");
            const QChar c = m_text.at(m_pos++);
            if (c == '"')
                break;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (m_pos >= m_text.size())
                fail(token.line, "unterminated string");
            const QChar escaped = m_text.at(m_pos++);
            if (escaped == '"' || escaped == '\\')
                value += escaped;
            else if (escaped == 'n')
                value += '\n';
            else if (escaped == 't')
                value += '\t';
            else
                fail(token.line, QStringLiteral("unknown escape '\\%1' in string").arg(escaped));
        }
        token.kind = Token::Text;
        token.text = value;
        return token;
    }

    Token readNumber(Token &token)
    {
        const int start = m_pos;
        if (m_text.at(m_pos) == '$') {
            ++m_pos;
            while (m_pos < m_text.size() && isHexDigit(m_text.at(m_pos)))
                ++m_pos;
            bool ok = false;
            token.integer = m_text.mid(start + 1, m_pos - start - 1).toLongLong(&ok, 16);
            if (!ok)
                fail(m_line, "malformed hexadecimal number");
            token.kind = Token::Integer;
            return token;
        }
        ++m_pos;
        bool isFloat = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isDigit()) {
                ++m_pos;
            } else if (c == '.' && !isFloat) {
                isFloat = true;
                ++m_pos;
            } else if ((c == 'e' || c == 'E') && m_pos + 1 < m_text.size()) {
                isFloat = true;
                ++m_pos;
                if (m_text.at(m_pos) == '-' || m_text.at(m_pos) == '+')
                    ++m_pos;
            } else {
                break;
            }
        }
        const QString number = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (isFloat) {
            token.kind = Token::Float;
            token.number = number.toDouble(&ok);
        } else {
            token.kind = Token::Integer;
            token.integer = number.toLongLong(&ok);
        }
        if (!ok)
            fail(m_line, "malformed number '" + number + "'");
        return token;
    }

    static bool isHexDigit(QChar c)
    {
        return c.isDigit() || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    QString m_text;
    QString m_file;
    int m_pos = 0;
    int m_line = 1;
};

class Parser {
  public:
    Parser(const QString &text, const QString &fileName) : m_scanner(text, fileName) { advance(); }

    LayoutObject parseDocument()
    {
        LayoutObject root = parseObject();
        if (m_token.kind != Token::End)
            m_scanner.fail(m_token.line, "text after the last 'end'");
        return root;
    }

  private:
    void advance() { m_token = m_scanner.next(); }

    bool isName(const char *word) const
    {
        return m_token.kind == Token::Name &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        return m_token.kind == Token::Symbol && m_token.text == symbol;
    }

    QString expectName(const QString &what)
    {
        if (m_token.kind != Token::Name)
            m_scanner.fail(m_token.line, what + " expected");
        QString text = m_token.text;
        advance();
        return text;
    }
    void expectSymbol(const char *symbol)
    {
        if (!isSymbol(symbol))
            m_scanner.fail(m_token.line, QStringLiteral("'%1' expected").arg(QLatin1String(symbol)));
        advance();
    }

    LayoutObject parseObject()
    {
        if (!isName("object") && !isName("inherited"))
            m_scanner.fail(m_token.line, "'object' expected");
        LayoutObject object;
        object.line = m_token.line;
        advance();
        object.name = expectName("component name");
        if (object.name.contains('.'))
            m_scanner.fail(object.line, "malformed component name '" + object.name + "'");
        expectSymbol(":");
        object.className = expectName("class name");
        while (!isName("end")) {
            if (m_token.kind == Token::End)
                m_scanner.fail(m_token.line, "'end' expected");
            if (isName("object") || isName("inherited"))
                object.children.push_back(parseObject());
            else
                object.properties.push_back(parseProperty());
        }
        advance();
        return object;
    }

    LayoutValue::Property parseProperty()
    {
        LayoutValue::Property property;
        property.line = m_token.line;
        property.name = expectName("property name");
        expectSymbol("=");
        property.value = parseValue();
        return property;
    }

    LayoutValue parseValue()
    {
        LayoutValue value;
        value.line = m_token.line;
        switch (m_token.kind) {
        case Token::Integer:
            value.kind = LayoutValue::Integer;
            value.integer = m_token.integer;
            value.number = double(m_token.integer);
            advance();
            return value;
        case Token::Float:
            value.kind = LayoutValue::Float;
            value.number = m_token.number;
            advance();
            return value;
        case Token::Text:
            value.kind = LayoutValue::String;
            value.text = m_token.text;
            advance();
            return value;
        case Token::Name:
            value.kind = LayoutValue::Identifier;
            value.text = m_token.text;
            advance();
            return value;
        case Token::End:
            m_scanner.fail(m_token.line, "value expected");
        case Token::Symbol:
            break;
        }
        if (isSymbol("[")) {
            value.kind = LayoutValue::Set;
            advance();
            while (!isSymbol("]")) {
                if (!value.items.empty())
                    expectSymbol(",");
                LayoutValue item;
                item.kind = LayoutValue::Identifier;
                item.line = m_token.line;
                item.text = expectName("set element");
                value.items.push_back(item);
            }
            advance();
        } else if (isSymbol("(")) {
            value.kind = LayoutValue::List;
            advance();
            while (!isSymbol(")")) {
                if (m_token.kind == Token::End)
                    m_scanner.fail(m_token.line, "')' expected");
                value.items.push_back(parseValue());
            }
            advance();
        } else if (isSymbol("<")) {
            value.kind = LayoutValue::Collection;
            advance();
            while (!isSymbol(">")) {
                if (!isName("item"))
                    m_scanner.fail(m_token.line, "'item' expected");
                advance();
                std::vector<LayoutValue::Property> item;
                while (!isName("end")) {
                    if (m_token.kind == Token::End)
                        m_scanner.fail(m_token.line, "'end' expected");
                    item.push_back(parseProperty());
                }
                advance();
                value.collection.push_back(std::move(item));
            }
            advance();
        } else {
            m_scanner.fail(m_token.line, "value expected");
        }
        return value;
    }

    Scanner m_scanner;
    Token m_token;
};

} // namespace

LayoutObject ParseLayout(const QString &text, const QString &fileName)
{
    return Parser(text, fileName).parseDocument();
}
