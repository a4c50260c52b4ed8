// The preview window and its page view.
#include "platform/report/QRPreview.h"

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/report/QRPageFile.h"
#include "platform/report/QRPageStore.h"
#include "platform/report/QRTesting.h"
#include "platform/report/QuickRpt.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Added on all four sides, so zoom() takes twice this from the viewport and updateView() adds it
// back to the view's size.
constexpr int SheetMargin = 12; // grey border around the sheet, in screen pixels
// While pages are being made the count and the paging buttons follow them at
// most this often: repainting the toolbar for every page costs more than making it.
constexpr qint64 RefreshInterval = 100; // ms

// Milliseconds on a steady clock; a test's report clock stands in for it.
qint64 refreshClock()
{
    // The hook is an empty function unless one was set, so it is tested before it is called. Its
    // readings count from 1970 and the timer's from its first use, so readings from the two must
    // not be mixed.
    if (const auto &clock = qr_hooks::clock())
        return clock().toMSecsSinceEpoch();
    static QElapsedTimer timer;
    // The timer starts at the first call, which therefore reads about 0.
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void showError(const QString &message)
{
    MessageBoxRequest request;
    request.caption = "Print Preview";
    request.text = message;
    request.icon = MessageIcon::Error;
    request.buttons = {"OK"};
    ShowMessageBox(request);
}

} // namespace

// Draws one page record on a white sheet at the window's zoom; only the page on
// screen is decoded.
class QRPageView : public QWidget {
  public:
    // The opaque attribute stops Qt from erasing the widget first, so paintEvent() has to cover
    // the whole rectangle itself.
    explicit QRPageView(QRPreviewWindow &window) : m_window(window) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void setPage(int page)
    {
        // The page is decoded once here and kept, so repaints and zoom changes do not go back to
        // the store. Page 0 or an unreadable page makes record() return null.
        m_valid = page > 0 && m_window.pageRecord(page, m_record);
        update();
    }
    const QRPageRecord *record() const { return m_valid ? &m_record : nullptr; }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        if (!m_valid)
            return;
        // Record sizes are in tenths of a millimetre, 254 to the inch. At 96 dpi and zoom 1 a
        // tenth is 0.378 pixels, so a sheet 2100 wide covers about 794 pixels.
        const double dotsPerTenth = m_window.zoom() * logicalDpiX() / 254.0;
        const QRectF sheet(SheetMargin, SheetMargin, m_record.paperWidth * dotsPerTenth,
                           m_record.paperLength * dotsPerTenth);
        painter.fillRect(sheet, Qt::white);
        // Nothing shows beyond the paper's edge, as nothing prints there.
        painter.setClipRect(sheet);
        // The clip is set before this shift because both use widget coordinates; from here on the
        // sheet's corner is the origin for replay().
        painter.translate(sheet.topLeft());
        m_record.replay(painter, dotsPerTenth);
    }

  private:
    QRPreviewWindow &m_window;
    QRPageRecord m_record;
    bool m_valid = false;
};

