// The paging of a report onto page records.
#include "platform/report/QRGenerator.h"

#include "platform/report/QRCtrls.h"
#include "platform/report/QRPageStore.h"
#include "platform/report/QRTesting.h"
#include "platform/report/QuickRpt.h"

#include <QCoreApplication>

namespace {

// Notices the dataset being closed or reopened while rows are being read (a
// command run from the messages let through between rows may do it).
class DataSetWatch : public TDataLink {
  public:
    // Raised on any opening or closing of the dataset; run() lowers it at the start of each pass
    // and looks at it between rows.
    bool changed = false;
    void ActiveChanged() override { changed = true; }
};

// A text's own FontSize wins over its font's height, which is taken as pixels at 96 per inch: a
// Height of -12 gives 12 * 72 / 96 = 9 points. With both at zero the spec keeps its default of 10
// points.
QRFontSpec fontOf(const TQuickRep &report, const TQRCustomLabel &text)
{
    const TFont &font = text.ParentFont() ? report.Font() : text.Font();
    QRFontSpec spec;
    spec.family = font.Name;
    spec.style = font.Style;
    if (text.FontSize() > 0)
        spec.pointSize = text.FontSize();
    else if (font.Height != 0)
        spec.pointSize = qAbs(font.Height) * 72.0 / 96.0;
    return spec;
}

// QColor::rgb() sets the alpha to 255, so every colour on a page is opaque.
QRgb rgbOf(TColor color)
{
    return ColorToQColor(color).rgb();
}

} // namespace

QDateTime QRNow()
{
    if (const auto &clock = qr_hooks::clock())
        return clock();
    return QDateTime::currentDateTime();
}

QRGenerator::QRGenerator(TQuickRep &report) : m_report(report) {}

// The moment is taken in UTC and shifted by m_localClock, which spares a zone lookup on each page;
// a clock set through the hook bypasses both.
QDateTime QRGenerator::readClock()
{
    if (const auto &clock = qr_hooks::clock())
        return clock();
    return m_localClock.localAt(QDateTime::currentDateTimeUtc());
}

// The returned reference stays good while other texts are added, since unordered_map does not move
// its elements. The measure cache is kept as an index because m_measures is a vector and may move
// its elements as it grows.
const QRGenerator::TextLook &QRGenerator::lookOf(TQRCustomLabel *text)
{
    auto found = m_looks.find(text);
    if (found != m_looks.end())
        return found->second;
    TextLook look;
    look.font = fontOf(m_report, *text);
    look.measures = -1;
    for (size_t i = 0; i < m_measures.size() && look.measures < 0; ++i)
        if (m_measures[i].first == look.font)
            look.measures = int(i);
    if (look.measures < 0) {
        m_measures.push_back({look.font, {}});
        look.measures = int(m_measures.size()) - 1;
    }
    // For other kinds of text fixedWidth stays -1, which sends printText to widthOf for each
    // value.
    if (auto *label = dynamic_cast<TQRLabel *>(text))
        look.fixedWidth = QRTextWidth(look.font, label->Caption());
    return m_looks.emplace(text, look).first->second;
}

double QRGenerator::widthOf(const TextLook &look, const QString &value)
{
    QHash<QString, double> &cache = m_measures[size_t(look.measures)].second;
    const auto found = cache.constFind(value);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() > 4096)
        cache.clear(); // names rarely repeat; keep the cache to what does
    const double width = QRTextWidth(look.font, value);
    cache.insert(value, width);
    return width;
}

