// Printing from the preview: the printer set-up (a PDF file when no printer is
// installed) and the choice kept for later previews and prints, printing that
// generates the report again under the "Printing progress" window, and
// cancelling it.
#include "StockListFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QWindow>

namespace {

// Prints from the preview with no printer installed, so that output goes to PDF files under the
// run's temporary folder. A test sets a preview action and then calls printCommand(), which
// reopens the query and shows the preview; the action clicks the buttons there and has run by the
// time the call returns. Hooks answer the dialogs and message boxes and look at the progress
// window after a page. The settings live on the printer of Form4->QuickRep1, so a choice made in
// one preview holds for the next one in the same test.
class PrintingRun : public StockListRun {
  protected:
    void SetUp() override
    {
        StockListRun::SetUp();
        // With printers installed these cases run in the PrintingWithoutAPrinter
        // test, which shuts the print server out.
        if (!QPrinterInfo::availablePrinters().isEmpty()) {
            // In a run that is meant to have no printer, skipping would hide that the cases ran
            // nowhere, so a printer seen here is a failure.
            if (qEnvironmentVariableIsSet("ZORVEL_WITHOUT_PRINTER"))
                FAIL() << "the print server was not shut out: a printer is still seen";
            GTEST_SKIP() << "a printer is installed; PrintingWithoutAPrinter runs these cases without one";
        }
        m_oldHome = qgetenv("HOME");
        // The set-up dialog offers report.pdf in the home folder; pointing HOME at the temporary
        // folder gives the tests a known path and keeps the user's own folder out of it.
        qputenv("HOME", m_files.path().toUtf8());
        // Message boxes are recorded and answered with 0, so none waits for a user. The handler
        // holds this fixture, and the base TearDown removes it.
        testing_hooks::SetMessageBoxHandler([this](const MessageBoxRequest &request) {
            m_messages << request.text;
            return 0;
        });
    }
    void TearDown() override
    {
        // The base TearDown resets the other hooks but not this one. The handlers capture locals
        // of the test body by reference, and those are gone by now.
        testing_hooks::SetDialogHandler(nullptr);
        qputenv("HOME", m_oldHome);
        StockListRun::TearDown();
    }

    // Hidden widgets stay in Qt's top-level list until they are deleted, so only visible ones
    // count as still open.
    static QStringList visibleTopLevelTitles()
    {
        QStringList titles;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                titles << widget->windowTitle();
        return titles;
    }

