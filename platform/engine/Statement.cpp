// Prepared statements. Parameters are always bound, never spliced into the text;
// they are positional: the data layer turns a query's ":Name" markers into "?".
#include "Engine.h"

#include <QDate>
#include <QDateTime>
#include <cctype>
#include <cstring>
#include <sqlite3.h>

namespace engine {

namespace {

// SQLite returns a null pointer where it has no text, such as the origin table of an expression;
// that becomes a null QString.
QString utf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// What a statement changes, as SQLite reports it while preparing it (triggers included).
struct WriteTargets {
    QStringList tables;
    // Empty for any other statement; Statement::step uses that to choose between a plain step and
    // createIndexChecked.
    QString indexedTable;       // the table a CREATE INDEX is for
    QStringList rebuiltIndexes; // the indexes a REINDEX builds again
};

// Authorizer callback that SQLite calls while it compiles a statement. It only records what it is
// told and allows every action by returning SQLITE_OK.
int collectWriteTargets(void *context, int action, const char *first, const char *second,
                        const char *database, const char *)
{
    auto *targets = static_cast<WriteTargets *>(context);
    // Temporary and attached databases are left out; only writes to the main database are
    // collected.
    if (database && std::strcmp(database, "main") != 0)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // SQLite may report a table several times, so each is kept once, whatever the letter case.
        // An INSERT into one table whose trigger updates another records both.
        if (first && !targets->tables.contains(utf8(first), Qt::CaseInsensitive))
            targets->tables << utf8(first);
        break;
    case SQLITE_CREATE_INDEX:
        // For CREATE INDEX the first argument is the index and the second its table; for REINDEX
        // the first is the index, so its table has to be looked up later.
        targets->indexedTable = utf8(second);
        break;
    case SQLITE_REINDEX:
        if (first)
            targets->rebuiltIndexes << utf8(first);
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

// The names a one-column schema query gives, once for each bound value (or once
// without any), added to `tables` unless there already.
void addSchemaNames(sqlite3 *db, const char *sql, const QStringList &values, QStringList &tables)
{
    sqlite3_stmt *lookup = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &lookup, nullptr) != SQLITE_OK) {
        sqlite3_finalize(lookup);
        raiseEngineError(db, sqlite3_errcode(db));
    }
    // Without values the list holds one placeholder, so the loop runs the query once and the bind
    // below is skipped.
    const QStringList runs = values.isEmpty() ? QStringList{QString()} : values;
    for (const QString &value : runs) {
        const QByteArray text = value.toUtf8();
        if (!values.isEmpty())
            sqlite3_bind_text(lookup, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(lookup) == SQLITE_ROW) {
            const QString table = utf8(reinterpret_cast<const char *>(sqlite3_column_text(lookup, 0)));
            if (!tables.contains(table, Qt::CaseInsensitive))
                tables << table;
        }
        // SQLite refuses to bind to a statement that has not been reset, so this readies it for
        // the next value.
        sqlite3_reset(lookup);
    }
    sqlite3_finalize(lookup);
}

// Whether the statement's first word, after blanks and comments, is VACUUM.
bool isVacuum(const char *sql)
{
    const char *p = sql;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            // A comment that is never closed runs to the end of the text, leaving p at the final
            // zero, where no word matches.
            const char *close = std::strstr(p + 2, "*/");
            p = close ? close + 2 : p + std::strlen(p);
        } else {
            break;
        }
    }
    return sqlite3_strnicmp(p, "vacuum", 6) == 0 && !std::isalnum(static_cast<unsigned char>(p[6])) &&
           p[6] != '_';
}

} // namespace

// Compiles the text and learns from the authorizer which tables it writes, so that step() can
// check them before the first change. If the constructor throws, the destructor does not run, so
// each failure after a successful prepare must finalize m_stmt here.
Statement::Statement(std::shared_ptr<Connection> connection, const QString &sql)
    : m_connection(std::move(connection))
{
    sqlite3 *db = m_connection->handle();
    // Must outlive the scan at the end of the constructor, because tail points into this buffer.
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    WriteTargets targets;
    sqlite3_set_authorizer(db, collectWriteTargets, &targets);
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail);
    // Removed at once: the callback holds a pointer to the local targets, and later prepares on
    // this connection would write through it.
    sqlite3_set_authorizer(db, nullptr, nullptr);
    m_writtenTables = targets.tables;
    m_indexedTable = targets.indexedTable;
    // A failed prepare leaves m_stmt null, so there is nothing to finalize.
    if (rc != SQLITE_OK)
        raiseEngineError(db, rc);
    try {
        // A rebuilt index is written as its table is; VACUUM rebuilds every index.
        if (!targets.rebuiltIndexes.isEmpty())
            addSchemaNames(db, "SELECT tbl_name FROM main.sqlite_master WHERE type = 'index' AND name = ?1",
                           targets.rebuiltIndexes, m_writtenTables);
        // VACUUM names no table to the authorizer, so it is recognised by its text and every table
        // of the main database counts as written.
        if (isVacuum(text.constData()))
            addSchemaNames(db, "SELECT name FROM main.sqlite_master WHERE type = 'table'", {},
                           m_writtenTables);
    } catch (...) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw;
    }
    // SQLite accepts blank text or a lone comment without an error but yields no statement.
    if (!m_stmt)
        throw EDBEngineError(messages::statementRejected(QStringLiteral("the statement is empty")));
    // One statement per text: a second one after a semicolon is refused, not run.
    for (const char *p = tail; p && *p; ++p) {
        // tail starts after the first statement's semicolon. "DELETE FROM a; " leaves only a blank
        // and passes; "SELECT 1; SELECT 2" stops at the second "S".
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw EDBEngineError(
                messages::statementRejected(QStringLiteral("more than one statement in the text")));
        }
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because bytes is gone when
    // the lambda returns.
    const auto bindText = [this, index](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        return sqlite3_bind_text64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    };
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // SQLite has no boolean type, so true and false are stored as 1 and 0.
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            // ISO text such as "2024-03-05" sorts in date order when compared as plain text.
            rc = bindText(value.toDate().toString(Qt::ISODate));
            break;
        case QMetaType::QDateTime:
            rc = bindText(value.toDateTime().toString(Qt::ISODate));
            break;
        default:
            rc = bindText(value.toString());
            break;
        }
    }
    // An index outside the statement's parameters fails here, and so does binding while the
    // statement is part-way through its rows; call reset() first.
    if (rc != SQLITE_OK)
        raiseEngineError(m_connection->handle(), rc);
}

