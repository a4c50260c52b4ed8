// The engine's configuration file: one INI section per alias. A tiny reader and
// writer of our own, so the file keeps its comments, order and UTF-8 text.
#include "Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace engine {

namespace {

// Looks up database aliases in an INI file and stores them there. Both operations choose the file
// through path and read it afresh as a list of lines, so nothing is cached between calls. A lookup
// walks the sections, takes the keys of the first match and makes its database path absolute; a
// store removes the alias's old section and appends a new one at the end.
QString sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return {};
}

bool isComment(const QString &trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// "Key = value ; comment" -> key and value. A ';' starts a comment only after a blank,
// so a path may hold one.
bool keyValue(const QString &line, QString &key, QString &value)
{
    const QString trimmed = line.trimmed();
    if (isComment(trimmed) || trimmed.startsWith(u'['))
        return false;
    const qsizetype eq = trimmed.indexOf(u'=');
    // Rejects lines without '=' and lines with an empty key. Only the first '=' splits, so a value
    // may contain more of them.
    if (eq <= 0)
        return false;
    key = trimmed.left(eq).trimmed();
    value = trimmed.mid(eq + 1);
    // For example, "data/a;b.db ; main" keeps its first ';', which follows a letter, and is cut at
    // the second, which follows a blank, leaving "data/a;b.db".
    for (qsizetype i = 1; i < value.size(); ++i) {
        if ((value.at(i) == u';' || value.at(i) == u'#') && value.at(i - 1).isSpace()) {
            value.truncate(i);
            break;
        }
    }
    value = value.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return true;
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left in place would hide the '[' of a section header on the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    // A final newline yields one empty last element, which is not a line of the file.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString Configuration::path()
{
    const QString fromEnvironment = qEnvironmentVariable("LEDGER_ENGINE_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/ledger-engine/engine.ini");
}

std::optional<Alias> Configuration::findAlias(const QString &name)
{
    const QString configPath = path();
    const QStringList lines = readLines(configPath);
    bool inSection = false;
    std::optional<Alias> found;
    for (const QString &line : lines) {
        const QString section = sectionName(line);
        if (!section.isEmpty()) {
            // The next header ends the matching section, so a later section of the same name is
            // ignored.
            if (found)
                break;
            inSection = section.compare(name, Qt::CaseInsensitive) == 0;
            // The driver defaults to SQLITE when the section names none.
            if (inSection)
                found = Alias{section, QStringLiteral("SQLITE"), {}};
            continue;
        }
        QString key, value;
        if (!inSection || !keyValue(line, key, value))
            continue;
        if (key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0)
            found->driver = value.toUpper();
        else if (key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0)
            found->databasePath = value;
    }
    // A section without a database path counts as no alias at all.
    if (!found || found->databasePath.isEmpty())
        return std::nullopt;
    found->databasePath = resolvePath(found->databasePath);
    return found;
}

QString Configuration::resolvePath(const QString &databasePath)
{
    if (!QDir::isRelativePath(databasePath))
        return QDir::cleanPath(databasePath);
    // Relative paths start at the configuration file's folder, not at the working directory.
    return QDir::cleanPath(QFileInfo(path()).absoluteDir().absoluteFilePath(databasePath));
}

void Configuration::writeAlias(const QString &name, const QString &databasePath)
{
    const QString configPath = path();
    QStringList lines = readLines(configPath);

    // Drop the alias's old section, keeping every other line as it was.
    QStringList kept;
    bool inSection = false;
    for (const QString &line : lines) {
        const QString section = sectionName(line);
        if (!section.isEmpty())
            inSection = section.compare(name, Qt::CaseInsensitive) == 0;
        // Everything from the matching header up to the next one goes, including comments in
        // between, and so does any duplicate section.
        if (!inSection)
            kept.append(line);
    }
    // Trailing blank lines are trimmed and a single separator added, so repeated writes do not
    // pile up blank lines.
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    if (!kept.isEmpty())
        kept.append(QString());
    kept.append(QStringLiteral("[%1]").arg(name));
    kept.append(QStringLiteral("Driver=SQLITE"));
    kept.append(QStringLiteral("Database=%1").arg(databasePath));

    QDir().mkpath(QFileInfo(configPath).absolutePath());
    // QSaveFile replaces the target only on commit, so a failed write leaves the old configuration
    // intact.
    QSaveFile file(configPath);
    if (!file.open(QIODevice::WriteOnly))
        throw EDBEngineError(messages::configurationNotWritable(configPath, file.errorString()));
    file.write((kept.join(u'\n') + u'\n').toUtf8());
    if (!file.commit())
        throw EDBEngineError(messages::configurationNotWritable(configPath, file.errorString()));
}

} // namespace engine
