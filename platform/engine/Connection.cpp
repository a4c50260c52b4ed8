// One open database file. Invariant: m_db is open for the object's whole life,
// with the engine's text functions registered and durable write settings.
#include "Engine.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

// Short wait for another program's brief read or write; a held exclusive lock
// is reported as locked right after it.
constexpr int kBusyTimeoutMs = 100;

void runPragma(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // A locked file is not an error at open time: statements report it later.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
        raiseEngineError(db, rc);
}

} // namespace

Connection::Connection(const QString &alias, const QString &path) : m_alias(alias), m_path(path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw EDBEngineError(messages::databaseMissing(path));
    // A file marked read-only is opened read-only even for a superuser, so writes
    // are refused with the engine's message rather than silently done.
    const bool writable = info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw EDBEngineError(messages::cannotOpenDatabase(path, detail));
    }
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        registerTextFunctions(m_db);
        runPragma(m_db, "PRAGMA synchronous=FULL");
        if (writable)
            runPragma(m_db, "PRAGMA journal_mode=DELETE");
        // Reading the schema finds a damaged file or one that is no database at all.
        runPragma(m_db, "SELECT count(*) FROM sqlite_master");
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

Connection::~Connection()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    if (m_lockFile >= 0)
        ::close(m_lockFile); // releases the advisory lock
}

QString quoteIdentifier(const QString &name)
{
    QString text = name;
    text.replace(u'"', QLatin1String("\"\""));
    return u'"' + text + u'"';
}

namespace {

// A statement on the connection's own handle, for the schema questions below.
class SchemaQuery {
  public:
    SchemaQuery(sqlite3 *db, const QString &sql, const QString &table) : m_db(db), m_table(table)
    {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            raiseEngineError(db, rc, table);
    }
    ~SchemaQuery() { sqlite3_finalize(m_stmt); }
    SchemaQuery(const SchemaQuery &) = delete;
    SchemaQuery &operator=(const SchemaQuery &) = delete;

    void bindText(int index, const QString &value)
    {
        const QByteArray text = value.toUtf8();
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        raiseEngineError(m_db, rc, m_table);
    }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

  private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_table;
};

} // namespace

bool Connection::tableExists(const QString &table)
{
    SchemaQuery query(m_db,
                      QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                                     "AND lower(name) = lower(?1)"),
                      table);
    query.bindText(1, table);
    return query.next();
}

std::vector<ColumnInfo> Connection::columns(const QString &table)
{
    if (!tableExists(table))
        throw EDBEngineError(messages::tableNotFound(table));
    std::vector<ColumnInfo> result;
    SchemaQuery query(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)), table);
    while (query.next())
        result.push_back({query.text(1), query.text(2), query.integer(5) > 0});
    return result;
}

QString Connection::rowidColumn(const QString &table)
{
    QString key;
    int keyColumns = 0;
    for (const ColumnInfo &column : columns(table)) {
        if (!column.primaryKey)
            continue;
        ++keyColumns;
        if (column.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            key = column.name;
    }
    return keyColumns == 1 ? key : QString();
}

namespace {

struct IndexEntry {
    QString name;
    QString origin; // "c" made by CREATE INDEX, "u" UNIQUE, "pk" PRIMARY KEY
    bool partial = false;
};

struct IndexKey {
    int column = -1; // table column number; -1 the rowid, -2 an expression
    QString name;
    QString collation;
};

std::vector<IndexEntry> indexesOf(sqlite3 *db, const QString &table)
{
    std::vector<IndexEntry> result;
    SchemaQuery list(db, QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdentifier(table)), table);
    while (list.next())
        result.push_back({list.text(1), list.text(3), list.integer(4) != 0});
    return result;
}

// The index's key columns in order, without the rowid SQLite appends to each entry.
std::vector<IndexKey> keysOf(sqlite3 *db, const QString &index, const QString &table)
{
    std::vector<IndexKey> result;
    SchemaQuery info(db, QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteIdentifier(index)), table);
    while (info.next()) {
        if (info.integer(5) != 0)
            result.push_back({int(info.integer(1)), info.text(2), info.text(4)});
    }
    return result;
}

