// The database engine: aliases from the engine's own configuration, sessions with
// one connection per alias, statements with named parameters, and the engine's
// messages. It stands on the SQLite C library; nothing above the data layer sees it.
//
// Configuration: an INI file, by default $XDG_CONFIG_HOME/ledger-engine/engine.ini
// (~/.config/ledger-engine/engine.ini), or the file named by the environment
// variable LEDGER_ENGINE_CONFIG. Each alias is a section:
//
//   [Zakaz]
//   Driver=SQLITE
//   Database=zakaz.db        ; relative paths are relative to the configuration file
//
// Text is UTF-8 in the database file. LIKE folds case for Cyrillic as for Latin
// letters, and text compares in Russian reading order (case-insensitive, Ё beside Е)
// through the connection's NOCASE collation. An index kept in NOCASE order by another
// tool would be written out of order here, so a table with one is refused
// (checkTextIndexes); the file stays usable by the sqlite3 tool.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct Alias {
    QString name;
    QString driver;       // "SQLITE"
    QString databasePath; // absolute
};

// The engine's configuration file.
class Configuration {
  public:
    static QString path(); // LEDGER_ENGINE_CONFIG, else the default location
    static std::optional<Alias> findAlias(const QString &name); // case-insensitive
    // Adds or replaces an alias; the database path is stored as given.
    static void writeAlias(const QString &name, const QString &databasePath);
    // A stored database path as the engine opens it: a relative one is taken from
    // the configuration file's folder; the result is absolute and clean.
    static QString resolvePath(const QString &databasePath);
};

struct ColumnInfo {
    QString name;
    QString declaredType; // as declared in the table ("INTEGER", "TEXT", "REAL", ...)
    bool primaryKey = false;
};

class Connection {
  public:
    ~Connection();
    sqlite3 *handle() const { return m_db; }
    QString alias() const { return m_alias; }
    QString databasePath() const { return m_path; }

    bool tableExists(const QString &table);
    std::vector<ColumnInfo> columns(const QString &table); // raises when the table is missing
    // True when the table's rowid alias is `column`, or one of its indexes that
    // SQLite can use to order the whole table by `column` starts with it (not a
    // partial index, and in the column's own collation).
    bool hasIndexLedBy(const QString &table, const QString &column);
    // Raises the engine's message naming the index when the table has an index or
    // constraint that keeps text in NOCASE order, or a CHECK constraint that may
    // compare text so: the stock tool's NOCASE is not the engine's, so writing the
    // table here would leave that index out of order or break that constraint.
    void checkTextIndexes(const QString &table);
    // checkTextIndexes for each table a write is about to change; a table is checked
    // again only after the schema changed.
    void checkWrittenTables(const QStringList &tables);
    // The name of the table's INTEGER PRIMARY KEY column (its rowid alias), if any.
    QString rowidColumn(const QString &table);
    // Takes the database for this connection alone until the connection closes: any
    // other program opening it is refused. Raises the engine's "locked" message when
    // another program already holds it. Besides SQLite's own lock (which needs write
    // access to exclude readers) it holds an advisory lock on the file, so a second
    // instance of the engine is refused on a read-only file too.
    void acquireExclusive(const QString &table);
    bool exclusive() const { return m_exclusive; }

    // Runs a statement that returns no rows (INSERT, UPDATE, DELETE); returns rows changed.
    int execute(const QString &sql, const std::vector<QVariant> &positional = {});
    qint64 lastInsertRowid() const;
    // Counts the writes started on this connection, so that a reader can tell
    // whether what it read before is still current.
    quint64 writesStarted() const { return m_writesStarted; }

  private:
    friend class Session;
    friend class Statement;
    Connection(const QString &alias, const QString &path);
    void takeSqliteExclusive(const QString &table);
    sqlite3 *m_db = nullptr;
    QString m_alias;
    QString m_path;
    bool m_exclusive = false;
    quint64 m_writesStarted = 0;
    int m_lockFile = -1;                    // descriptor holding the advisory lock, while exclusive
    std::map<QString, int> m_checkedTables; // folded table name -> schema version checked
};

