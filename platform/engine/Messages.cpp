// The engine's messages, and the one place that turns a SQLite result code into
// the engine's error.
#include "Engine.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace engine {

namespace messages {

// Both values go in with a single arg call, so a "%2" inside an alias name stays as it is and is
// not taken for a placeholder. The path comes from Configuration::path(), so the text names the
// file in use even when the environment variable points elsewhere.
QString aliasNotFound(const QString &alias)
{
    return QStringLiteral("Unknown database alias: %1 (not set up in %2)").arg(alias, Configuration::path());
}

QString databaseMissing(const QString &path)
{
    return QStringLiteral("Database file not found: %1").arg(path);
}

QString tableNotFound(const QString &table)
{
    return QStringLiteral("Table does not exist: %1").arg(table);
}

QString tableLocked(const QString &table)
{
    // raiseEngineError passes its context here, and that is empty by default, so a lock met
    // without a known table is reported for the whole database.
    if (table.isEmpty())
        return QStringLiteral("The database is locked by another program");
    return QStringLiteral("Table %1 is locked by another program").arg(table);
}

QString columnNotFound(const QString &column)
{
    return QStringLiteral("Column not found: %1").arg(column);
}

// The detail is SQLite's own text when raiseEngineError finds no closer message, or a fixed phrase
// when Statement refuses empty or multiple-statement text.
QString statementRejected(const QString &detail)
{
    return QStringLiteral("Statement rejected by the database: %1").arg(detail);
}

QString readOnlyDatabase()
{
    return QStringLiteral("The database is read-only; the change was not saved");
}

QString diskFull()
{
    return QStringLiteral("The disk is full; the change was not saved");
}

QString damagedDatabase(const QString &path)
{
    return QStringLiteral("The database file is damaged or is not a database: %1").arg(path);
}

QString nocaseIndex(const QString &index, const QString &table)
{
    // "%1" stands twice, so one index argument fills both the sentence and the DROP INDEX command
    // the user can copy.
    return QStringLiteral(
               "Index %1 of table %2 orders text by NOCASE, which this program compares in Russian order, "
               "so its changes would leave the index out of order. Drop the index with the sqlite3 tool "
               "(DROP INDEX \"%1\";) or make it again with COLLATE BINARY")
        .arg(index, table);
}

QString nocaseConstraint(const QString &index, const QString &table)
{
    // SQLite does not let DROP INDEX remove the index behind a constraint, so the advice is to
    // make the table again, unlike in nocaseIndex.
    return QStringLiteral(
               "A UNIQUE or PRIMARY KEY constraint of table %2 (index %1) compares text by NOCASE, which "
               "this program compares in Russian order, so its changes would leave the index out of order. "
               "Make the table again with the sqlite3 tool, without the constraint or with COLLATE BINARY "
               "on its text columns")
        .arg(index, table);
}

QString nocaseCheck(const QString &table)
{
    return QStringLiteral(
               "A CHECK constraint of table %1 compares text by NOCASE or with LIKE, which this program "
               "does in Russian order, so rows it writes could break the constraint for other tools. "
               "Make the table again with the sqlite3 tool without that constraint")
        .arg(table);
}

// Raised by Statement::step when a write has run to its end outside an explicit transaction but
// its write transaction is still open.
QString writeNotCommitted()
{
    return QStringLiteral("The change was not committed to the database");
}

QString driverNotSupported(const QString &alias, const QString &driver)
{
    return QStringLiteral("Database alias %1 names an unsupported driver: %2").arg(alias, driver);
}

QString cannotOpenDatabase(const QString &path, const QString &detail)
{
    return QStringLiteral("Cannot open the database %1: %2").arg(path, detail);
}

QString configurationNotWritable(const QString &path, const QString &detail)
{
    return QStringLiteral("Cannot write the engine configuration %1: %2").arg(path, detail);
}

} // namespace messages

// Sorts by result code first and by message text only when the code says too little. Every path
// ends in a throw, which the [[noreturn]] declaration depends on.
void raiseEngineError(sqlite3 *db, int resultCode, const QString &context)
{
    // The connection's message describes its latest failed call, so it is read before anything
    // else touches the handle. Without a connection only the general text for the code is
    // available.
    const QString detail =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(resultCode));
    const char *file = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString path = file ? QString::fromUtf8(file) : QString();

    // The low byte is the primary code; extended codes add detail above it. For example,
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives 5, SQLITE_BUSY, so it is reported as a
    // lock.
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // This is the one case that uses the context, and it is taken as a table name.
        throw EDBEngineError(messages::tableLocked(context));
    case SQLITE_READONLY:
        throw EDBEngineError(messages::readOnlyDatabase());
    case SQLITE_FULL:
        throw EDBEngineError(messages::diskFull());
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw EDBEngineError(messages::damagedDatabase(path));
    case SQLITE_CANTOPEN:
        throw EDBEngineError(messages::cannotOpenDatabase(path, detail));
    default:
        break;
    }
    // SQLite reports a missing table or column with the general SQLITE_ERROR, so only the text
    // tells them apart. The optional prefix drops a schema name: "no such table: main.zakaz"
    // yields "zakaz".
    static const QRegularExpression noTable(QStringLiteral("^no such table: (?:\\w+\\.)?(.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    if (const auto match = noTable.match(detail); match.hasMatch())
        throw EDBEngineError(messages::tableNotFound(match.captured(1)));
    if (const auto match = noColumn.match(detail); match.hasMatch())
        throw EDBEngineError(messages::columnNotFound(match.captured(1)));
    throw EDBEngineError(messages::statementRejected(detail));
}

} // namespace engine
