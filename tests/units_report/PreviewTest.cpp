// The preview of the stock list: one at a time, pages shown as they are made,
// closing cancels, the temporary page file goes with the window, page files
// save and load, and a failing report query opens no preview.
#include "StockListFixture.h"

#include "platform/report/QRPageStore.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest-spi.h>

namespace {

TEST_F(StockListRun, PreviewWindowIsTheStandardOne)
{
    startWithItems(3);
    bool seen = false;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        seen = true;
        EXPECT_EQ(preview.windowTitle(), "Print Preview");
        EXPECT_TRUE(preview.isMaximized() || preview.windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(preview.isModal());
        EXPECT_EQ(preview.pageLabelText(), "Page 1 of 1");
        for (const char *text :
             {"Whole page", "Page width", "100 %", "First page", "Previous page", "Next page", "Last page",
              "Printer setup", "Print", "Save report", "Load report", "&Close"})
            EXPECT_NE(preview.button(text), nullptr) << text;
        // Closing from inside the action is what lets printCommand() return. The "&" is part of
        // the text the button is looked up by.
        preview.button("&Close")->click();
    });
    printCommand();
    EXPECT_TRUE(seen);
    EXPECT_EQ(Form4->QuickRep1->previewWindow(), nullptr); // freed once closed
}

// Were the nested command to open its own preview, the action would run again inside itself and
// the count after the first command would exceed one.
TEST_F(StockListRun, SecondPrintCommandOpensNoSecondPreview)
{
    startWithItems(30);
    int previews = 0;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        ++previews;
        const int pages = preview.pageCount();
        printCommand(); // nested, as from the main window's menu while the preview is open
        EXPECT_EQ(preview.pageCount(), pages);
        EXPECT_FALSE(preview.closed());
        // The nested command must not close the query that the open preview's report was started
        // with.
        EXPECT_TRUE(DataModule5->Query1->Active());
        preview.close();
    });
    printCommand();
    EXPECT_EQ(previews, 1);
    printCommand(); // once closed, the next command previews again
    EXPECT_EQ(previews, 2);
}

TEST_F(StockListRun, FirstPageShowsBeforeTheRestAreMade)
{
    startWithItems(100);
    std::vector<int> shownAt;
    // Called after a page is made, while generation is still going on. The handler checks the
    // window at those moments, and the preview action below checks it once generation is over.
    testing_hooks::SetReportPageHandler([&](QWidget *window, int) {
        auto *preview = dynamic_cast<QRPreviewWindow *>(window);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_TRUE(preview->generating());
        shownAt.push_back(preview->currentPage());
    });
    modal_test::SetPreviewAction([](QRPreviewWindow &preview) {
        EXPECT_FALSE(preview.generating());
        EXPECT_EQ(preview.pageCount(), 5);
        preview.close();
    });
    printCommand();
    // 100 items make five pages, so five calls, and the view stays on page 1 in all of them.
    EXPECT_EQ(shownAt, std::vector<int>({1, 1, 1, 1, 1}));
}

// 200 items would fill nine pages (23 on the first, then 24 a page), so stopping at two shows that
// the rest were really dropped.
TEST_F(StockListRun, ClosingDuringGenerationCancelsTheRest)
{
    startWithItems(200);
    int made = 0;
    bool waited = false;
    testing_hooks::SetReportPageHandler([&](QWidget *window, int pages) {
        made = pages;
        if (pages == 2)
            window->close();
    });
    modal_test::SetPreviewAction([&](QRPreviewWindow &) { waited = true; });
    printCommand();
    EXPECT_EQ(made, 2);
    // The preview action belongs to the wait after generation. A window closed before that point
    // must not reach it.
    EXPECT_FALSE(waited);
    // A cancelled run has to release the report as a finished one does, or the next print command
    // would find it busy.
    EXPECT_FALSE(Form4->QuickRep1->busy());
}

// 1000 items make 42 pages, more than the store keeps in memory, so it has to write a temporary
// file. The name is noted while the window is open and checked again once it has gone.
TEST_F(StockListRun, TemporaryPageFileLivesAsLongAsThePreview)
{
    startWithItems(1000);
    QString fileName;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        fileName = preview.pageStore().tempFileName();
        EXPECT_LE(preview.pageStore().memoryBytes(), QRPageStore::MemoryLimit);
        EXPECT_TRUE(QFileInfo(fileName).fileName().startsWith("QRP"));
        EXPECT_TRUE(QFile::exists(fileName));
        // Reads the last page back through the window, to show that the pages are still complete
        // with part of them held on disk.
        preview.lastPage();
        QRPageRecord last;
        EXPECT_TRUE(preview.pageRecord(preview.currentPage(), last));
        EXPECT_TRUE(last.texts().contains("Деталь 001000"));
        preview.close();
    });
    printCommand();
    // QFile::exists() is false for an empty name, so without this check the next line would pass
    // even if no file had been made.
    ASSERT_FALSE(fileName.isEmpty());
    EXPECT_FALSE(QFile::exists(fileName));
}