QString declaredCollation(sqlite3 *db, const QString &table, const QString &column)
{
    const char *collation = nullptr;
    sqlite3_table_column_metadata(db, "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                  nullptr, &collation, nullptr, nullptr, nullptr);
    return collation ? QString::fromUtf8(collation) : QStringLiteral("BINARY");
}

bool isNocase(const QString &collation)
{
    return collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
}

// Whether an expression of the schema may compare text in the engine's order: it
// names a NOCASE column, the NOCASE collation or LIKE. A word test, so it may
// refuse more than it must, never less.
bool mayCompareText(const QString &sql, const QStringList &nocaseColumns)
{
    QStringList words = nocaseColumns;
    words << QStringLiteral("nocase") << QStringLiteral("like");
    for (const QString &word : words) {
        const QRegularExpression mention(
            QStringLiteral("(?<![\\w])") + QRegularExpression::escape(word) + QStringLiteral("(?![\\w])"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        if (sql.contains(mention))
            return true;
    }
    return false;
}

} // namespace

bool Connection::hasIndexLedBy(const QString &table, const QString &column)
{
    // The rowid alias is the table's own order, the best index there is.
    const QString rowid = rowidColumn(table);
    if (!rowid.isEmpty() && rowid.compare(column, Qt::CaseInsensitive) == 0)
        return true;
    for (const IndexEntry &index : indexesOf(m_db, table)) {
        // A partial index lacks rows; one in another collation is in another order.
        if (index.partial)
            continue;
        const std::vector<IndexKey> keys = keysOf(m_db, index.name, table);
        if (keys.empty() || keys.front().name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        const QString collation = declaredCollation(m_db, table, keys.front().name);
        if (keys.front().collation.compare(collation, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Connection::checkTextIndexes(const QString &table)
{
    QStringList nocaseColumns;
    for (const ColumnInfo &column : columns(table))
        if (isNocase(declaredCollation(m_db, table, column.name)))
            nocaseColumns << column.name;
    for (const IndexEntry &index : indexesOf(m_db, table)) {
        bool nocase = false;
        bool expression = false;
        for (const IndexKey &key : keysOf(m_db, index.name, table)) {
            // The rowid is an integer, whatever the collation says.
            nocase = nocase || (key.column != -1 && isNocase(key.collation));
            expression = expression || key.column == -2;
        }
        if (!nocase && (index.partial || expression)) {
            // A condition or an expression may compare a NOCASE column or use LIKE,
            // which is the engine's own too; such an index is refused as well.
            SchemaQuery sql(
                m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1"),
                table);
            sql.bindText(1, index.name);
            nocase = mayCompareText(sql.next() ? sql.text(0) : QString(), nocaseColumns);
        }
        if (nocase) {
            if (index.origin == QLatin1String("c"))
                throw EDBEngineError(messages::nocaseIndex(index.name, table));
            throw EDBEngineError(messages::nocaseConstraint(index.name, table));
        }
    }
    // The stock tool's integrity check also tests CHECK constraints, in its own order.
    SchemaQuery definition(m_db,
                           QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                          "lower(name) = lower(?1)"),
                           table);
    definition.bindText(1, table);
    const QString sql = definition.next() ? definition.text(0) : QString();
    static const QRegularExpression check(QStringLiteral("\\bcheck\\s*\\("),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto match = check.globalMatch(sql); match.hasNext();) {
        const qsizetype open = match.next().capturedEnd() - 1;
        qsizetype close = open;
        for (int depth = 0; close < sql.size(); ++close) {
            depth += sql[close] == u'(' ? 1 : sql[close] == u')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (mayCompareText(sql.mid(open, close - open + 1), nocaseColumns))
            throw EDBEngineError(messages::nocaseCheck(table));
    }
}

void Connection::checkWrittenTables(const QStringList &tables)
{
    if (tables.isEmpty())
        return;
    int version = 0;
    {
        SchemaQuery schema(m_db, QStringLiteral("PRAGMA schema_version"), QString());
        if (schema.next())
            version = int(schema.integer(0));
    }
    for (const QString &table : tables) {
        const QString key = table.toCaseFolded();
        const auto checked = m_checkedTables.find(key);
        if (checked != m_checkedTables.end() && checked->second == version)
            continue;
        if (tableExists(table))
            checkTextIndexes(table);
        m_checkedTables[key] = version;
    }
}

void Connection::acquireExclusive(const QString &table)
{
    if (m_exclusive)
        return;
    if (!tableExists(table))
        throw EDBEngineError(messages::tableNotFound(table));
    // SQLite's shared lock on a read-only file keeps writers out but lets a second
    // reader in; the advisory lock keeps out every other holder of this engine.
    const int lockFile = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (lockFile < 0)
        throw EDBEngineError(messages::cannotOpenDatabase(m_path, QString::fromLocal8Bit(strerror(errno))));
    if (::flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFile);
        throw EDBEngineError(messages::tableLocked(table));
    }
    try {
        takeSqliteExclusive(table);
    } catch (...) {
        ::close(lockFile);
        throw;
    }
    m_lockFile = lockFile;
    m_exclusive = true;
}

void Connection::takeSqliteExclusive(const QString &table)
{
    // In exclusive locking mode the lock that a write transaction takes is kept
    // until the connection closes; an empty write transaction is enough to take it.
    runPragma(m_db, "PRAGMA locking_mode=EXCLUSIVE");
    int rc = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        sqlite3_exec(m_db, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_READONLY) {
            // A read-only file cannot take a write lock; a shared read lock held in
            // exclusive mode still keeps writers away.
            sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
            rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                return;
            sqlite3_exec(m_db, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
        }
        raiseEngineError(m_db, rc, table);
    }
}

int Connection::execute(const QString &sql, const std::vector<QVariant> &positional)
{
    // The statement shares this connection without owning it: the caller owns us.
    Statement statement(std::shared_ptr<Connection>(std::shared_ptr<Connection>(), this), sql);
    for (size_t i = 0; i < positional.size(); ++i)
        statement.bind(int(i) + 1, positional[i]);
    while (statement.step()) {
    }
    return sqlite3_changes(m_db);
}

qint64 Connection::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

} // namespace engine
