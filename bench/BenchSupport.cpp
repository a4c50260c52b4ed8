/*
 * Makes stock databases of a given size, keeps them as files, and points the engine's "Zakaz"
 * alias at one of them. useStockAlias gets the path from stockDatabase, which calls generate only
 * when no file of that size exists yet. generate lets the engine create the table, then fills it
 * through the SQLite C API. LEDGER_ENGINE_CONFIG is shared by the whole process: generate changes
 * it for one call and puts the value back, while useStockAlias leaves it set.
 */
#include "BenchSupport.h"

#include "platform/engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <malloc.h>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

namespace {

const char *const kFamilies[10] = {"Болт М8",   "Гайка М8", "Шайба",  "Винт",   "Шпилька",
                                   "Подшипник", "Сальник",  "Ремень", "Фильтр", "Прокладка"};

// scripts/bench keeps the generated databases in its build folder, so a
// million rows are made once per build folder, not once per run.
QString cacheFolder()
{
    const QString given = qEnvironmentVariable("ZORVEL_BENCH_DATA");
    const QString folder = given.isEmpty() ? QDir::temp().filePath(QStringLiteral("zorvel-bench")) : given;
    QDir().mkpath(folder);
    return folder;
}

// The letter case of a name family as stock lists mix it: as written, upper
// case, lower case, and only the first word capitalised.
QString inCase(const QString &family, int variant)
{
    switch (variant) {
    case 1:
        return family.toUpper();
    case 2:
        return family.toLower();
    case 3:
        // The tail is lowered too, so "Болт М8" becomes "Болт м8".
        return family.left(1).toUpper() + family.mid(1).toLower();
    default:
        return family;
    }
}

// SQLITE_DONE passes as well, since a finished INSERT step returns it.
void check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Works under a ".partial" name and renames last, so an interrupted run leaves nothing that
// stockDatabase would take for a complete file.
void generate(const QString &path, int rows)
{
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    // The alias-independent table layout comes from the engine itself.
    const QByteArray oldConfig = qgetenv("LEDGER_ENGINE_CONFIG");
    qputenv("LEDGER_ENGINE_CONFIG", QFile::encodeName(cacheFolder() + QStringLiteral("/generate.ini")));
    engine::createStockDatabase(QStringLiteral("Generate"), partial);
    qputenv("LEDGER_ENGINE_CONFIG", oldConfig);

    sqlite3 *db = nullptr;
    check(db, sqlite3_open_v2(QFile::encodeName(partial).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
          "open");
    // One transaction around all inserts spares a commit per row.
    check(db, sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt *stmt = nullptr;
    check(db,
          sqlite3_prepare_v2(
              db, "INSERT INTO zakaz (Name, Vsego, prodali, Cena, Ostalos) VALUES (?1, ?2, ?3, ?4, ?5)", -1,
              &stmt, nullptr),
          "prepare");
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = stockName(i).toUtf8();
        // Row 27 gets 27 in total and 1 sold, so 26 remain; row 40 gets 0 and 1, so the remainder
        // can be -1.
        const int vsego = i % 40;
        const int prodali = i % 13;
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, vsego);
        sqlite3_bind_int(stmt, 3, prodali);
        sqlite3_bind_double(stmt, 4, 0.5 + (i % 1000) * 1.25);
        sqlite3_bind_int(stmt, 5, vsego - prodali);
        check(db, sqlite3_step(stmt), "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close_v2(db);
    // QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot store the generated database");
}

} // namespace

QString stockName(int number)
{
    // Row 12 takes family 2 in variant 1, giving "ШАЙБА 000012".
    const QString family = inCase(QString::fromUtf8(kFamilies[number % 10]), (number / 10) % 4);
    return QStringLiteral("%1 %2").arg(family).arg(number, 6, 10, QChar(u'0'));
}

QString stockDatabase(int rows)
{
    // The name tells the data's generation apart from older caches.
    const QString path = cacheFolder() + QStringLiteral("/stock-mixed-%1.db").arg(rows);
    if (!QFile::exists(path))
        generate(path, rows);
    return path;
}

void useStockAlias(int rows)
{
    const QString database = stockDatabase(rows);
    engine::Session::closeAllSessions();
    // One configuration file per row count keeps the aliases of different sizes apart.
    const QString config = cacheFolder() + QStringLiteral("/engine-%1.ini").arg(rows);
    qputenv("LEDGER_ENGINE_CONFIG", QFile::encodeName(config));
    engine::Configuration::writeAlias(QStringLiteral("Zakaz"), database);
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace bench