// A session keeps one connection per alias, shared by every dataset naming it.
class Session {
  public:
    static Session &named(const QString &name); // "Default" (also the empty name) is always there
    std::shared_ptr<Connection> connection(const QString &alias); // opens on first use
    // The connection already open for the alias, or nullptr; opens nothing.
    std::shared_ptr<Connection> openConnection(const QString &alias) const;
    // Closes every connection (end of the run; tests between cases).
    void closeAll();
    static void closeAllSessions();

  private:
    std::vector<std::shared_ptr<Connection>> m_connections;
};

enum class ColumnType { Null, Integer, Float, Text, Blob };

// A prepared statement with positional parameters. Errors raise EDBEngineError
// with the engine's message.
//
// Invariant: a write is committed when its last step returns. Another statement of
// the connection that is part-way through its rows would keep the read transaction
// open and hold back the commit, so every unfinished statement of the connection is
// reset before a write runs (busy() tells its owner), and the commit is checked.
class Statement {
  public:
    Statement(std::shared_ptr<Connection> connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value); // 1-based, positional
    // Steps to the next row: true while there is one.
    bool step();
    void reset(); // back before the first row, bindings kept
    // True while the statement is part-way through its rows; false once it has run
    // to its end or been reset, by its owner or before a write on the connection.
    bool busy() const;

    int columnCount() const;
    QString columnName(int column) const;
    // Table and column a result column comes from (empty for expressions).
    QString originTable(int column) const;
    QString originColumn(int column) const;
    QString declaredType(int column) const;
    ColumnType columnType(int column) const; // of the current row's value
    QVariant value(int column) const;        // invalid QVariant for NULL
    bool isNull(int column) const;
    qint64 int64Value(int column) const;
    double doubleValue(int column) const;
    QString textValue(int column) const;

    sqlite3_stmt *handle() const { return m_stmt; }
    Connection &connection() const { return *m_connection; }

  private:
    bool createIndexChecked();

    std::shared_ptr<Connection> m_connection;
    sqlite3_stmt *m_stmt = nullptr;
    QStringList m_writtenTables; // tables the statement inserts, updates or deletes in
    QString m_indexedTable;      // the table of a CREATE INDEX
};

// The engine's messages, in one place.
namespace messages {
QString aliasNotFound(const QString &alias); // "Unknown database: Zakaz"-style text
QString databaseMissing(const QString &path);
QString tableNotFound(const QString &table);
QString tableLocked(const QString &table);
QString columnNotFound(const QString &column);
QString statementRejected(const QString &detail);
QString readOnlyDatabase();
QString diskFull();
QString damagedDatabase(const QString &path);
QString nocaseIndex(const QString &index, const QString &table);
QString nocaseConstraint(const QString &index, const QString &table);
QString nocaseCheck(const QString &table);
QString writeNotCommitted();
QString driverNotSupported(const QString &alias, const QString &driver);
QString cannotOpenDatabase(const QString &path, const QString &detail);
QString configurationNotWritable(const QString &path, const QString &detail);
} // namespace messages

// Identifier in double quotes, quotes doubled.
QString quoteIdentifier(const QString &name);

// Raises EDBEngineError for a SQLite result code on this connection.
[[noreturn]] void raiseEngineError(sqlite3 *db, int resultCode, const QString &context = {});

// Creates the alias (when missing) and the database with the stock table "zakaz"
// (when missing): "№" INTEGER PRIMARY KEY AUTOINCREMENT, "Name" TEXT, "Vsego" INTEGER,
// "prodali" INTEGER, "Cena" REAL, "Ostalos" INTEGER. Never empties or restructures an
// existing table. Used by the administration command and by test fixtures.
void createStockDatabase(const QString &alias, const QString &databasePath);

// Registers the engine's LIKE and NOCASE collation on a raw SQLite handle (the
// engine does this on every connection; benchmarks use it for the raw baseline).
void registerTextFunctions(sqlite3 *db);

} // namespace engine
