// The stock list report over N items: every page generated into the page store
// without the window (BM_ReportGenerate), and the same through the preview
// window as the print command opens it (BM_ReportPreview: messages let through
// before each row, the first page painted, the page count following). Counters: pages, heap held after the
// generation (heap_bytes) and the size of the temporary page file. The time per
// page and the heap should not grow with N: the store keeps 100,000 bytes in
// memory and one offset per later page.
#include "BenchSupport.h"

#include "platform/data/DB.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRGenerator.h"
#include "platform/report/QRPageStore.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRTesting.h"
#include "platform/report/QuickRpt.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

template <class Text> Text *addText(TComponent *owner, TQRBand *band, double left, double top)
{
    auto *text = new Text(owner);
    text->Size() = {left, top, 0, 44.98};
    band->addText(text);
    return text;
}

TQRBand *addBand(TQuickRep &report, TQRBandType type, bool framed)
{
    auto *band = new TQRBand(&report);
    band->SetBandType(type);
    band->Size() = {0, 0, 1899.71, 105.83};
    band->Frame().DrawTop = band->Frame().DrawBottom = band->Frame().DrawLeft = band->Frame().DrawRight =
        framed;
    report.addBand(band);
    return band;
}

// The stock list's layout, built in code: header with the date, framed titles
// and detail lines, footer with two labels.
void buildStockList(TQuickRep &report, TQuery &query)
{
    report.SetDataSet(&query);
    report.SetOptions(FirstPageHeader | LastPageFooter);
    report.Page().TopMargin = report.Page().BottomMargin = report.Page().LeftMargin =
        report.Page().RightMargin = 100;
    addText<TQRSysData>(&report, addBand(report, rbPageHeader, false), 952.5, 0)->SetData(qrsDateTime);
    TQRBand *title = addBand(report, rbTitle, true);
    const double columns[] = {84.67, 190.5, 1185.33, 1397.0, 1651.0};
    const char *captions[] = {"№", "Наименование", "Всего", "Продали", "Цена"};
    const char *fields[] = {"№", "Name", "Vsego", "prodali", "Cena"};
    TQRBand *detail = addBand(report, rbDetail, true);
    for (int i = 0; i < 5; ++i) {
        addText<TQRLabel>(&report, title, columns[i], 42.33)->SetCaption(QString::fromUtf8(captions[i]));
        auto *text = addText<TQRDBText>(&report, detail, columns[i], 42.33);
        text->SetDataSet(&query);
        text->SetDataField(QString::fromUtf8(fields[i]));
    }
    TQRBand *footer = addBand(report, rbPageFooter, false);
    addText<TQRLabel>(&report, footer, 804.33, 0)->SetCaption("Зорвел 0.1");
    addText<TQRLabel>(&report, footer, 698.5, 42.33)->SetCaption("Программист:Вастор Трелин");
}

// The stock list over the report query on a table of `items` rows.
struct StockListReport {
    explicit StockListReport(int items)
    {
        bench::useStockAlias(items);
        query.SetName("Query1");
        query.SetDatabaseName("Zakaz");
        query.SQL()->Assign({QString::fromUtf8("SELECT №, Name, Vsego, prodali, Ostalos,Cena"),
                             "FROM zakaz Zakaz", QString::fromUtf8("ORDER BY №")});
        buildStockList(report, query);
    }
    TQuickRep report{nullptr};
    TQuery query{nullptr};
};

void BM_ReportGenerate(benchmark::State &state)
{
    StockListReport stockList(int(state.range(0)));
    TQuickRep &report = stockList.report;
    TQuery &query = stockList.query;
    int pages = 0;
    std::size_t heap = 0;
    sqlite3_int64 engineCache = 0;
    qint64 fileBytes = 0;
    for (auto _ : state) {
        query.Close();
        const std::size_t before = bench::heapInUse();
        const sqlite3_int64 engineBefore = sqlite3_memory_used();
        {
            QRPageStore store;
            QRStoreSink sink(store);
            QRGenerator(report).run(sink, {}, true);
            pages = store.count();
            // SQLite's page cache fills up to its fixed cache_size as a larger file
            // is read; it is the engine's bounded cache, counted apart from the heap
            // the report itself holds.
            engineCache = sqlite3_memory_used() - engineBefore;
            const std::size_t grown = bench::heapInUse() > before ? bench::heapInUse() - before : 0;
            heap = grown > std::size_t(std::max<sqlite3_int64>(engineCache, 0))
                       ? grown - std::size_t(engineCache)
                       : 0;
            fileBytes = store.tempFileBytes();
        }
    }
    state.counters["pages"] = pages;
    state.counters["heap_bytes"] = double(heap);
    state.counters["engine_cache_bytes"] = double(engineCache);
    state.counters["temp_file_bytes"] = double(fileBytes);
    state.counters["time_per_page"] =
        benchmark::Counter(double(pages) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The preview closes as soon as its pages are made; the wait that would follow
// is the user's, not the report's.
void BM_ReportPreview(benchmark::State &state)
{
    StockListReport stockList(int(state.range(0)));
    TQuickRep &report = stockList.report;
    TQuery &query = stockList.query;
    int pages = 0;
    testing_hooks::SetPreviewHandler([&pages](QRPreviewWindow &preview) {
        pages = preview.pageCount();
        preview.close();
    });
    for (auto _ : state) {
        query.Close();
        query.Open();
        report.Preview();
    }
    testing_hooks::SetPreviewHandler(nullptr);
    state.counters["pages"] = pages;
    state.counters["time_per_page"] =
        benchmark::Counter(double(pages) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_ReportGenerate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPreview)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
