// Lays a report out page by page. The generator walks the report's dataset from
// its first row to its last, one detail band per row, and hands every finished
// page record to a sink: the page store of a preview, or a printer.
//
// Paging: each page starts at the top margin with the page header (on the first
// page too with FirstPageHeader); the title band follows on the first page only;
// before each band a new page starts when the room left above the page footer is
// less than the band's height; every page ends with the footer at the bottom
// (the last one only with LastPageFooter) and then the report's own texts.
#pragma once

#include "platform/report/QRLocalClock.h"
#include "platform/report/QRPage.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <unordered_map>
#include <vector>

class TQuickRep;
class TQRBand;
class TQRCustomLabel;
struct QRPrintContext;
class QRPageStore;

class QRPageSink {
  public:
    virtual ~QRPageSink() = default;
    // Takes a finished page; false stops the generation.
    virtual bool pageDone(QRPageRecord &page) = 0;
    // The dataset was reopened while pages were being made: drop the pages so far
    // and start again (true), or stop (false).
    virtual bool restart() { return false; }
};

class QRGenerator {
  public:
    enum Result { Finished, Cancelled };

    explicit QRGenerator(TQuickRep &report);

    // Before each row pending window messages are let through (when asked) and
    // `cancelled` is consulted. A closed dataset is opened first; an error there
    // propagates before any page is made.
    Result run(QRPageSink &sink, const std::function<bool()> &cancelled, bool letMessagesThrough);

  private:
    void startPage();
    bool endPage(bool last);
    void printBand(TQRBand *band, double top, bool emptyRow);
    void placeBand(TQRBand *band, bool emptyRow); // applies the fit rule first
    void printText(TQRCustomLabel *text, double x0, double y0, const QRPrintContext &context);
    QDateTime readClock();

    // What a text keeps between its printings in one run: its font, its width
    // when its text never changes (labels), and a measure cache shared by the
    // texts of the same font, since numbers and prices repeat from row to row.
    struct TextLook {
        QRFontSpec font;
        int measures = 0;       // index into m_measures
        double fixedWidth = -1; // labels: measured once
    };
    const TextLook &lookOf(TQRCustomLabel *text);
    double widthOf(const TextLook &look, const QString &value);

    TQuickRep &m_report;
    std::unordered_map<const TQRCustomLabel *, TextLook> m_looks;
    std::vector<std::pair<QRFontSpec, QHash<QString, double>>> m_measures;
    QDateTime m_pageMoment;    // read as the page header prints
    QRLocalClock m_localClock; // the time zone, read again only at its next change
    QRPageRecord m_page;
    double m_y = 0;
    int m_pageNumber = 0;
    double m_footerTop = 0;
    QRPageSink *m_sink = nullptr;
    bool m_sinkStopped = false;
};

// Pages into a page store, with a call after each page (0 pages: started over).
class QRStoreSink : public QRPageSink {
  public:
    explicit QRStoreSink(QRPageStore &store, std::function<void(int pages)> pageAdded = {});
    bool pageDone(QRPageRecord &page) override;
    bool restart() override;

  private:
    QRPageStore &m_store;
    std::function<void(int)> m_pageAdded;
};

// The current moment as the report reads it (a test may set the clock).
QDateTime QRNow();
