// The stock table's database: created once, never emptied or restructured.
#include "Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace engine {

void createStockDatabase(const QString &alias, const QString &databasePath)
{
    const std::optional<Alias> existing = Configuration::findAlias(alias);
    const QString resolved = Configuration::resolvePath(databasePath);
    if (!existing || existing->databasePath != resolved || existing->driver != QLatin1String("SQLITE"))
        Configuration::writeAlias(alias, databasePath);

    QDir().mkpath(QFileInfo(resolved).absolutePath());
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(resolved).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw EDBEngineError(messages::cannotOpenDatabase(resolved, detail));
    }
    // "Name" uses NOCASE: the engine's own collation on its connections, the
    // stock one in the sqlite3 tool, so the file stays readable by both. No index
    // keeps it in that order (the engine refuses one: the two orders differ).
    static const char *const kCreate = "PRAGMA journal_mode=DELETE;"
                                       "CREATE TABLE IF NOT EXISTS zakaz ("
                                       " \"№\" INTEGER PRIMARY KEY AUTOINCREMENT,"
                                       " \"Name\" TEXT COLLATE NOCASE,"
                                       " \"Vsego\" INTEGER,"
                                       " \"prodali\" INTEGER,"
                                       " \"Cena\" REAL,"
                                       " \"Ostalos\" INTEGER)";
    const int created = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    if (created != SQLITE_OK) {
        try {
            raiseEngineError(db, created, QStringLiteral("zakaz"));
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    sqlite3_close_v2(db);
}

} // namespace engine