// The first step of a write does the preparation: it resets other unfinished statements, checks
// the tables and counts the write. Later steps of the same run, as with RETURNING rows, find the
// statement busy and skip this.
bool Statement::step()
{
    sqlite3 *db = m_connection->handle();
    const bool writes = !sqlite3_stmt_readonly(m_stmt);
    if (writes && !sqlite3_stmt_busy(m_stmt)) {
        // Unfinished reads hold the read transaction that would keep this write
        // from committing; their owners see busy() turn false and read again.
        for (sqlite3_stmt *other = sqlite3_next_stmt(db, nullptr); other;
             other = sqlite3_next_stmt(db, other))
            if (other != m_stmt && sqlite3_stmt_busy(other))
                sqlite3_reset(other);
    }
    if (writes && !sqlite3_stmt_busy(m_stmt)) {
        // Checked before the first row changes, so a refused table is left untouched and the write
        // is not counted.
        m_connection->checkWrittenTables(m_writtenTables);
        // Counted before the write runs, so a reader comparing writesStarted() sees a change even
        // if the write then fails.
        ++m_connection->m_writesStarted;
    }
    if (!m_indexedTable.isEmpty())
        return createIndexChecked();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // Outside an explicit transaction a finished write must have committed.
        if (writes && sqlite3_get_autocommit(db) && sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE) {
            sqlite3_reset(m_stmt);
            throw EDBEngineError(messages::writeNotCommitted());
        }
        return false;
    }
    // Put the statement back so it can run again once the cause is gone.
    sqlite3_reset(m_stmt);
    // rc was saved before the reset, and the reset repeats the failure of the last step, so the
    // connection's message still describes it.
    raiseEngineError(m_connection->handle(), rc);
}

// Runs the CREATE INDEX inside a savepoint, then looks at the finished index through
// checkTextIndexes and either keeps it or rolls it back. The savepoint nests in a transaction the
// caller has open, and otherwise starts one of its own.
bool Statement::createIndexChecked()
{
    // An index made here is built in the engine's order: if it keeps text in NOCASE
    // order the stock tool would find it out of order, so it is undone at once, also
    // inside the caller's own transaction.
    sqlite3 *db = m_connection->handle();
    m_connection->execute(QStringLiteral("SAVEPOINT engine_index_check"));
    const int rc = sqlite3_step(m_stmt);
    // Reset on success and failure alike, so the statement is no longer running when the savepoint
    // ends and can be stepped again later.
    sqlite3_reset(m_stmt);
    try {
        if (rc != SQLITE_DONE)
            raiseEngineError(db, rc);
        m_connection->checkTextIndexes(m_indexedTable);
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint in place, so RELEASE has to follow.
        // Plain sqlite3_exec is used because its failures do not throw and so cannot replace the
        // exception being passed on.
        sqlite3_exec(db, "ROLLBACK TO engine_index_check", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE engine_index_check", nullptr, nullptr, nullptr);
        throw;
    }
    // With no outer transaction this release is the commit, so it goes through execute, where a
    // failure can raise an error.
    m_connection->execute(QStringLiteral("RELEASE engine_index_check"));
    return false;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

bool Statement::busy() const
{
    return sqlite3_stmt_busy(m_stmt) != 0;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    // This is the name in the result. For SELECT "Name" AS n FROM zakaz AS z it gives "n", while
    // originTable gives "zakaz" and originColumn gives "Name".
    return utf8(sqlite3_column_name(m_stmt, column));
}

QString Statement::originTable(int column) const
{
    return utf8(sqlite3_column_table_name(m_stmt, column));
}

QString Statement::originColumn(int column) const
{
    return utf8(sqlite3_column_origin_name(m_stmt, column));
}

QString Statement::declaredType(int column) const
{
    return utf8(sqlite3_column_decltype(m_stmt, column));
}

ColumnType Statement::columnType(int column) const
{
    // Ask for the type before reading the value in another form: after SQLite converts a value,
    // its reported type is no longer defined. value() keeps to this order.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Float;
    case SQLITE_TEXT:
        return ColumnType::Text;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    default:
        return ColumnType::Null;
    }
}

QVariant Statement::value(int column) const
{
    switch (columnType(column)) {
    case ColumnType::Integer:
        return QVariant(qlonglong(int64Value(column)));
    case ColumnType::Float:
        return QVariant(doubleValue(column));
    case ColumnType::Text:
        return QVariant(textValue(column));
    case ColumnType::Blob:
        // The blob pointer lasts only until the statement moves on, so the bytes are copied, by
        // count since they may contain zeros.
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    case ColumnType::Null:
        break;
    }
    return {};
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::int64Value(int column) const
{
    // SQLite converts instead of failing: NULL gives 0, as does text that does not start with a
    // number. Use isNull() to tell NULL from a stored 0; the same holds for doubleValue().
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::doubleValue(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::textValue(int column) const
{
    // The text is fetched before its length, because this call may convert the value to UTF-8 and
    // the byte count must describe the converted form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

} // namespace engine
