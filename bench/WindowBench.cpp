// What the user waits for in the search window, at 10,000 to 1,000,000 items:
// the whole name search step (the four lines, the run step, the switch of the
// data source, the open, the first screen of rows, the reopen of the main
// table), each list likewise, and Last in query mode before and after one
// adjustment. The raw baselines are in RawSearchBench.cpp.
#include "BenchDataSets.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using bench::BenchTable;

std::unique_ptr<BenchTable> openWindow(benchmark::State &state)
{
    bench::useStockAlias(int(state.range(0)));
    auto window = std::make_unique<BenchTable>(true, true);
    window->table->Open();
    return window;
}

const QString &searchPattern()
{
    static const QString pattern = bench::kWindowPattern + "%"; // as the window appends it
    return pattern;
}

void BM_WindowSearchStep(benchmark::State &state)
{
    auto window = openWindow(state);
    for (auto _ : state) {
        state.PauseTiming();
        window->backToTable();
        state.ResumeTiming();
        window->runQuery(bench::kSearchCondition, &searchPattern());
        window->readScreen();
        window->reopenTable();
    }
}

void runList(benchmark::State &state, const char *condition)
{
    auto window = openWindow(state);
    for (auto _ : state) {
        state.PauseTiming();
        window->backToTable();
        state.ResumeTiming();
        window->reopenTable();
        window->runQuery(condition, nullptr);
        window->readScreen();
        window->reopenTable();
    }
}

void BM_WindowInStockList(benchmark::State &state)
{
    runList(state, bench::kInStockCondition);
}

void BM_WindowSoldOutList(benchmark::State &state)
{
    runList(state, bench::kSoldOutCondition);
}

// Last and its screen after a search whose first screen is shown; with
// `adjust`, one adjustment of the first row comes first (edit, post, the main
// table reopened), timed with it.
void runLast(benchmark::State &state, bool adjust)
{
    auto window = openWindow(state);
    for (auto _ : state) {
        state.PauseTiming();
        window->backToTable();
        window->runQuery(bench::kSearchCondition, &searchPattern());
        window->readScreen();
        state.ResumeTiming();
        if (adjust) {
            window->query->Edit();
            window->queryFields.vsego->SetAsInteger(window->queryFields.vsego->AsInteger() + 1);
            window->query->Post();
            window->reopenTable();
        }
        window->query->Last();
        window->readScreen();
    }
}

void BM_QueryLast(benchmark::State &state)
{
    runLast(state, false);
}

void BM_QueryLastAfterWrite(benchmark::State &state)
{
    runLast(state, true);
}

} // namespace

BENCHMARK(BM_WindowSearchStep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowInStockList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSoldOutList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryLast)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryLastAfterWrite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
