// The standard preview window of a report: "Print Preview", maximised, not
// modal. It shows the pages of its page store one at a time (as they are being
// generated), zooms (whole page, page width, 100 %), pages through them, sets up
// the printer, prints (generating the report again straight to the printer),
// saves and loads page files, and closes with "&Close" or Esc.
#pragma once

#include "platform/report/QRPage.h"

#include <QWidget>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QPushButton;
class QRPageStore;
class QRPageView;
class TQuickRep;

class QRPreviewWindow : public QWidget {
  public:
    enum ZoomMode { WholePage, PageWidth, Actual };

    explicit QRPreviewWindow(TQuickRep &report);
    ~QRPreviewWindow() override;

    QRPageStore &pageStore() { return *m_store; }
    int pageCount() const;
    int currentPage() const { return m_current; } // 1-based; 0 while there is none
    void showPage(int page);
    void firstPage() { showPage(1); }
    void priorPage() { showPage(m_current - 1); }
    void nextPage() { showPage(m_current + 1); }
    void lastPage() { showPage(pageCount()); }
    QString pageLabelText() const;
    QString shownPageLabel() const; // the page label as painted now

    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);
    double zoom() const; // screen size factor of the page shown

    // The record of page `page` (1-based); false when it cannot be read.
    bool pageRecord(int page, QRPageRecord &record) const;

    // Generation feeds the window through these.
    void pagesCleared();
    void pageAdded();
    bool generating() const { return m_generating; }
    void setGenerating(bool generating);

    // Toolbar commands; errors are shown in a message box.
    void printerSetup();
    void print();
    void saveReport(); // asks for a file name through a file dialog
    void loadReport();
    // Without dialogs; raise with the message the user would read.
    void saveToFile(const QString &fileName);
    void loadFromFile(const QString &fileName);

    bool closed() const { return m_closed; }
    std::function<void()> onClosed; // after the window has been closed

    QPushButton *button(const QString &text) const; // a toolbar button by its text

  protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void updateControls();
    void updateView();
    bool refreshDue();
    QPushButton *addButton(QHBoxLayout *bar, const QString &text, std::function<void()> action);

    TQuickRep &m_report;
    std::unique_ptr<QRPageStore> m_store;
    QScrollArea *m_scroll = nullptr;
    QRPageView *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    std::vector<QPushButton *> m_buttons;
    ZoomMode m_zoomMode = WholePage;
    int m_current = 0;
    qint64 m_refreshedAt = 0; // when the controls last followed the page count, ms
    bool m_generating = false;
    bool m_printing = false;
    bool m_closed = false;
};
