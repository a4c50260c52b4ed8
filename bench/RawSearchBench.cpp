// The baseline for the name search: the search statement through the SQLite C
// API with the engine's text functions, every row stepped. The data layer's
// query benchmarks measure against this.
#include "BenchSupport.h"

#include "engine/Engine.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

void runSearch(benchmark::State &state, const QString &pattern)
{
    const int rows = int(state.range(0));
    const QString path = bench::stockDatabase(rows);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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

}  // namespace

BENCHMARK(BM_RawSearchPrefix)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchSubstring)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
