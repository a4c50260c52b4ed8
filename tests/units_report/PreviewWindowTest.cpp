// The preview window as the user works it: zoom, paging with the page number,
// closing with "&Close" or Esc (the temporary page file goes with it), page files
// saved and loaded back, damaged ones refused, and the end of the run while the
// preview waits.
#include "StockListFixture.h"

#include "platform/report/QRPageStore.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The stored bytes of all pages, so two sets can be compared without decoding them. The store
// counts pages from 0, while currentPage() and pageRecord() count from 1.
std::vector<QByteArray> pagesOf(QRPreviewWindow &preview)
{
    std::vector<QByteArray> pages;
    for (int i = 0; i < preview.pageCount(); ++i)
        pages.push_back(preview.pageStore().page(i));
    return pages;
}

// Hidden windows are skipped, so a title found here is one the user could still see.
QStringList visibleTopLevelTitles()
{
    QStringList titles;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            titles << widget->windowTitle();
    return titles;
}

// sendEvent() delivers at once, so the caller can check the effect on the next line. A key press
// the target does not accept goes on to its parent widgets.
void pressKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST_F(StockListRun, ZoomModesChangeTheView)
{
    startWithItems(3);
    modal_test::SetPreviewAction([](QRPreviewWindow &preview) {
        auto *scroll = preview.findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        QWidget *view = scroll->widget();
        const QSize room = scroll->viewport()->size();
        // Sheet sizes are in tenths of a millimetre, 254 to the inch. At 96 dpi the 2100 wide
        // sheet comes to about 794 pixels.
        const double pixelsPerTenth = preview.logicalDpiX() / 254.0;

        preview.button("100 %")->click();
        EXPECT_EQ(preview.zoomMode(), QRPreviewWindow::Actual);
        EXPECT_DOUBLE_EQ(preview.zoom(), 1.0);
        // The view is 24 pixels larger than the sheet in both directions, 12 for the border on
        // each side, so this is taken off before comparing.
        EXPECT_NEAR(view->width() - 24, 2100 * pixelsPerTenth, 1); // the sheet at its real size
        EXPECT_NEAR(view->height() - 24, 2970 * pixelsPerTenth, 1);
        const QSize actual = view->size();

        preview.button("Whole page")->click();
        EXPECT_EQ(preview.zoomMode(), QRPreviewWindow::WholePage);
        // The whole sheet fits the window, touching it in one direction.
        EXPECT_LE(view->width(), room.width());
        EXPECT_LE(view->height(), room.height());
        // Without this check a sheet shrunk far too small would pass as well. Two pixels are
        // allowed for rounding.
        EXPECT_TRUE(view->width() >= room.width() - 2 || view->height() >= room.height() - 2);
        // Both sides must be scaled alike: 2100 / 2970 is about 0.707.
        EXPECT_NEAR(double(view->width() - 24) / (view->height() - 24), 2100.0 / 2970.0, 0.01);

        preview.button("Page width")->click();
        EXPECT_EQ(preview.zoomMode(), QRPreviewWindow::PageWidth);
        // The sheet spans the window's width, leaving room for the vertical scroll bar.
        EXPECT_LE(view->width(), room.width());
        // The lower limit allows for the scroll bar's width, since a sheet this wide is normally
        // taller than the window.
        EXPECT_GE(view->width(), room.width() - scroll->verticalScrollBar()->sizeHint().width() - 2);
        EXPECT_NE(view->size(), actual);
        preview.close();
    });
    printCommand();
}

TEST_F(StockListRun, PagingButtonsMoveAndShowThePageNumber)
{
    startWithItems(100); // 23 + 24 * 3 + 5: five pages
    modal_test::SetPreviewAction([](QRPreviewWindow &preview) {
        ASSERT_EQ(preview.pageCount(), 5);
        struct Step {
            const char *button;
            int page;
        };
        // The steps reach "Last page" from the middle and from the first page, and stop at both
        // ends and in between, so the enabled state is checked in all three situations.
        const Step steps[] = {{"Next page", 2},     {"Next page", 3},  {"Last page", 5},
                              {"Previous page", 4}, {"First page", 1}, {"Last page", 5}};
        EXPECT_EQ(preview.currentPage(), 1);
        for (const Step &step : steps) {
            SCOPED_TRACE(step.button);
            preview.button(step.button)->click();
            EXPECT_EQ(preview.currentPage(), step.page);
            EXPECT_EQ(preview.pageLabelText(), QString("Page %1 of 5").arg(step.page));
            // At either end the two buttons that lead further that way are disabled, and the other
            // two stay enabled.
            const bool first = step.page == 1, last = step.page == 5;
            EXPECT_EQ(preview.button("First page")->isEnabled(), !first);
            EXPECT_EQ(preview.button("Previous page")->isEnabled(), !first);
            EXPECT_EQ(preview.button("Next page")->isEnabled(), !last);
            EXPECT_EQ(preview.button("Last page")->isEnabled(), !last);
            // The page shown is that page of the list.
            QRPageRecord record;
            ASSERT_TRUE(preview.pageRecord(preview.currentPage(), record));
            // Page 1 holds 23 items, so page 2 starts with item 24 and later pages follow 24
            // apart: page 5 starts with 24 + 3 * 24 = 96, printed as "Деталь 000096".
            const QString firstItem =
                QString("Деталь %1").arg(step.page == 1 ? 1 : 24 + (step.page - 2) * 24, 6, 10, QChar('0'));
            EXPECT_TRUE(record.texts().contains(firstItem)) << firstItem.toStdString();
        }
        preview.close();
    });
    printCommand();
}

