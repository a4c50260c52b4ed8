// A temporary engine configuration and stock database for tests. Its own reads
// and writes open the file per call and close it again, so it never holds a lock;
// while the program's own session has the database open (and may hold it
// exclusively), they go through that session's connection instead, as the
// program's own statements do.
#include "EngineFixture.h"

#include "platform/engine/Engine.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Wraps either a borrowed connection or one of its own. m_shared tells which: when it is set, m_db
// belongs to the engine and must not be closed here. Copying is disabled because two copies would
// close the same handle.
class RawDatabase {
  public:
    explicit RawDatabase(const QString &path)
    {
        if (auto shared =
                engine::Session::named(QStringLiteral("Default")).openConnection(QStringLiteral("Zakaz"))) {
            // Holding the shared pointer keeps the connection, and with it the raw handle, alive
            // as long as this object.
            m_shared = shared;
            m_db = shared->handle();
            return;
        }
        // Opened without SQLITE_OPEN_CREATE, so a missing file is an error and not a new empty
        // database.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            fail("open");
        // SQLite keeps added functions per connection, so a newly opened one has to be given them.
        engine::registerTextFunctions(m_db);
    }
    ~RawDatabase()
    {
        if (!m_shared)
            sqlite3_close_v2(m_db);
    }
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    // The caller owns the statement and must finalize it. Only the first statement in `sql` is
    // compiled; exec() is the one that runs several.
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
            fail(sql);
        return stmt;
    }
    void exec(const QString &sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    // The message is the connection's latest error, so call this before any other work on the same
    // connection replaces it.
    [[noreturn]] void fail(const QString &what)
    {
        throw std::runtime_error(QStringLiteral("EngineFixture: %1: %2")
                                     .arg(what, QString::fromUtf8(sqlite3_errmsg(m_db)))
                                     .toStdString());
    }
    sqlite3 *handle() const { return m_db; }

  private:
    std::shared_ptr<engine::Connection> m_shared;
    sqlite3 *m_db = nullptr;
};

template <typename T> void bindOptional(sqlite3_stmt *stmt, int index, const std::optional<T> &value)
{
    // An absent value is stored as NULL, which is distinct from 0 or an empty text. Indexes start
    // at 1, as in SQLite.
    if (!value)
        sqlite3_bind_null(stmt, index);
    else if constexpr (std::is_same_v<T, QString>) {
        const QByteArray text = value->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes; `text` is gone before the statement is
        // stepped.
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else if constexpr (std::is_same_v<T, double>)
        sqlite3_bind_double(stmt, index, *value);
    else
        sqlite3_bind_int64(stmt, index, *value);
}

} // namespace

EngineFixture::EngineFixture(bool createDatabase)
{
    // qgetenv() gives an empty result both for an unset variable and for an empty one, so the flag
    // is needed to restore the right state.
    m_hadConfig = qEnvironmentVariableIsSet("LEDGER_ENGINE_CONFIG");
    m_oldConfig = qgetenv("LEDGER_ENGINE_CONFIG");
    // Sessions are closed before the variable changes, so none opened under the previous
    // configuration is carried into the test.
    engine::Session::closeAllSessions();
    qputenv("LEDGER_ENGINE_CONFIG", QFile::encodeName(configPath()));
    if (createDatabase)
        engine::createStockDatabase(QStringLiteral("Zakaz"), databasePath());
}

EngineFixture::~EngineFixture()
{
    // Must come before the members are destroyed: m_dir then removes the folder holding the
    // database file.
    engine::Session::closeAllSessions();
    if (m_hadConfig)
        qputenv("LEDGER_ENGINE_CONFIG", m_oldConfig);
    else
        qunsetenv("LEDGER_ENGINE_CONFIG");
}

QString EngineFixture::configPath() const
{
    return m_dir.filePath(QStringLiteral("engine.ini"));
}

QString EngineFixture::databasePath() const
{
    return m_dir.filePath(QStringLiteral("zakaz.db"));
}

void EngineFixture::insertRows(const std::vector<StockRow> &rows)
{
    RawDatabase db(databasePath());
    // One transaction for the whole batch, which spares a commit for each row.
    db.exec(QStringLiteral("BEGIN"));
    sqlite3_stmt *stmt = db.prepare(QStringLiteral(
        "INSERT INTO zakaz (Name, Vsego, prodali, Cena, Ostalos) VALUES (?1, ?2, ?3, ?4, ?5)"));
    for (const StockRow &row : rows) {
        bindOptional(stmt, 1, row.name);
        bindOptional(stmt, 2, row.vsego);
        bindOptional(stmt, 3, row.prodali);
        bindOptional(stmt, 4, row.cena);
        bindOptional(stmt, 5, row.ostalos);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            sqlite3_finalize(stmt);
            db.fail(QStringLiteral("insert"));
        }
        // Readies the statement for the next row. A reset keeps the old bindings, but all five are
        // bound again each time, with NULL for absent values, so nothing leaks from row to row.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    db.exec(QStringLiteral("COMMIT"));
}

void EngineFixture::insertGeneratedRows(int count)
{
    std::vector<StockRow> rows;
    rows.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        // Row 1 gets 11, 1 and a remainder of 10, at a price of 2.5. The total is 10 to 16 and the
        // sold count 0 to 4, so the remainder never falls below 6. The zero-padded names sort in
        // number order up to 999999.
        const int vsego = 10 + i % 7;
        const int prodali = i % 5;
        rows.push_back({QStringLiteral("Деталь %1").arg(i, 6, 10, QChar(u'0')), vsego, prodali, 1.5 + i,
                        vsego - prodali});
    }
    insertRows(rows);
}

void EngineFixture::exec(const QString &sql)
{
    RawDatabase db(databasePath());
    db.exec(sql);
}

std::vector<std::vector<QVariant>> EngineFixture::query(const QString &sql)
{
    RawDatabase db(databasePath());
    sqlite3_stmt *stmt = db.prepare(sql);
    std::vector<std::vector<QVariant>> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // Chosen by the type of each stored value and not by the column's declaration, so one
            // column may give different QVariant types. NULL becomes an invalid QVariant; blobs
            // fall under the default and are read as UTF-8 text.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(qlonglong(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row.emplace_back();
                break;
            default:
                row.emplace_back(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                      sqlite3_column_bytes(stmt, c)));
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    // Finalized before the check, because fail() throws and would otherwise leave the statement
    // behind; rc still holds the result of the last step.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        db.fail(sql);
    return rows;
}

int EngineFixture::rowCount()
{
    const auto rows = query(QStringLiteral("SELECT count(*) FROM zakaz"));
    return rows.empty() ? 0 : rows.front().front().toInt();
}
