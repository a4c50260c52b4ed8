// The baselines: the search statement through the SQLite C API with the
// engine's text functions, every row stepped (the data layer's query
// benchmarks measure against this); the search window's own statements to
// their first screen of rows (its search and list steps measure against
// these); and the search statement's sort under the engine's Russian order
// against the same sort in byte order.
#include "BenchDataSets.h"
#include "BenchSupport.h"

#include "platform/engine/Engine.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

void runSearch(benchmark::State &state, const QString &pattern)
{
    const int rows = int(state.range(0));
    const QString path = bench::stockDatabase(rows);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("cannot open the stock database");
        return;
    }
    engine::registerTextFunctions(db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, bench::kSearchStatement, -1, &stmt, nullptr);
    const QByteArray bound = pattern.toUtf8();
    sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":p"), bound.constData(), int(bound.size()),
                      SQLITE_STATIC);
    qint64 found = 0;
    for (auto _ : state) {
        found = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
            ++found;
        }
        sqlite3_reset(stmt);
    }
    state.counters["rows_found"] = double(found);
    state.SetItemsProcessed(state.iterations() * rows);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

void BM_RawSearchPrefix(benchmark::State &state)
{
    runSearch(state, bench::kPrefixPattern);
}

void BM_RawSearchSubstring(benchmark::State &state)
{
    runSearch(state, bench::kSubstringPattern);
}

sqlite3 *openRaw(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    const QString path = bench::stockDatabase(int(state.range(0)));
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("cannot open the stock database");
        sqlite3_close_v2(db);
        return nullptr;
    }
    engine::registerTextFunctions(db);
    return db;
}

// Prepares the statement, binds the pattern (if any) and reads `rows` rows,
// every column of each, as a grid's first screen needs them.
void stepStatement(sqlite3 *db, const QByteArray &sql, const QByteArray *pattern, int rows)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (pattern)
        sqlite3_bind_text(stmt, 1, pattern->constData(), int(pattern->size()), SQLITE_STATIC);
    const int columns = sqlite3_column_count(stmt);
    for (int row = 0; row < rows && sqlite3_step(stmt) == SQLITE_ROW; ++row)
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    sqlite3_finalize(stmt);
}

QByteArray windowStatement(const char *condition)
{
    QByteArray sql = QByteArray("SELECT *\nfrom zakaz\n") + condition + "\norder by name";
    sql.replace(":Name", "?");
    return sql;
}

void runFirstScreen(benchmark::State &state, const char *condition, bool withPattern)
{
    sqlite3 *db = openRaw(state);
    if (!db)
        return;
    const QByteArray sql = windowStatement(condition);
    const QByteArray pattern = (bench::kWindowPattern + "%").toUtf8();
    for (auto _ : state)
        stepStatement(db, sql, withPattern ? &pattern : nullptr, bench::kScreenRows);
    sqlite3_close_v2(db);
}

void BM_RawSearchFirstScreen(benchmark::State &state)
{
    runFirstScreen(state, bench::kSearchCondition, true);
}

void BM_RawInStockFirstScreen(benchmark::State &state)
{
    runFirstScreen(state, bench::kInStockCondition, false);
}

void BM_RawSoldOutFirstScreen(benchmark::State &state)
{
    runFirstScreen(state, bench::kSoldOutCondition, false);
}

// The sort is done before the first row comes out; the first screen is read so
// that both cases return the same work.
void runSort(benchmark::State &state, const char *order)
{
    sqlite3 *db = openRaw(state);
    if (!db)
        return;
    const QByteArray sql = QByteArray("SELECT * FROM zakaz WHERE Name LIKE ?1 ORDER BY ") + order;
    const QByteArray pattern = (bench::kWindowPattern + "%").toUtf8();
    for (auto _ : state)
        stepStatement(db, sql, &pattern, bench::kScreenRows);
    sqlite3_close_v2(db);
}

void BM_RussianOrderSort(benchmark::State &state)
{
    runSort(state, "name"); // the column's NOCASE: the engine's Russian order
}

void BM_ByteOrderSort(benchmark::State &state)
{
    runSort(state, "name COLLATE BINARY");
}

} // namespace

BENCHMARK(BM_RawSearchFirstScreen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInStockFirstScreen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSoldOutFirstScreen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RussianOrderSort)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByteOrderSort)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchPrefix)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchSubstring)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