TEST_F(StockListRun, CloseButtonAndEscCloseThePreviewAndDeleteItsPageFile)
{
    startWithItems(1000); // enough pages to spill into the temporary file
    enum How { CloseButton, EscOnWindow, EscOnPageView };
    // All three ways run on one report object, so a later pass also shows that the earlier close
    // left the report ready to print again.
    for (How how : {CloseButton, EscOnWindow, EscOnPageView}) {
        SCOPED_TRACE(how);
        QString fileName;
        modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
            fileName = preview.pageStore().tempFileName();
            // Must hold before the close, or the check after printCommand() that the file is gone
            // would prove nothing.
            ASSERT_TRUE(QFile::exists(fileName));
            EXPECT_TRUE(QFileInfo(fileName).fileName().startsWith("QRP"));
            if (how == CloseButton)
                preview.button("&Close")->click();
            else if (how == EscOnWindow)
                pressKey(&preview, Qt::Key_Escape);
            else
                pressKey(preview.findChild<QScrollArea *>()->viewport(), Qt::Key_Escape);
            // The window counts as closed straight away but still exists here. The report lets go
            // of it by the time printCommand() returns.
            EXPECT_TRUE(preview.closed());
        });
        printCommand();
        EXPECT_FALSE(Form4->QuickRep1->busy());
        EXPECT_EQ(Form4->QuickRep1->previewWindow(), nullptr);
        EXPECT_FALSE(QFile::exists(fileName));
        EXPECT_FALSE(visibleTopLevelTitles().contains("Print Preview"));
    }
}

TEST_F(StockListRun, TextsEndAtTheEdgeOfTheSheet)
{
    const QString name = QString(100, QChar(0x0428)); // 100 x "Ш": runs far past the paper's right edge
    start({{name, 12, 4, 9.5, std::nullopt}});
    bool looked = false;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        for (const char *zoom : {"Whole page", "100 %"}) {
            SCOPED_TRACE(zoom);
            preview.button(zoom)->click();
            QWidget *view = preview.findChild<QScrollArea *>()->widget();
            // grab() draws the whole view, including the parts scrolled out of sight at 100 %.
            const QImage image = view->grab().toImage();
            // The grey border right of the sheet (the sheet ends 12 pixels before the
            // view's right edge; its last, partly covered pixel column is left out).
            int foreign = 0;
            // Looks at the ten outermost columns of the 12 pixel border. Any pixel there that is
            // not the plain border grey is text running over the sheet's edge.
            for (int y = 0; y < image.height(); ++y)
                for (int x = image.width() - 10; x < image.width(); ++x)
                    if (image.pixelColor(x, y) != QColor(128, 128, 128))
                        ++foreign;
            EXPECT_EQ(foreign, 0);
            // The name does print on the sheet: dark pixels on its line, left of the edge.
            int dark = 0;
            // Covers 26 columns just inside the sheet's edge, from width - 40 to width - 15.
            // Without dark pixels here, a name cut off too early or not drawn at all would satisfy
            // the check above.
            for (int y = 0; y < image.height(); ++y)
                for (int x = image.width() - 40; x < image.width() - 14; ++x)
                    if (image.pixelColor(x, y).lightness() < 100)
                        ++dark;
            EXPECT_GT(dark, 0);
            looked = true;
        }
        preview.close();
    });
    printCommand();
    // Fails the test if the preview action never ran, in which case the checks inside it would
    // have been skipped silently.
    EXPECT_TRUE(looked);
}

TEST_F(StockListRun, SavedPagesLoadBackAsTheSamePages)
{
    startWithItems(60);
    const QString saved = m_files.filePath("list.zrp");
    std::vector<QByteArray> before;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        // Taken while the window is open, because the page store is reached through it.
        before = pagesOf(preview);
        preview.saveToFile(saved);
        preview.close();
    });
    printCommand();
    // 60 items fill 23 + 24 + 13 rows, three pages.
    ASSERT_EQ(before.size(), 3u);

    // A later preview of a changed table loads the saved pages in place of its own.
    m_db.exec("DELETE FROM zakaz WHERE \"№\" > 10");
    // A day later, pages made anew would carry 06.03.2024, so the date checked below tells loaded
    // pages from regenerated ones.
    m_now = m_now.addDays(1);
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        // The ten remaining items fit on one page, so the three pages seen after loading can only
        // come from the file.
        EXPECT_EQ(preview.pageCount(), 1);
        preview.loadFromFile(saved);
        EXPECT_EQ(pagesOf(preview), before);
        EXPECT_EQ(preview.pageLabelText(), "Page 1 of 3");
        preview.lastPage();
        QRPageRecord last;
        ASSERT_TRUE(preview.pageRecord(3, last));
        EXPECT_TRUE(last.texts().contains("Деталь 000060"));
        EXPECT_TRUE(last.texts().contains("05.03.2024 14:07:09")); // the saved pages' own date
        preview.close();
    });
    printCommand();
}