    QByteArray m_oldHome;
    QStringList m_messages; // every message box shown
};

// The dialog hook stands in for exec(); showing the dialog first fills its
// fields from the printer as exec() would.
template <class T> T *child(QDialog &dialog, const char *name)
{
    if (!dialog.isVisible())
        dialog.show();
    T *found = dialog.findChild<T *>(name);
    // ASSERT_NE needs a function that returns nothing, so a missing child is reported by its name
    // here and null goes back to the caller.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST_F(PrintingRun, PrintWithoutAPrinterOffersAPdfFileAndPrintsToIt)
{
    // The first page takes 23 items, so 30 items need two pages and item 30 is on the second.
    startWithItems(30);
    int dialogs = 0;
    QString offered;
    testing_hooks::SetDialogHandler([&](QDialog &dialog) {
        ++dialogs;
        EXPECT_EQ(dialog.windowTitle(), "Printer setup");
        auto *printers = child<QComboBox>(dialog, "printers");
        EXPECT_TRUE(printers->currentText().contains("PDF")) << printers->currentText().toStdString();
        offered = child<QLineEdit>(dialog, "filename")->text();
        dialog.accept(); // the user takes what is offered
        // accept() has set the result to Accepted, and the hook returns it just as exec() would.
        return dialog.result();
    });
    modal_test::SetPreviewAction([](QRPreviewWindow &preview) {
        preview.button("Print")->click();
        preview.close();
    });
    printCommand();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(offered, m_files.filePath("report.pdf"));
    const QStringList pages = pdfPages(offered);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains("Деталь 000030"));
}

TEST_F(PrintingRun, CancelledSetUpLeavesNoFileAndAsksAgain)
{
    startWithItems(3);
    QStringList offered;
    testing_hooks::SetDialogHandler([&](QDialog &dialog) {
        // One entry is added for each time the dialog appears, so the list records both how often
        // it asked and what it offered.
        offered << child<QLineEdit>(dialog, "filename")->text();
        return int(QDialog::Rejected);
    });
    modal_test::SetPreviewAction([](QRPreviewWindow &preview) {
        preview.button("Printer setup")->click();
        preview.button("Print")->click(); // still no file: asks, and is cancelled again
        preview.close();
    });
    printCommand();
    // Two equal entries: cancelling the set-up neither stores a file name, which would have kept
    // Print from asking, nor changes the name offered next.
    EXPECT_EQ(offered, QStringList({m_files.filePath("report.pdf"), m_files.filePath("report.pdf")}));
    EXPECT_FALSE(QFile::exists(m_files.filePath("report.pdf")));
}

TEST_F(PrintingRun, SetUpChoiceStaysForLaterPreviewsAndPrints)
{
    startWithItems(60); // three portrait pages
    const QString chosen = m_files.filePath("chosen.pdf");
    testing_hooks::SetDialogHandler([&](QDialog &dialog) {
        child<QLineEdit>(dialog, "filename")->setText(chosen);
        child<QSpinBox>(dialog, "copies")->setValue(2);
        child<QRadioButton>(dialog, "printRange")->setChecked(true);
        child<QSpinBox>(dialog, "from")->setValue(1);
        child<QSpinBox>(dialog, "to")->setValue(1);
        // The orientation is set in the dialog's page properties, on the printer.
        static_cast<QPrintDialog &>(dialog).printer()->setPageOrientation(QPageLayout::Landscape);
        dialog.accept();
        return dialog.result();
    });
    modal_test::SetPreviewAction([](QRPreviewWindow &preview) {
        // Still the portrait layout, 23 + 24 + 13 items, since the set-up comes after this check.
        EXPECT_EQ(preview.pageCount(), 3);
        preview.button("Printer setup")->click();
        preview.close();
    });
    printCommand();
    TQuickRep &report = *Form4->QuickRep1;
    // The choices made in the dialog are read back through the report's own settings, after the
    // preview that made them has closed.
    EXPECT_EQ(report.PrinterSettings().Copies, 2);
    EXPECT_EQ(report.PrinterSettings().FirstPage, 1);
    EXPECT_EQ(report.PrinterSettings().LastPage, 1);
    EXPECT_EQ(report.Page().Orientation, poLandscape);
    EXPECT_FALSE(QFile::exists(chosen)); // set up only, nothing printed

    // The next stock list is laid out and printed with that choice, without asking.
    testing_hooks::SetDialogHandler([](QDialog &dialog) {
        ADD_FAILURE() << "asked again: " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    modal_test::SetPreviewAction([](QRPreviewWindow &preview) {
        QRPageRecord first;
        ASSERT_TRUE(preview.pageRecord(1, first));
        // Tenths of a millimetre: 2970 by 2100 is A4 turned on its side, so the new orientation
        // reached the layout and not just the printer.
        EXPECT_EQ(first.paperWidth, 2970); // landscape sheet
        EXPECT_EQ(first.paperLength, 2100);
        preview.button("Print")->click();
        preview.close();
    });
    printCommand();
    const QStringList pages = pdfPages(chosen);
    // The range 1 to 1 gives one page and two copies double it. Had the range been lost, the file
    // would hold more.
    ASSERT_EQ(pages.size(), 2); // page 1 only, twice
    // The column titles print on the first page only, so finding them on both sheets shows that
    // each is a copy of page 1.
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains("Деталь 000001"));
        EXPECT_TRUE(page.contains("Наименование"));
    }
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {chosen});
    ASSERT_TRUE(pdfinfo.waitForFinished(60000));
    // Points are 1/72 inch: 297 mm / 25.4 x 72 is about 842, and 210 mm gives about 595.
    EXPECT_TRUE(QString::fromUtf8(pdfinfo.readAllStandardOutput()).contains("842 x 595 pts")); // A4 landscape
}

