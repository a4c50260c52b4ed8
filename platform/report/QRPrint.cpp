// Printing a report: the report's printer, the printer set-up, and generating
// the report again straight to the printer under the "Printing progress" window.
#include "platform/report/QRGenerator.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrintJobs.h"
#include "platform/report/QRTesting.h"
#include "platform/report/QuickRpt.h"

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ModalOwner.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Shows which page is being printed; Cancel (or closing it) stops the printing.
class PrintProgressWindow : public QDialog {
  public:
    explicit PrintProgressWindow(QWidget *parent) : QDialog(parent)
    {
        setWindowTitle("Printing progress");
        setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(this);
        m_label = new QLabel("Printing page 1", this);
        layout->addWidget(m_label);
        auto *cancel = new QPushButton("Cancel", this);
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(this, &QDialog::rejected, this, [this] { m_cancelled = true; });
        // The layout alone makes the window narrower than its caption, which a
        // window manager then cuts; leave room for the caption in a bold title
        // font and for the title bar's icon and buttons.
        QFont titleFont = font();
        titleFont.setBold(true);
        const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle());
        setMinimumWidth(qMax(sizeHint().width(), captionWidth + TitleBarRoom));
    }
    static constexpr int TitleBarRoom = 112; // icon, minimise, maximise and close boxes, margins
    void setPage(int page) { m_label->setText(QString("Printing page %1").arg(page)); }
    bool cancelled() const { return m_cancelled; }

  private:
    QLabel *m_label;
    bool m_cancelled = false;
};

class PrinterSink : public QRPageSink {
  public:
    PrinterSink(QPrinter &printer, QPainter &painter, PrintProgressWindow &progress)
        : m_printer(printer), m_painter(painter), m_progress(progress)
    {
        if (printer.printRange() == QPrinter::PageRange) {
            m_from = qMax(1, printer.fromPage());
            m_to = printer.toPage();
        }
    }
    bool pageDone(QRPageRecord &page) override
    {
        ++m_page;
        if (m_page >= m_from && (m_to == 0 || m_page <= m_to)) {
            if (m_printed > 0 && !m_printer.newPage())
                return false;
            page.replay(m_painter, m_printer.resolution() / 254.0);
            ++m_printed;
        }
        m_progress.setPage(m_page);
        if (const auto &hook = qr_hooks::pageHandler())
            hook(&m_progress, m_page);
        return !m_progress.cancelled() && (m_to == 0 || m_page < m_to);
    }
    void nextCopy() { m_page = 0; }
    bool pastRange() const { return m_to != 0 && m_page >= m_to; }

  private:
    QPrinter &m_printer;
    QPainter &m_painter;
    PrintProgressWindow &m_progress;
    int m_from = 1, m_to = 0;
    int m_page = 0;
    int m_printed = 0;
};

QString defaultPdfFileName(const String &reportTitle)
{
    QString name = reportTitle.trimmed();
    name.replace(QRegularExpression(R"([/\\:*?"<>|])"), "_");
    if (name.isEmpty())
        name = "report";
    return QDir(QDir::homePath()).filePath(name + ".pdf");
}

bool usable(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

} // namespace

QPrinter &TQuickRep::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // With no printer installed the only way out is a PDF file, which the
        // set-up dialog then offers.
        if (QPrinterInfo::availablePrinters().isEmpty())
            m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setPageSize(QPageSize(m_page.PaperSize == Letter ? QPageSize::Letter : QPageSize::A4));
        m_printer->setPageOrientation(m_page.Orientation == poLandscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
        m_printer->setCopyCount(qMax(1, m_printerSettings.Copies));
        if (m_printerSettings.FirstPage > 0 || m_printerSettings.LastPage > 0) {
            m_printer->setPrintRange(QPrinter::PageRange);
            m_printer->setFromTo(qMax(1, m_printerSettings.FirstPage), m_printerSettings.LastPage);
        }
    }
    return *m_printer;
}

void TQuickRep::keepPrinterChoice(const QPrinter &chosen)
{
    m_page.Orientation =
        chosen.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    m_printerSettings.Copies = chosen.copyCount();
    if (chosen.printRange() == QPrinter::PageRange) {
        m_printerSettings.FirstPage = chosen.fromPage();
        m_printerSettings.LastPage = chosen.toPage();
    } else {
        m_printerSettings.FirstPage = 0;
        m_printerSettings.LastPage = 0;
    }
}

bool TQuickRep::PrinterSetup()
{
    // Printing to a file with no name yet: the dialog would offer the home folder
    // itself, which cannot be written; offer a file in it instead. Cancelling
    // leaves the printer without a file, so Print asks again.
    const bool suggestFile =
        printer().outputFormat() == QPrinter::PdfFormat && printer().outputFileName().isEmpty();
    if (suggestFile)
        printer().setOutputFileName(defaultPdfFileName(m_reportTitle));
    QPrintDialog dialog(&printer(), m_preview);
    dialog.setWindowTitle("Printer setup");
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    if (m_preview && m_preview->pageCount() > 0)
        dialog.setMinMax(1, m_preview->pageCount());
    if (ExecDialog(dialog) != QDialog::Accepted) {
        if (suggestFile) {
            printer().setOutputFileName(QString());
            printer().setOutputFormat(QPrinter::PdfFormat); // clearing the name turned it off
        }
        return false;
    }
    keepPrinterChoice(printer());
    return true;
}

void TQuickRep::Print()
{
    if (m_busy && !m_preview)
        return; // being generated
    if (!usable(printer()) && !PrinterSetup())
        return;
    struct Reset {
        bool &busy;
        bool value;
        ~Reset() { busy = value; }
    } reset{m_busy, m_busy};
    m_busy = true;
    printTo(printer(), m_preview);
}

bool TQuickRep::printTo(QPrinter &target, QWidget *parent)
{
    // Owned by the preview it prints from (else by whichever window opened it), so
    // that it stays above that window.
    PrintProgressWindow progress(parent ? parent : ModalOwnerWindow());
    progress.show();
    target.setFullPage(true);
    target.setPageOrientation(m_page.Orientation == poLandscape ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
    target.setDocName(m_reportTitle);
    QPainter painter;
    if (!painter.begin(&target)) {
        if (target.outputFormat() == QPrinter::PdfFormat)
            throw Exception("Cannot create file \"" + QDir::toNativeSeparators(target.outputFileName()) +
                            "\"");
        throw Exception("The printer could not be started");
    }
    PrinterSink sink(target, painter, progress);
    // A printer that cannot make copies itself gets the report once per copy.
    const int copies = target.supportsMultipleCopies() ? 1 : qMax(1, target.copyCount());
    QRGenerator generator(*this);
    for (int copy = 0; copy < copies; ++copy) {
        sink.nextCopy();
        const QRGenerator::Result result = generator.run(
            sink, [&progress] { return progress.cancelled() || (Application && Application->Terminated()); },
            true);
        if (result == QRGenerator::Cancelled && !sink.pastRange()) {
            painter.end();
            target.abort();
            // A cancelled print to a file leaves no half-written file behind, and
            // one to a printer no job that prints the pages made so far.
            if (target.outputFormat() == QPrinter::PdfFormat) {
                if (!target.outputFileName().isEmpty())
                    QFile::remove(target.outputFileName());
            } else {
                CancelPrintJob(target.printerName(), target.docName());
            }
            return false;
        }
    }
    painter.end();
    return true;
}