TEST_F(StockListRun, DamagedPageFilesAreRefusedAndThePagesStay)
{
    startWithItems(30);
    const QString saved = m_files.filePath("list.zrp");
    QStringList messages;
    // Answers the message boxes in place of a user and keeps their texts, so the refusals can be
    // counted and read.
    testing_hooks::SetMessageBoxHandler([&](const MessageBoxRequest &request) {
        messages << request.text;
        return 0;
    });
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        preview.saveToFile(saved);
        QFile in(saved);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray good = in.readAll();
        struct Case {
            const char *name;
            QByteArray bytes;
            const char *message;
        };
        QByteArray flipped = good;
        // The exclusive or always changes the byte, and the length stays the same, so this damage
        // cannot be found by size alone.
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
        // The files that keep the first bytes of a good one are recognised and called damaged,
        // even with just 10 bytes left. Empty or foreign content is not taken for a page file at
        // all.
        const Case cases[] = {
            {"cut.zrp", good.left(good.size() / 2), "damaged or incomplete"},
            {"header.zrp", good.left(10), "damaged or incomplete"},
            {"flipped.zrp", flipped, "damaged or incomplete"},
            {"empty.zrp", QByteArray(), "is not a report page file"},
            {"text.zrp", QByteArray("Деталь 000001 12 3 45.5\n"), "is not a report page file"}};
        // The refused loads start from page 2 of 2, so losing the position would show as well as
        // losing the pages.
        preview.lastPage();
        const std::vector<QByteArray> shown = pagesOf(preview);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const QString fileName = m_files.filePath(c.name);
            QFile out(fileName);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
            out.close();
            // Cleared for each file, so the count of one below belongs to this load alone.
            messages.clear();
            testing_hooks::SetDialogHandler([&](QDialog &dialog) {
                static_cast<QFileDialog &>(dialog).selectFile(fileName);
                return int(QDialog::Accepted);
            });
            preview.button("Load report")->click();
            // Removed before the next pass, because the handler refers to this pass's fileName.
            testing_hooks::SetDialogHandler(nullptr);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(c.message)) << messages[0].toStdString();
            // The message has to name the file that was refused.
            EXPECT_TRUE(messages[0].contains(QFileInfo(fileName).fileName()));
            EXPECT_EQ(pagesOf(preview), shown);
            EXPECT_EQ(preview.pageLabelText(), "Page 2 of 2");
        }
        preview.close();
    });
    printCommand();
}

TEST_F(StockListRun, EndOfTheRunEndsThePreviewsWait)
{
    enum How { TerminateFromACommand, MainWindowCloseBox };
    for (How how : {TerminateFromACommand, MainWindowCloseBox}) {
        SCOPED_TRACE(how);
        // The end of each pass clears Application, so the next one starts a new program with its
        // own 1000 items.
        if (!Application)
            startWithItems(1000);
        QString fileName;
        bool fallbackClosed = false;
        modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
            fileName = preview.pageStore().tempFileName();
            // Becomes null when the window is destroyed, so the queued calls can tell whether
            // there is still a window to close.
            QPointer<QRPreviewWindow> window(&preview);
            // Runs inside the preview's wait, as a command of the main window would.
            QMetaObject::invokeMethod(
                qApp,
                [&, how, window] {
                    // Two ways to end the program: directly, or by closing the main window, which
                    // has to terminate the application too.
                    if (how == TerminateFromACommand)
                        Application->Terminate();
                    else
                        Application->MainForm()->widget()->close();
                    // Should the wait go on regardless, end it so the test fails instead of hanging.
                    QMetaObject::invokeMethod(
                        qApp,
                        [&fallbackClosed, window] {
                            // Queued from within the first call, so it runs after the command has
                            // taken effect. By then the window is normally closed or gone and
                            // there is nothing to do.
                            if (window && !window->closed()) {
                                fallbackClosed = true;
                                window->close();
                            }
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        });
        printCommand(); // returns although the preview was never closed
        EXPECT_TRUE(Application->Terminated());
        // Shows that the wait ended because of the command and not through the fallback above.
        EXPECT_FALSE(fallbackClosed);
        EXPECT_EQ(Form4->QuickRep1->previewWindow(), nullptr);
        EXPECT_FALSE(visibleTopLevelTitles().contains("Print Preview"));
        // Ending the program has to remove the page file just as closing the preview does.
        EXPECT_FALSE(QFile::exists(fileName));
        // Runs a fallback call that is still queued while this pass's fallbackClosed exists. Left
        // for later, it would hold a reference to a variable that is gone.
        QCoreApplication::processEvents();
        m_application.reset();
        Application = nullptr;
        // Empties the table, so the next pass does not add its items to the ones from this pass.
        m_db.exec("DELETE FROM zakaz");
    }
}

} // namespace
