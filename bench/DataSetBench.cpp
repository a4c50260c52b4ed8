// The data layer over stock tables of 10,000 to 1,000,000 rows: opening the
// table and reading a grid's first screen, jumping to the middle and the end,
// posting one change, and the name search read row by row through the dataset.
// The same opening and jumps run on a table whose "№" is a plain column with an
// index of its own, which the table pages through instead of the rowid.
// Each case reports heap_bytes, the heap the open dataset holds; the search
// also its peak_heap_bytes, the most it held while it ran, and the cold open
// the cost of a new session and connection (schema reads, the exclusive lock).
#include "BenchDataSets.h"
#include "BenchSupport.h"

#include "platform/data/DB.h"
#include "platform/engine/Engine.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace {

using bench::BenchTable;

// Opening the table of the alias set up last and reading its first screen.
void openFirstScreen(benchmark::State &state)
{
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = bench::heapInUse();
        BenchTable stock;
        stock.table->Open();
        stock.readScreen();
        held = double(bench::heapInUse()) - double(before);
    }
    state.counters["heap_bytes"] = held;
}

// Jumping to the middle and the end of the table of the alias set up last.
void jumpMiddle(benchmark::State &state)
{
    const std::size_t before = bench::heapInUse();
    BenchTable stock;
    stock.table->Open();
    for (auto _ : state) {
        stock.table->MoveToApproxPosition(0.5);
        stock.readScreen();
        stock.table->Last();
        stock.readScreen();
        stock.table->First();
    }
    state.counters["heap_bytes"] = double(bench::heapInUse()) - double(before);
}

void BM_TableOpenFirstScreen(benchmark::State &state)
{
    bench::useStockAlias(int(state.range(0)));
    openFirstScreen(state);
}

// As at start-up: a new session and connection, the exclusive open of the
// table, the first screen of rows.
void BM_TableColdOpen(benchmark::State &state)
{
    bench::useStockAlias(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        engine::Session::closeAllSessions();
        auto stock = std::make_unique<BenchTable>(false, true);
        state.ResumeTiming();
        stock->table->Open();
        stock->readScreen();
        state.PauseTiming();
        stock.reset();
        state.ResumeTiming();
    }
    engine::Session::closeAllSessions();
}

void BM_TableJumpMiddle(benchmark::State &state)
{
    bench::useStockAlias(int(state.range(0)));
    jumpMiddle(state);
}

void BM_TablePostEdit(benchmark::State &state)
{
    bench::useStockAlias(int(state.range(0)));
    const std::size_t before = bench::heapInUse();
    BenchTable stock;
    stock.table->Open();
    stock.table->MoveToApproxPosition(0.5);
    for (auto _ : state) {
        stock.table->Edit();
        stock.vsego->SetAsInteger(stock.vsego->AsInteger() + 1);
        stock.table->Post();
    }
    state.counters["heap_bytes"] = double(bench::heapInUse()) - double(before);
}

// The stock rows of stockDatabase(rows) in a table whose "№" is numbered by a
// separate unique index; generated on first use beside it, then reused.
QString indexedStockDatabase(int rows)
{
    const QString source = bench::stockDatabase(rows);
    const QString path = QFileInfo(source).absolutePath() + QStringLiteral("/stock-indexed-%1.db").arg(rows);
    if (QFile::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(partial).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    const QByteArray sql =
        QStringLiteral("PRAGMA synchronous=OFF; ATTACH '%1' AS source; BEGIN;"
                       "CREATE TABLE zakaz (\"№\" INTEGER, \"Name\" TEXT COLLATE NOCASE, "
                       "\"Vsego\" INTEGER, \"prodali\" INTEGER, \"Cena\" REAL, \"Ostalos\" INTEGER);"
                       "INSERT INTO zakaz SELECT * FROM source.zakaz ORDER BY \"№\";"
                       "CREATE UNIQUE INDEX byNumber ON zakaz (\"№\"); COMMIT; DETACH source;")
            .arg(QString(source).replace(u'\'', QLatin1String("''")))
            .toUtf8();
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK || !QFile::rename(partial, path))
        throw std::runtime_error("cannot make the indexed stock database: " + error);
    return path;
}

void useIndexedStockAlias(int rows)
{
    const QString database = indexedStockDatabase(rows);
    engine::Session::closeAllSessions();
    qputenv("LEDGER_ENGINE_CONFIG", QFile::encodeName(QFileInfo(database).absolutePath() +
                                                      QStringLiteral("/engine-indexed-%1.ini").arg(rows)));
    engine::Configuration::writeAlias(QStringLiteral("Zakaz"), database);
}

void BM_IndexedTableOpenFirstScreen(benchmark::State &state)
{
    useIndexedStockAlias(int(state.range(0)));
    openFirstScreen(state);
}

void BM_IndexedTableJumpMiddle(benchmark::State &state)
{
    useIndexedStockAlias(int(state.range(0)));
    jumpMiddle(state);
}

void runSearch(benchmark::State &state, const QString &pattern)
{
    bench::useStockAlias(int(state.range(0)));
    TComponent owner(nullptr);
    auto *query = new TQuery(&owner);
    query->SetName("Query1");
    query->SetDatabaseName("Zakaz");
    query->SetRequestLive(true);
    query->SQL()->Add(bench::kSearchStatement);
    query->ParamByName("p")->SetAsString(pattern);
    double held = 0;
    double peak = 0;
    sqlite3_int64 enginePeak = 0;
    qint64 found = 0;
    for (auto _ : state) {
        const std::size_t before = bench::heapInUse();
        sqlite3_int64 current = 0, highWater = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highWater, 1);
        const sqlite3_int64 engineBefore = current;
        query->Open();
        // The sorter holds every match once the first row is out: the peak lies
        // between the open and the last row, so it is sampled along the way.
        std::size_t most = bench::heapInUse();
        TField *name = query->FieldByName("Name");
        found = 0;
        for (; !query->Eof(); query->Next()) {
            benchmark::DoNotOptimize(name->AsString());
            if (++found % 4096 == 0)
                most = std::max(most, bench::heapInUse());
        }
        held = double(bench::heapInUse()) - double(before);
        peak = double(std::max(most, bench::heapInUse())) - double(before);
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highWater, 0);
        enginePeak = highWater - engineBefore;
        query->Close();
    }
    state.counters["rows_found"] = double(found);
    state.counters["heap_bytes"] = held;
    state.counters["peak_heap_bytes"] = peak;
    state.counters["engine_peak_bytes"] = double(enginePeak);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_QuerySearchPrefix(benchmark::State &state)
{
    runSearch(state, bench::kPrefixPattern);
}

void BM_QuerySearchSubstring(benchmark::State &state)
{
    runSearch(state, bench::kSubstringPattern);
}

} // namespace

BENCHMARK(BM_TableOpenFirstScreen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableColdOpen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableJumpMiddle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TablePostEdit)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexedTableOpenFirstScreen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexedTableJumpMiddle)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuerySearchPrefix)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuerySearchSubstring)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