// Points TMPDIR at an empty folder of its own, so whatever turns up there during the preview comes
// from this run. The variable belongs to the whole process and has to be put back for the tests
// that follow.
TEST_F(StockListRun, TemporaryPageFileIsAQrpFileInTheSystemsTemporaryFolder)
{
    QTemporaryDir folder;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Noted separately because qgetenv() gives an empty array for an unset variable, and restoring
    // that would leave it set but empty.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", folder.path().toUtf8());
    // Hidden and system entries are listed as well, so a file left behind under such a name would
    // still be seen.
    const auto files = [&] {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    };
    startWithItems(1000);
    QStringList whileOpen;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        whileOpen = files(); // seen from outside, without asking the store for its name
        preview.close();
    });
    printCommand();
    const QStringList afterClose = files();
    // Restored before the assertions: a failing ASSERT returns at once and would leave later tests
    // with a folder that is deleted with this test.
    if (hadTmp)
        qputenv("TMPDIR", oldTmp);
    else
        qunsetenv("TMPDIR");
    ASSERT_EQ(whileOpen.size(), 1) << whileOpen.join(", ").toStdString();
    EXPECT_TRUE(whileOpen[0].startsWith("QRP")) << whileOpen[0].toStdString();
    EXPECT_TRUE(afterClose.isEmpty()) << afterClose.join(", ").toStdString();
}

TEST_F(StockListRun, ApplicationEndEndsThePreviewsWait)
{
    startWithItems(3);
    modal_test::SetPreviewAction([](QRPreviewWindow &) { Application->Terminate(); });
    printCommand(); // returns although the window was never closed
    EXPECT_EQ(Form4->QuickRep1->previewWindow(), nullptr);
}

TEST_F(StockListRun, TheRunsEndEndsThePreviewsWaitAndThenTheRun)
{
    startWithItems(3);
    int levelInside = -1;
    // The handler below is set through testing_hooks directly because an action given to
    // modal_test::SetPreviewAction fails the test when it leaves the preview open.
    bool openAtTheEnd = false, previewReturned = false;
    // The action leaves the preview open: only the end of the run ends its wait.
    testing_hooks::SetPreviewHandler([&](QRPreviewWindow &preview) {
        // Level 1 is the loop of Application->Run(), level 2 the one the preview waits in.
        levelInside = QThread::currentThread()->loopLevel();
        // The end comes from a later event, as from a menu command.
        QTimer::singleShot(0, [&] {
            openAtTheEnd = !preview.closed();
            Application->Terminate();
        });
    });
    // Queued before Run() starts, so the command is carried out by the run's own loop, as a menu
    // command would be.
    QTimer::singleShot(0, [&] {
        printCommand();
        previewReturned = true;
    });
    Application->Run();
    EXPECT_EQ(levelInside, 2) << "the run's loop and the preview's";
    EXPECT_TRUE(openAtTheEnd);
    // Run() may return only after the command inside it has returned, so the flag must be set by
    // now.
    EXPECT_TRUE(previewReturned);
    EXPECT_EQ(Form4->QuickRep1->previewWindow(), nullptr);
    EXPECT_FALSE(Form4->QuickRep1->busy());
}

TEST_F(StockListRun, AnActionThatLeavesThePreviewOpenFailsTheTestAndThePreviewCloses)
{
    startWithItems(3);
    modal_test::SetPreviewAction([](QRPreviewWindow &) {});
    // The macro passes when the statement produces exactly one non-fatal failure containing this
    // text, so the failure expected here does not fail this test.
    EXPECT_NONFATAL_FAILURE(Form4->QuickRep1->Preview(), "the preview was left open");
    EXPECT_EQ(Form4->QuickRep1->previewWindow(), nullptr);
    EXPECT_FALSE(Form4->QuickRep1->busy());
}

TEST_F(StockListRun, PageFilesSaveAndRefuseDamage)
{
    startWithItems(30);
    const QString saved = m_files.filePath("list.zrp");
    const QString damaged = m_files.filePath("damaged.zrp");
    QStringList messages;
    testing_hooks::SetMessageBoxHandler([&](const MessageBoxRequest &request) {
        messages << request.text;
        return 0;
    });
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        preview.saveToFile(saved);
        QFile in(saved);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Dropping the last 10 bytes leaves the beginning intact, so the file is still recognised
        // and is refused as incomplete.
        out.write(bytes.left(bytes.size() - 10));
        out.close();
        // Moves off page 1 first. A refused load that still jumped back to the first page would
        // otherwise go unnoticed.
        preview.lastPage();
        // Load through the file dialog, answered by the dialog hook.
        testing_hooks::SetDialogHandler([&](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Load report");
            // The cast relies on "Load report" opening a QFileDialog. The handler picks the file
            // and returns the result the dialog would have given.
            static_cast<QFileDialog &>(dialog).selectFile(damaged);
            return int(QDialog::Accepted);
        });
        preview.button("Load report")->click();
        testing_hooks::SetDialogHandler(nullptr);
        EXPECT_EQ(preview.pageCount(), 2); // nothing changed on screen
        EXPECT_EQ(preview.currentPage(), 2);
        preview.loadFromFile(saved);
        EXPECT_EQ(preview.pageCount(), 2);
        // A load that succeeds starts at page 1, although the view stood on page 2 and the page
        // count is the same.
        EXPECT_EQ(preview.currentPage(), 1);
        preview.close();
    });
    printCommand();
    // Exactly one message: the damaged file gave it, and loading the good file gave none.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("damaged or incomplete"));
}

TEST_F(StockListRun, FailingReportQueryOpensNoPreview)
{
    start({{"Болт", 1, 0, 1.0, 0}});
    // Dropped after the start, so the failure comes when the print command opens the report's
    // query.
    m_db.exec("ALTER TABLE zakaz DROP COLUMN Ostalos");
    bool previewed = false;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        previewed = true;
        preview.close();
    });
    EXPECT_THROW(printCommand(), EDatabaseError);
    EXPECT_FALSE(previewed);
    // The exception must not leave the query open behind it.
    EXPECT_FALSE(DataModule5->Query1->Active());
}

} // namespace