QRGenerator::Result QRGenerator::run(QRPageSink &sink, const std::function<bool()> &cancelled,
                                     bool letMessagesThrough)
{
    m_sink = &sink;
    m_sinkStopped = false;
    m_looks.clear(); // the layout may have changed since the last run
    // Goes together with m_looks, whose entries hold indexes into it.
    m_measures.clear();
    m_localClock = QRLocalClock(); // the zone as this run begins
    TDataSet *dataSet = m_report.DataSet();
    if (dataSet && !dataSet->Active())
        dataSet->Open();

    // Declared before the watch, so it is destroyed after the link that refers to it.
    TDataSource source(nullptr);
    DataSetWatch watch;
    if (dataSet) {
        source.SetDataSet(dataSet);
        watch.SetDataSource(&source);
    }
    TQRBand *title = m_report.bandOfType(rbTitle);
    TQRBand *detail = m_report.bandOfType(rbDetail);
    TQRBand *footer = m_report.bandOfType(rbPageFooter);
    // The footer's room is kept free on every page, even on a last page that prints no footer. A
    // sheet of 2970 with a bottom margin of 100 and a footer of 80 gives 2790.
    m_footerTop =
        m_report.sheetLength() - m_report.Page().BottomMargin - (footer ? footer->Size().Height : 0);

    // Each pass is one attempt at the whole report; only a restart after the dataset was reopened
    // leads to another, with page numbers from 1 again.
    for (;;) {
        m_pageNumber = 0;
        watch.changed = false;
        const bool hasRows = dataSet && dataSet->Active() && !dataSet->IsEmpty();
        // No page reaches the sink here, yet the result is Finished.
        if (!hasRows && !m_report.PrintIfEmpty())
            return Finished;
        startPage();
        if (title)
            placeBand(title, false);
        // An empty dataset, or none at all, still gives one page, its detail band printed once
        // with emptyRow set.
        if (!hasRows) {
            if (detail)
                placeBand(detail, true);
            endPage(true);
            return m_sinkStopped ? Cancelled : Finished;
        }
        dataSet->First();
        bool restarted = false;
        while (!m_sinkStopped) {
            // Handlers run here may close or reopen the dataset or ask to cancel, so both checks
            // come after this and before the row is touched.
            if (letMessagesThrough)
                QCoreApplication::processEvents();
            // The page in progress is dropped; those already handed to the sink stay there.
            if (cancelled && cancelled())
                return Cancelled;
            if (watch.changed) {
                // Reopened under us: start over with the new rows when the sink can.
                if (dataSet->Active() && sink.restart()) {
                    restarted = true;
                    break;
                }
                if (!dataSet->Active())
                    break; // closed under us: the rows read so far are the report
                return Cancelled;
            }
            if (dataSet->Eof())
                break;
            if (detail)
                placeBand(detail, false);
            dataSet->Next();
        }
        if (restarted)
            continue;
        // placeBand has no result of its own, so a refusal by the sink in the middle of a row
        // shows up here.
        if (m_sinkStopped)
            return Cancelled;
        endPage(true);
        return m_sinkStopped ? Cancelled : Finished;
    }
}

void QRGenerator::startPage()
{
    // A fresh record also empties the font list, so font indexes hold within one page only.
    m_page = QRPageRecord();
    m_page.paperWidth = m_report.sheetWidth();
    m_page.paperLength = m_report.sheetLength();
    ++m_pageNumber;
    // Read before the header prints, so all bands and texts of the page show the same moment.
    m_pageMoment = readClock();
    m_y = m_report.Page().TopMargin;
    TQRBand *header = m_report.bandOfType(rbPageHeader);
    if (header && (m_pageNumber > 1 || (m_report.Options() & FirstPageHeader))) {
        printBand(header, m_y, false);
        m_y += header->Size().Height;
    }
}

bool QRGenerator::endPage(bool last)
{
    TQRBand *footer = m_report.bandOfType(rbPageFooter);
    if (footer && (!last || (m_report.Options() & LastPageFooter)))
        printBand(footer, m_footerTop, false);
    QRPrintContext context;
    context.now = m_pageMoment;
    context.pageNumber = m_pageNumber;
    // These are placed from the sheet's corner, not from the margins, and lie over the bands
    // because they are drawn last.
    for (TQRCustomLabel *text : m_report.texts())
        printText(text, 0, 0, context);
    if (!m_sink->pageDone(m_page))
        m_sinkStopped = true;
    return !m_sinkStopped;
}