TEST_F(PrintingRun, PrintGeneratesAgainFromTheQueryUnderTheProgressWindow)
{
    startWithItems(100);           // five pages
    const int cases[] = {0, 2, 1}; // the page at which Cancel is clicked; 0: never
    for (const int cancelAtPage : cases) {
        SCOPED_TRACE(cancelAtPage);
        // Each case has a file of its own; otherwise the file from the full print would still be
        // there when the cancelled ones check that none exists.
        const QString pdf = m_files.filePath(QString("print%1.pdf").arg(cancelAtPage));
        std::vector<int> progressPages;
        QStringList messages;
        testing_hooks::SetMessageBoxHandler([&](const MessageBoxRequest &request) {
            messages << request.text;
            return 0;
        });
        modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
            // With the file named beforehand, Print has no need to open the set-up dialog.
            Form4->QuickRep1->printer().setOutputFileName(pdf);
            // The preview keeps its pages; the printed list is read from the query again.
            m_db.exec("UPDATE zakaz SET Name = 'Шайба новая' WHERE \"№\" = 1");
            // The preview was laid out before the update, so after reopening the query the old
            // name can come only from the preview's kept pages and the new one only from a fresh
            // read.
            DataModule5->Query1->SetActive(false);
            DataModule5->Query1->SetActive(true);
            testing_hooks::SetReportPageHandler([&](QWidget *window, int pages) {
                EXPECT_EQ(window->windowTitle(), "Printing progress");
                EXPECT_TRUE(window->isVisible());
                progressPages.push_back(pages);
                if (pages == cancelAtPage) {
                    QPushButton *cancel = window->findChild<QPushButton *>();
                    ASSERT_NE(cancel, nullptr);
                    EXPECT_EQ(cancel->text(), "Cancel");
                    // click() runs the button's handlers before it returns, so the cancel is known
                    // before the next page is begun.
                    cancel->click();
                }
            });
            preview.button("Print")->click();
            // The handler refers to locals of this loop pass, so it is removed as soon as the
            // print is over.
            testing_hooks::SetReportPageHandler(nullptr);
            // Whether the print was finished or cancelled, the preview stays open with its old
            // pages and can print again.
            EXPECT_FALSE(preview.closed());
            EXPECT_EQ(preview.pageCount(), 5);
            QRPageRecord first;
            ASSERT_TRUE(preview.pageRecord(1, first));
            EXPECT_TRUE(first.texts().contains("Деталь 000001"));
            EXPECT_TRUE(preview.button("Print")->isEnabled());
            preview.close();
        });
        printCommand();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_FALSE(visibleTopLevelTitles().contains("Printing progress"));
        // The hook runs once for each page with the count so far. A cancel at page 2 gives the
        // calls 1 and 2 and no third; a full print gives 1 to 5.
        const int expected = cancelAtPage == 0 ? 5 : cancelAtPage;
        ASSERT_EQ(int(progressPages.size()), expected);
        EXPECT_EQ(progressPages.back(), expected);
        // A cancelled print leaves no half-written file.
        EXPECT_EQ(QFile::exists(pdf), cancelAtPage == 0);
        // pdfPages() returns an empty list for a missing file, so the call also suits the
        // cancelled cases.
        const QStringList pages = pdfPages(pdf);
        if (cancelAtPage == 0) {
            ASSERT_EQ(pages.size(), 5);
            EXPECT_TRUE(pages[0].contains("Шайба новая"));
            // Four pages hold 23 + 3 x 24 = 95 items, which leaves items 96 to 100 for the fifth.
            EXPECT_TRUE(pages[4].contains("Деталь 000100"));
        }
        // The table serves all the cases, and the next preview must again start with the old name
        // for its check of page 1 to hold.
        m_db.exec("UPDATE zakaz SET Name = 'Деталь 000001' WHERE \"№\" = 1");
    }
}

TEST_F(PrintingRun, ProgressWindowBelongsToThePreviewAndShowsItsWholeCaption)
{
    startWithItems(30);
    const QString pdf = m_files.filePath("progress.pdf");
    // The checks sit inside the hook; without this flag the test would pass even if the hook never
    // ran.
    bool seen = false;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        Form4->QuickRep1->printer().setOutputFileName(pdf);
        testing_hooks::SetReportPageHandler([&](QWidget *window, int pages) {
            // One look at the window is enough, and the remaining page prints undisturbed.
            if (pages != 1)
                return;
            seen = true;
            EXPECT_EQ(window->windowTitle(), "Printing progress");
            EXPECT_EQ(window->windowType(), Qt::Dialog);
            // A widget has no window handle until its native window exists, so this is checked
            // before the handle is used.
            ASSERT_NE(window->windowHandle(), nullptr);
            // The transient parent tells the window manager that the progress window belongs to
            // the preview and should stay above it.
            EXPECT_EQ(window->windowHandle()->transientParent(), preview.windowHandle());
            EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
            // The caption in a bold title font, with room to spare for the title
            // bar's icon and its buttons.
            QFont titleFont = window->font();
            titleFont.setBold(true);
            const int caption = QFontMetrics(titleFont).horizontalAdvance(window->windowTitle());
            EXPECT_GE(window->width(), caption + 96) << "caption " << caption;
        });
        preview.button("Print")->click();
        testing_hooks::SetReportPageHandler(nullptr);
        preview.close();
    });
    printCommand();
    EXPECT_TRUE(seen);
    EXPECT_EQ(pdfPages(pdf).size(), 2);
}

} // namespace