QRPreviewWindow::QRPreviewWindow(TQuickRep &report)
    : QWidget(nullptr), m_report(report), m_store(std::make_unique<QRPageStore>())
{
    setWindowTitle("Print Preview");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    addButton(bar, "Whole page", [this] { setZoomMode(WholePage); });
    addButton(bar, "Page width", [this] { setZoomMode(PageWidth); });
    addButton(bar, "100 %", [this] { setZoomMode(Actual); });
    bar->addSpacing(12);
    addButton(bar, "First page", [this] { firstPage(); });
    addButton(bar, "Previous page", [this] { priorPage(); });
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    addButton(bar, "Next page", [this] { nextPage(); });
    addButton(bar, "Last page", [this] { lastPage(); });
    bar->addSpacing(12);
    addButton(bar, "Printer setup", [this] { printerSetup(); });
    addButton(bar, "Print", [this] { print(); });
    bar->addSpacing(12);
    addButton(bar, "Save report", [this] { saveReport(); });
    addButton(bar, "Load report", [this] { loadReport(); });
    bar->addStretch(1);
    addButton(bar, "&Close", [this] { close(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QRPageView(*this);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    // The window opens maximised; where no window manager does that, it still
    // covers the screen instead of shrinking to its toolbar.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // Runs last because it looks every button up by its text and uses the result unchecked; a
    // button renamed above must be renamed in updateControls() too.
    updateControls();
}

QRPreviewWindow::~QRPreviewWindow() = default;

QPushButton *QRPreviewWindow::addButton(QHBoxLayout *bar, const QString &text, std::function<void()> action)
{
    auto *button = new QPushButton(text, this);
    // Without focus a clicked button does not take the keyboard away from the window's own key
    // handling.
    button->setFocusPolicy(Qt::NoFocus);
    // Caught here: an error must not unwind through Qt's signal code (undefined behaviour).
    connect(button, &QPushButton::clicked, this, [action] { InvokeEvent(action); });
    bar->addWidget(button);
    m_buttons.push_back(button);
    return button;
}

// Matches the exact text, the ampersand included: "&Close" is found, "Close" gives null.
QPushButton *QRPreviewWindow::button(const QString &text) const
{
    for (QPushButton *button : m_buttons)
        if (button->text() == text)
            return button;
    return nullptr;
}

int QRPreviewWindow::pageCount() const
{
    return m_store->count();
}

bool QRPreviewWindow::pageRecord(int page, QRPageRecord &record) const
{
    // Pages count from 1 here and from 0 in the store. Page 0 becomes index -1, for which the
    // store returns empty bytes, so the result is false.
    const QByteArray bytes = m_store->page(page - 1);
    return !bytes.isEmpty() && QRPageRecord::deserialize(bytes, record);
}

void QRPreviewWindow::showPage(int page)
{
    // Clamping lets the paging methods ask for one page too far: with 5 pages, 6 becomes 5 and 0
    // becomes 1. An empty store is handled apart, since 1 to 0 is no valid range.
    m_current = pageCount() == 0 ? 0 : qBound(1, page, pageCount());
    // The view gets its page before updateView(), which takes the sheet size from the view's
    // record.
    m_view->setPage(m_current);
    updateView();
    updateControls();
}

QString QRPreviewWindow::pageLabelText() const
{
    return QString("Page %1 of %2").arg(m_current).arg(pageCount());
}

QString QRPreviewWindow::shownPageLabel() const
{
    return m_pageLabel->text();
}

void QRPreviewWindow::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateView();
}

double QRPreviewWindow::zoom() const
{
    // With no readable page the report's own sheet size stands in, so the zoom is defined before
    // the first page arrives.
    const QRPageRecord *record = m_view ? m_view->record() : nullptr;
    const double width = record ? record->paperWidth : m_report.sheetWidth();
    const double length = record ? record->paperLength : m_report.sheetLength();
    const double perTenth = logicalDpiX() / 254.0;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * SheetMargin, 2 * SheetMargin);
    switch (m_zoomMode) {
    case Actual:
        return 1.0;
    case PageWidth:
        // The scroll bar's width is always taken off, so a tall sheet that needs the bar still
        // fits across. With 976 pixels of room, a 16 pixel bar and a 794 pixel sheet the factor is
        // 960 / 794, about 1.21. The floor of 0.05 keeps a tiny window from giving a zero or
        // negative zoom.
        return qMax(0.05,
                    (room.width() - m_scroll->verticalScrollBar()->sizeHint().width()) / (width * perTenth));
    case WholePage:
        // The smaller ratio wins, so both sides fit: 976 / 794 is 1.23 and 776 / 1123 is 0.69,
        // which gives 0.69.
        return qMax(0.05, qMin(room.width() / (width * perTenth), room.height() / (length * perTenth)));
    }
    return 1.0;
}

void QRPreviewWindow::updateView()
{
    const QRPageRecord *record = m_view->record();
    const double width = record ? record->paperWidth : m_report.sheetWidth();
    const double length = record ? record->paperLength : m_report.sheetLength();
    const double dots = zoom() * logicalDpiX() / 254.0;
    // Rounding down keeps a fitted sheet plus its borders within the viewport.
    m_view->resize(int(width * dots) + 2 * SheetMargin, int(length * dots) + 2 * SheetMargin);
    m_view->update();
}

void QRPreviewWindow::updateControls()
{
    m_pageLabel->setText(pageLabelText());
    const bool pages = pageCount() > 0;
    // Paging stays possible while pages are made or printed; commands that use the printer or save
    // or replace the store wait until both are over.
    const bool idle = !m_generating && !m_printing;
    button("First page")->setEnabled(pages && m_current > 1);
    button("Previous page")->setEnabled(pages && m_current > 1);
    button("Next page")->setEnabled(pages && m_current < pageCount());
    button("Last page")->setEnabled(pages && m_current < pageCount());
    button("Printer setup")->setEnabled(idle);
    button("Print")->setEnabled(idle && pages);
    button("Save report")->setEnabled(idle && pages);
    button("Load report")->setEnabled(idle);
}

void QRPreviewWindow::pagesCleared()
{
    m_store->clear();
    // Sets the current page to 0, which is how pageAdded() recognises the first page of the next
    // run.
    showPage(0);
}

bool QRPreviewWindow::refreshDue()
{
    const qint64 now = refreshClock();
    // With the last refresh at 5000, 5050 is too early and 5100 is due. A clock that has gone
    // back, say to 4000, also counts as due; otherwise the count would stand still until it caught
    // up.
    if (now - m_refreshedAt < RefreshInterval && now >= m_refreshedAt)
        return false;
    m_refreshedAt = now;
    return true;
}

void QRPreviewWindow::pageAdded()
{
    // The first page shows as soon as it is made; later ones only change the
    // count, which is painted at a bounded rate and once more when generation ends.
    if (m_current == 0) {
        showPage(1);
        // showPage() has just updated the controls, so the interval starts here.
        m_refreshedAt = refreshClock();
    } else if (refreshDue()) {
        updateControls();
    }
}

void QRPreviewWindow::setGenerating(bool generating)
{
    m_generating = generating;
    // When generation ends this paints the final count, which pageAdded() may have skipped.
    updateControls();
}

void QRPreviewWindow::printerSetup()
{
    m_report.PrinterSetup();
}

void QRPreviewWindow::print()
{
    m_printing = true;
    updateControls();
    // The destructor enables the buttons again on every way out, also when Print() raises an
    // exception.
    struct Reset {
        QRPreviewWindow *window;
        ~Reset()
        {
            window->m_printing = false;
            window->updateControls();
        }
    } reset{this};
    m_report.Print();
}

void QRPreviewWindow::saveToFile(const QString &fileName)
{
    QRSavePageFile(*m_store, fileName);
}

// Replacing the store destroys the old one, so a reference taken from pageStore() must not be kept
// across this call.
void QRPreviewWindow::loadFromFile(const QString &fileName)
{
    // The new pages replace the shown ones only once the whole file has checked out.
    m_store = QRLoadPageFile(fileName);
    m_current = 0;
    showPage(1);
}

void QRPreviewWindow::saveReport()
{
    QFileDialog dialog(this, "Save report");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({"Report pages (*.zrp)", "All files (*)"});
    // A name typed without an extension gets this one: "march" is saved as "march.zrp".
    dialog.setDefaultSuffix("zrp");
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        saveToFile(dialog.selectedFiles().first());
    } catch (const Exception &error) {
        showError(error.Message());
    }
}

void QRPreviewWindow::loadReport()
{
    QFileDialog dialog(this, "Load report");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Report pages (*.zrp)", "All files (*)"});
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // A refused file raises before the store is replaced, so the shown pages remain behind the
    // message.
    try {
        loadFromFile(dialog.selectedFiles().first());
    } catch (const Exception &error) {
        showError(error.Message());
    }
}

void QRPreviewWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_closed) {
        // Set before the callback, so a repeated close event, even one caused by the callback,
        // does not call it again.
        m_closed = true;
        if (onClosed)
            onClosed();
    }
}

void QRPreviewWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        priorPage();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void QRPreviewWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The two fitting modes depend on the viewport, so the sheet is measured again at each resize.
    updateView();
}