void QRGenerator::placeBand(TQRBand *band, bool emptyRow)
{
    // With the footer at 2790 and m_y at 2700 there is room for 90: a band of 90 stays, one of 100
    // moves to the next page. The test against the top margin keeps a page with nothing on it from
    // being ended. At most one break is made, so a band taller than a whole page still prints.
    const double height = band->Size().Height;
    // The fit rule: the band must fit in the room left above the page footer.
    if (m_footerTop - m_y < height && m_y > m_report.Page().TopMargin) {
        // The band is not printed once the sink has refused the page; the row loop in run() then
        // ends on m_sinkStopped.
        if (!endPage(false))
            return;
        startPage();
    }
    printBand(band, m_y, emptyRow);
    m_y += height;
}

// The order matters: the background first, then the texts with their opaque boxes, and the frame
// last so that no box covers its lines.
void QRGenerator::printBand(TQRBand *band, double top, bool emptyRow)
{
    const double left = m_report.Page().LeftMargin;
    const QRectF bandRect(left, top, band->Size().Width, band->Size().Height);
    if (!band->Transparent())
        m_page.addFill(bandRect, rgbOf(band->Color()));
    QRPrintContext context;
    context.now = m_pageMoment;
    context.pageNumber = m_pageNumber;
    context.emptyRow = emptyRow;
    for (TQRCustomLabel *text : band->texts())
        printText(text, left, top, context);
    const TQRFrame &frame = band->Frame();
    if (frame.Drawn()) {
        quint8 sides = 0;
        if (frame.DrawTop)
            sides |= QRPageRecord::Top;
        if (frame.DrawBottom)
            sides |= QRPageRecord::Bottom;
        if (frame.DrawLeft)
            sides |= QRPageRecord::Left;
        if (frame.DrawRight)
            sides |= QRPageRecord::Right;
        // The frame's width is in points: 1 point becomes 254 / 72, about 3.5 tenths of a
        // millimetre.
        m_page.addFrame(bandRect, sides, float(frame.Width * QRTenthsPerPoint), rgbOf(frame.Color));
    }
}

// One text on its opaque box as wide as the text (AutoSize), placed from `x0`, `y0`.
void QRGenerator::printText(TQRCustomLabel *text, double x0, double y0, const QRPrintContext &context)
{
    const TQRSize &size = text->Size();
    const QString value = text->printText(context);
    const TextLook &look = lookOf(text);
    const QRFontSpec &font = look.font;
    const double width = !text->AutoSize()      ? size.Width
                         : look.fixedWidth >= 0 ? look.fixedWidth
                                                : widthOf(look, value);
    // The box shrinks to the text but keeps its right edge: Left 100, Width 300 and a text 120
    // wide start at 100 + 300 - 120 = 280.
    double x = x0 + size.Left;
    if (text->AutoSize() && text->Alignment() == taRightJustify)
        x += size.Width - width;
    const QRectF box(x, y0 + size.Top, width, size.Height);
    // An empty value with AutoSize has no width and leaves no box; without AutoSize the full box
    // is filled even when there is no text.
    if (!text->Transparent() && width > 0)
        m_page.addFill(box, rgbOf(text->Color()));
    if (!value.isEmpty()) {
        const TColor color = text->ParentFont() ? m_report.Font().Color : text->Font().Color;
        m_page.addText(box, quint16(m_page.fontIndex(font)), rgbOf(color), value);
    }
}

QRStoreSink::QRStoreSink(QRPageStore &store, std::function<void(int)> pageAdded)
    : m_store(store), m_pageAdded(std::move(pageAdded))
{
}

bool QRStoreSink::pageDone(QRPageRecord &page)
{
    // The store gets the serialised bytes, so the generator is free to reuse its record for the
    // next page.
    m_store.append(page.serialize());
    if (m_pageAdded)
        m_pageAdded(m_store.count());
    return true;
}

bool QRStoreSink::restart()
{
    m_store.clear();
    if (m_pageAdded)
        m_pageAdded(0);
    return true;
}
