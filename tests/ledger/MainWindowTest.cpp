// The main window as the user meets it: the grid's six columns in both modes,
// keys and navigator buttons on the stock table, the windows shown modally
// keeping the main window from input, the ways the run ends, the title and
// icon, prices in the locale's format and a table of a million rows.
#include "LedgerFixture.h"

#include "about/Unit3.h"
#include "about/Unit9.h"
#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"
#include "platform/dbcontrols/Beep.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRTesting.h"
#include "platform/rtl/SysUtils.h"
#include "report/Unit4.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace {

// The values are positions in the grid, counted from 0 and in the order of ColumnFields below, so
// ColCena is 0 and ColOstalos is 5. They are passed to SetSelectedIndex() and cellRect() as they
// are; a change to the column order has to be made in both lists.
enum GridColumn { ColCena, ColNumber, ColName, ColVsego, ColProdali, ColOstalos };

const QStringList ColumnFields = {"Cena", "№", "Name", "Vsego", "prodali", "Ostalos"};

class MainWindow : public LedgerRun {
  protected:
    // The beep handler holds `this` and the separator is a setting shared by the whole process, so
    // both are put back here, where a failed ASSERT in the test body cannot skip them.
    void TearDown() override
    {
        testing_hooks::SetBeepHandler(nullptr);
        FormatSettings().DecimalSeparator = '.';
        LedgerRun::TearDown();
    }

    // The handler is set after start(), so m_beeps counts what the user's input causes and not the
    // start-up.
    void startCounting(const std::vector<StockRow> &rows = {})
    {
        start(rows);
        testing_hooks::SetBeepHandler([this] { ++m_beeps; });
    }

    TDBGrid *grid() const { return Form1->DBGrid1; }
    // Keys typed into the grid go to its in-place editor while that shows.
    QWidget *gridTarget() const
    {
        // Asked anew for every key, because the target changes while typing: the first character
        // goes to the view and opens the editor, and the following ones have to go to that editor.
        return grid()->EditorMode() ? static_cast<QWidget *>(grid()->inplaceEditor()) : grid()->view();
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        sendKey(gridTarget(), code, modifiers, text);
    }
    void typeInGrid(const QString &text)
    {
        for (const QChar c : text)
            key(0, Qt::NoModifier, QString(c));
    }
    void clickButton(TNavigateBtn button)
    {
        // A real mouse click on the button's widget rather than a call of its handler, so a
        // disabled button ignores it as it would for the user.
        QTest::mouseClick(Form1->DBNavigator1->buttonWidget(button), Qt::LeftButton);
    }
    // `button` is the position in the box's button list: for the delete question 0 is OK and 1 is
    // Cancel. It is captured by value since the handler stays in place after this call. Earlier
    // entries in m_boxes are kept, so sizes add up over several answers.
    void answerBoxesWith(int button)
    {
        testing_hooks::SetMessageBoxHandler([this, button](const MessageBoxRequest &request) {
            m_boxes.push_back(request);
            return button;
        });
    }
    int storedCount() { return m_db->rowCount(); }

    int m_beeps = 0;
};

} // namespace

// ---- the grid's columns ----

TEST_F(MainWindow, GridShowsTheSixColumnsTitledByFieldNameInBothModes)
{
    start({Item("Болт М6", 10, 3, 1.5), Item("Гайка", 5, 1), Item("Болт М8", 4, 4)});
    // The columns have to be the same in both modes while their fields belong to whichever dataset
    // is shown. A column still bound to the other dataset would show the wrong row's values under
    // a correct title. A failed ASSERT in here leaves just the lambda, and the test goes on.
    auto checkColumns = [&](TDataSet *shown) {
        TDBGridColumns *columns = grid()->Columns();
        ASSERT_EQ(columns->Count(), 6);
        EXPECT_EQ(columns->State(), csCustomized);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(ColumnFields[i].toStdString());
            TColumn *column = columns->Items(i);
            EXPECT_EQ(column->FieldName(), ColumnFields[i]);
            EXPECT_EQ(column->Title(), ColumnFields[i]);
            EXPECT_TRUE(column->Visible());
            ASSERT_NE(column->Field(), nullptr);
            EXPECT_EQ(column->Field()->DataSet(), shown);
        }
    };
    checkColumns(Form1->Table1);
    EXPECT_EQ(grid()->DataSource(), Form1->DataSource1);

    inSearchWindow([&] {
        search("Болт");
        EXPECT_EQ(shownDataSet(), Form2->Query1);
        checkColumns(Form2->Query1);
        // Two of the three names begin with "Болт", so the query shows 2 rows, and going back to
        // the table brings the count to 3 again.
        EXPECT_EQ(grid()->dataLink()->RecordCount(), 2);
        EXPECT_EQ(shownNames(), QStringList({"Болт М6", "Болт М8"}));
        event([] { Form2->N5->Click(); }); // "Все записи"
        EXPECT_EQ(shownDataSet(), Form1->Table1);
        checkColumns(Form1->Table1);
        EXPECT_EQ(grid()->dataLink()->RecordCount(), 3);
    });
    EXPECT_EQ(shownNames(), QStringList({"Болт М6", "Гайка", "Болт М8"}));
}

// ---- keys ----

TEST_F(MainWindow, RemainingQuantityTakesNoKeysAndShowsTheComputedValueAfterPost)
{
    startCounting({Item("Болт", 10, 3)});
    grid()->SetSelectedIndex(ColOstalos);
    // Ostalos is 10 - 3 = 7. None of the keys below may put the table into edit or change that
    // value.
    typeInGrid("99");
    key(Qt::Key_Delete);
    key(Qt::Key_Backspace);
    key(Qt::Key_F2); // the editor opens read-only; nothing typed there goes in
    typeInGrid("5");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(Form1->Table1Ostalos->Text(), "7");
    key(Qt::Key_Escape);

    grid()->SetSelectedIndex(ColVsego);
    typeInGrid("25");
    EXPECT_EQ(Form1->Table1->State(), dsEdit);
    // The new value is worked out from the record being edited, before anything is posted: 25 - 3
    // = 22.
    grid()->SetSelectedIndex(ColOstalos); // leaving the cell writes its text
    EXPECT_EQ(Form1->Table1Ostalos->Text(), "22");
    clickButton(nbPost);
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(Form1->Table1Ostalos->AsInteger(), 22);
    EXPECT_EQ(storedRow("Болт").at(1).toInt(), 25);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainWindow, DownOnTheLastRowAppendsAndUpDropsTheUntouchedRow)
{
    start({Item("Болт", 10, 3), Item("Гайка", 5, 1)});
    // The first Down only reaches the last row, "Гайка"; it takes a second one, with no row left
    // below, to append.
    key(Qt::Key_Down);
    EXPECT_EQ(currentName(), "Гайка");
    key(Qt::Key_Down);
    EXPECT_EQ(Form1->Table1->State(), dsInsert);
    // Two stored rows and the new one that has not been posted.
    EXPECT_EQ(grid()->dataLink()->RecordCount(), 3);
    key(Qt::Key_Down); // Down on the untouched new row does nothing
    EXPECT_EQ(Form1->Table1->State(), dsInsert);
    EXPECT_EQ(grid()->dataLink()->RecordCount(), 3);
    key(Qt::Key_Up);
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(currentName(), "Гайка");
    EXPECT_EQ(grid()->dataLink()->RecordCount(), 2);
    finish();
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Гайка"}));
}

TEST_F(MainWindow, PriceTakesTheLocalesDecimalSeparator)
{
    // Each case is a complete run under one separator. The same number is typed in that
    // separator's form, followed by the other separator, which must not get in.
    struct Case {
        QChar separator;
        QString typed;
        QString refused; // the other separator, dropped with a beep
        QString shown;
    };
    for (const Case &c : {Case{',', "12,5", ".", "12,5"}, Case{'.', "12.5", ",", "12.5"}}) {
        SCOPED_TRACE(QString(c.separator).toStdString());
        // Set before the windows are created, so the whole run sees one separator.
        FormatSettings().DecimalSeparator = c.separator;
        startCounting({Item("Болт", 10, 3, 3.0)});
        EXPECT_EQ(Form1->Table1Cena->Text(), "3");
        grid()->SetSelectedIndex(ColCena);
        typeInGrid(c.typed);
        typeInGrid(c.refused);
        // Exactly one beep: the characters of the price, its own separator among them, are
        // accepted silently and the foreign one is refused.
        EXPECT_EQ(m_beeps, 1);
        EXPECT_EQ(grid()->inplaceEditor()->text(), c.typed);
        clickButton(nbPost);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.front().text.toStdString());
        EXPECT_EQ(Form1->Table1Cena->Text(), c.shown);
        finish();
        // The separator belongs to the display only: "12,5" and "12.5" are both stored as the
        // number 12.5.
        EXPECT_DOUBLE_EQ(storedRow("Болт").at(3).toDouble(), 12.5);
        m_beeps = 0;
        // The old database is released before its successor is built; a plain assignment would
        // construct the new one while the old still exists. finish() above has already destroyed
        // the windows that used it. Starting afresh keeps the second pass from finding the first
        // pass's row.
        m_db.reset();
        m_db = std::make_unique<EngineFixture>();
    }
}

// The program itself takes the separator from the user's locale.
TEST(ProgramLocale, PricesFollowTheLocalesDecimalSeparator)
{
    // The locale of the C library is set for a whole process at its start, so every case runs the
    // probe program as a child with its own environment.
    struct Case {
        const char *locale;
        QString cLibraryPoint, separator, shown;
    };
    // ru_RU and de_DE are made by the build, so the C library writes numbers with a
    // comma there; en_US is not, so the C library stays in "C" while Qt still
    // reads the environment.
    for (const Case &c : {Case{"ru_RU.UTF-8", ",", ",", "12,5"}, Case{"en_US.UTF-8", ".", ".", "12.5"},
                          Case{"de_DE.UTF-8", ",", ",", "12,5"}}) {
        SCOPED_TRACE(c.locale);
        EngineFixture db;
        db.insertRows({Item("Болт", 10, 3, 12.5)});
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the probe create its windows without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LEDGER_ENGINE_CONFIG", db.configPath());
        // LC_ALL overrides LANG and the single LC_ variables, so whatever the machine running the
        // tests has set for those does not matter.
        environment.insert("LC_ALL", c.locale);
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(LOCALE_PROBE_PATH), {});
        ASSERT_TRUE(probe.waitForFinished(60000));
        EXPECT_EQ(probe.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The probe types 7, the separator and 25, then prints the number it was taken as through
        // QString::number, which writes a point in any locale. That is why "typed" is the same for
        // all three cases while "shown" differs.
        EXPECT_EQ(lines, QStringList({"c-library-point=" + c.cLibraryPoint, "separator=" + c.separator,
                                      "shown=" + c.shown, "typed=7.25"}));
    }
}

// ---- the navigator ----

TEST_F(MainWindow, NavigatorDeleteAsksAndOnlyOkDeletes)
{
    start({Item("Болт", 10, 3), Item("Гайка", 5, 1), Item("Шайба", 2, 0)});
    key(Qt::Key_Down);
    answerBoxesWith(1); // Cancel
    clickButton(nbDelete);
    // An ASSERT, because the lines below index the first box and would read past the end of an
    // empty vector.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, "Confirm");
    EXPECT_EQ(m_boxes[0].text, "Delete record?");
    EXPECT_EQ(m_boxes[0].buttons, QStringList({"OK", "Cancel"}));
    EXPECT_EQ(m_boxes[0].defaultButton, 0);
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Гайка", "Шайба"}));
    EXPECT_EQ(currentName(), "Гайка");

    answerBoxesWith(0); // OK
    clickButton(nbDelete);
    // One box from the cancelled attempt and one from this, so OK did not bring a second question.
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Шайба"}));
    EXPECT_EQ(grid()->dataLink()->RecordCount(), 2);
}

TEST_F(MainWindow, NavigatorDeleteOnAnUnpostedNewRowOnlyDropsIt)
{
    start({Item("Болт", 10, 3), Item("Гайка", 5, 1)});
    key(Qt::Key_Down);
    // Inserting while on "Гайка" puts the new row there, and dropping it has to lead back to the
    // same row.
    clickButton(nbInsert);
    grid()->SetSelectedIndex(ColName);
    typeInGrid("Новая");
    EXPECT_EQ(Form1->Table1->State(), dsInsert);
    // The box is answered by the recorder from SetUp, which returns 0, the OK button. The question
    // is asked even though there is nothing stored to delete.
    clickButton(nbDelete); // answered OK
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Гайка"}));
    EXPECT_EQ(grid()->dataLink()->RecordCount(), 2);
    EXPECT_EQ(currentName(), "Гайка");
}

TEST_F(MainWindow, OnAnEmptyTableEditStartsANewRowAndDeleteIsDisabled)
{
    start();
    TDBNavigator *navigator = Form1->DBNavigator1;
    EXPECT_FALSE(navigator->ButtonEnabled(nbDelete));
    EXPECT_TRUE(navigator->ButtonEnabled(nbEdit));
    // The click lands on a disabled button, so not even the question appears.
    clickButton(nbDelete);
    EXPECT_TRUE(m_boxes.empty());
    // With no row to edit, the table goes into insert state instead of edit state.
    clickButton(nbEdit);
    EXPECT_EQ(Form1->Table1->State(), dsInsert);
    grid()->SetSelectedIndex(ColName);
    typeInGrid("Первая");
    clickButton(nbPost);
    EXPECT_EQ(storedNames(), QStringList({"Первая"}));
    // The posted row is the first one there is to delete, so the button has to come alive without
    // any further action.
    EXPECT_TRUE(navigator->ButtonEnabled(nbDelete));
}

TEST_F(MainWindow, NavigatorPostWhileACellIsTypedPostsThatText)
{
    start({Item("Болт", 10, 3)});
    grid()->SetSelectedIndex(ColName);
    typeInGrid("Втулка");
    ASSERT_TRUE(grid()->EditorMode());
    EXPECT_EQ(Form1->Table1Name->AsString(), "Болт"); // still only in the cell
    // The text is still in the cell editor at this point, so Post has to fetch it from there
    // first; otherwise the old name would be stored again.
    clickButton(nbPost);
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(storedNames(), QStringList({"Втулка"}));
}

// ---- the modal windows keep the main window from input ----

namespace {

// `window` is a function and not a pointer to the form because the cases are built before any test
// runs, when no window exists yet, and every test creates its own. `open` returns only after the
// modal window has closed.
struct ModalCase {
    const char *label;
    void (*open)();
    TForm *(*window)();
};

void PrintTo(const ModalCase &c, std::ostream *os)
{
    *os << c.label;
}

class MainWindowWhileModal : public MainWindow, public ::testing::WithParamInterface<ModalCase> {
  protected:
    // Null until the window has a native counterpart, so a test shows the window before it sends
    // input here.
    QWindow *mainWindow() const { return Form1->widget()->windowHandle(); }
    // Places in the main window, for input sent through the window system as the
    // user gives it (and as a modal window blocks it).
    QPoint secondRowInWindow() const
    {
        // Rows count from 0 below the titles, so row 1 is the second record, "Гайка". The point is
        // converted to the main window's coordinates because the events are sent to that window
        // and not to the grid.
        const QRect cell = grid()->cellRect(ColName, 1);
        return grid()->viewport()->mapTo(Form1->widget(), cell.center());
    }
    QPoint fileMenuInWindow() const
    {
        auto *bar = Form1->widget()->findChild<QMenuBar *>();
        return bar->mapTo(Form1->widget(), bar->actionGeometry(bar->actions().at(0)).center());
    }
};

} // namespace

TEST_P(MainWindowWhileModal, GridAndMenuTakeNoInput)
{
    start({Item("Болт", 10, 3), Item("Гайка", 5, 1), Item("Шайба", 2, 0)});
    Form1->Show();
    QCoreApplication::processEvents();
    ASSERT_NE(mainWindow(), nullptr);

    // Without a modal window the same input reaches the grid and the menu.
    QTest::mouseClick(mainWindow(), Qt::LeftButton, Qt::NoModifier, secondRowInWindow());
    // The same clicks and keys have to work here first. If they missed their targets, the checks
    // inside the modal window would pass without proving anything.
    EXPECT_EQ(currentName(), "Гайка");
    QTest::keyClick(mainWindow(), Qt::Key_Up);
    EXPECT_EQ(currentName(), "Болт");
    QTest::mouseClick(mainWindow(), Qt::LeftButton, Qt::NoModifier, fileMenuInWindow());
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // An open menu grabs input, so it is closed before the modal window is tried.
    QApplication::activePopupWidget()->close();

    // The checks sit in a callback; without this flag a window that never opened would let the
    // test pass.
    bool ran = false;
    modal_test::SetModalFormAction([&](TForm *form) {
        QCoreApplication::processEvents();
        if (form != GetParam().window())
            return;
        ran = true;
        EXPECT_EQ(QApplication::activeModalWidget(), form->widget());
        // Each of these would leave a trace if it got through: the click would select "Гайка",
        // Down would move, Insert and the digit would take the table out of browse state, and
        // Alt+F4 would end the run.
        QTest::mouseClick(mainWindow(), Qt::LeftButton, Qt::NoModifier, secondRowInWindow());
        QTest::keyClick(mainWindow(), Qt::Key_Down);
        QTest::keyClick(mainWindow(), Qt::Key_Insert);
        QTest::keyClick(mainWindow(), Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(mainWindow(), '7');
        EXPECT_EQ(Form1->Table1->State(), dsBrowse);
        EXPECT_EQ(currentName(), "Болт");
        EXPECT_FALSE(Application->Terminated());
        QTest::mouseClick(mainWindow(), Qt::LeftButton, Qt::NoModifier, fileMenuInWindow());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
        // Nobody else closes the window, and until it closes the command that opened it does not
        // return.
        form->Close();
    });
    event(GetParam().open);
    // The action refers to `ran` and the lambda's other surroundings on this stack frame, so it is
    // taken away as soon as the command is back.
    testing_hooks::SetModalFormHandler(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(storedCount(), 3);

    // Afterwards the main window takes input again.
    QTest::mouseClick(mainWindow(), Qt::LeftButton, Qt::NoModifier, secondRowInWindow());
    EXPECT_EQ(currentName(), "Гайка");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MainWindowWhileModal,
    ::testing::Values(
        ModalCase{"SearchWindow", [] { Form1->N4Click(Form1->N4); }, []() -> TForm * { return Form2; }},
        ModalCase{"AboutBox", [] { Form1->N6Click(Form1->N6); }, []() -> TForm * { return Form3; }},
        ModalCase{"HelpWindow", [] { Form1->N8Click(Form1->N8); }, []() -> TForm * { return Form9; }}),
    [](const ::testing::TestParamInfo<ModalCase> &info) { return std::string(info.param.label); });

// A main-window command that leaves waits open: the search window with the pick
// list opened from it, or the preview. The main window's Exit is then chosen
// from inside the innermost wait.
struct OpenWaitsCase {
    const char *label;
    void (*open)();
    // For the pick list these are the run, the search window and the list itself, 3 in all; for
    // the preview the run and the preview, 2.
    int loops; // the run's own included
};

class MainWindowExit : public LedgerRun, public ::testing::WithParamInterface<OpenWaitsCase> {};

TEST_P(MainWindowExit, FromInsideTheInnermostWaitEndsEveryWaitAndTheRun)
{
    start({Item("Болт", 10, 3)});
    QStringList log;
    int loops = -1;
    const auto exit = [&] {
        // Read inside the innermost wait, this proves that the loops really were nested when Exit
        // was chosen.
        loops = QThread::currentThread()->loopLevel();
        event([] { Form1->N2Click(Form1->N2); });
    };
    // The windows are left open on purpose: only the end of the run closes them.
    testing_hooks::SetModalFormHandler([&](TForm *form) {
        // The handler is entered twice, one call inside the other. The search window's call opens
        // the pick list, whose own call lands in the other branch and exits; only then does
        // N4Click return here and the line is logged.
        if (form == Form2) {
            event([] { Form2->N4Click(Form2->N4); });
            log << "pick list returned";
        } else {
            exit();
        }
    });
    testing_hooks::SetPreviewHandler([&](QRPreviewWindow &) { exit(); });
    // A zero timer fires once the loop is running, so the command starts inside Run() and the
    // run's own loop is counted as well.
    QTimer::singleShot(0, [&] {
        event(GetParam().open);
        log << "command returned";
    });
    Application->Run();
    testing_hooks::SetPreviewHandler(nullptr);
    log << "run returned";
    EXPECT_EQ(loops, GetParam().loops);
    // The order of the log shows the unwinding from the inside out: pick list, then the command,
    // then the run. A wait that failed to end would keep Run() from returning at all.
    const QStringList expected = GetParam().loops == 3
                                     ? QStringList{"pick list returned", "command returned", "run returned"}
                                     : QStringList{"command returned", "run returned"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(Application->Terminated());
    // The casts give the braced list a single element type; with three different form classes the
    // loop would not compile.
    for (TForm *form :
         {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2), static_cast<TForm *>(Form8)}) {
        EXPECT_FALSE(form->Modal()) << form->Name().toStdString();
        EXPECT_FALSE(form->widget()->isVisible()) << form->Name().toStdString();
    }
    EXPECT_EQ(Form4->QuickRep1->previewWindow(), nullptr);
    EXPECT_TRUE(m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, MainWindowExit,
    ::testing::Values(OpenWaitsCase{"PickListInTheSearchWindow", [] { Form1->N4Click(Form1->N4); }, 3},
                      OpenWaitsCase{"Preview", [] { Form1->N7Click(Form1->N7); }, 2}),
    [](const ::testing::TestParamInfo<OpenWaitsCase> &info) { return std::string(info.param.label); });

TEST_F(MainWindow, AltF4InAModalWindowClosesOnlyThatWindow)
{
    start({Item("Болт", 10, 3)});
    Form1->Show();
    bool ran = false;
    modal_test::SetModalFormAction([&](TForm *form) {
        QCoreApplication::processEvents();
        ran = true;
        // Sent to the modal form's own window, in contrast to GridAndMenuTakeNoInput, where the
        // same keys go to the blocked main window.
        QTest::keyClick(form->widget()->windowHandle(), Qt::Key_F4, Qt::AltModifier);
        // Closing by the system key counts as a cancel, the result the waiting command is given.
        EXPECT_EQ(form->ModalResult(), mrCancel);
    });
    event([] { Form1->N6Click(Form1->N6); });
    testing_hooks::SetModalFormHandler(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Form3->widget()->isVisible());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainWindow, TheGridTakesTheFocusWhenTheWindowFirstShows)
{
    start({Item("Болт", 10, 3)});
    Form1->Show();
    QCoreApplication::processEvents();
    // ActiveControl() is the form's record of the focus and focusWidget() is Qt's; the two are
    // kept separately and have to agree.
    EXPECT_EQ(Form1->ActiveControl(), grid());
    EXPECT_EQ(Form1->widget()->focusWidget(), grid()->view());
    // The navigator's buttons leave it there.
    clickButton(nbNext);
    EXPECT_EQ(Form1->widget()->focusWidget(), grid()->view());
}

// ---- the end of the run ----

namespace {

struct EndCase {
    const char *label;
    void (*end)();
};

void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.label;
}

class MainWindowEnd : public MainWindow, public ::testing::WithParamInterface<EndCase> {};

} // namespace

TEST_P(MainWindowEnd, EndsWithoutAQuestionDroppingTheTypedRowKeepingThePostedOne)
{
    // The first row is changed and posted by leaving it; the second gets a new name and a total of
    // 77 and stays in edit. One ending therefore has to keep the first change and drop the second.
    start({Item("Болт", 10, 3), Item("Гайка", 5, 1)});
    Form1->Show();
    QCoreApplication::processEvents();
    grid()->SetSelectedIndex(ColName);
    typeInGrid("Сохранится");
    key(Qt::Key_Down); // moving off the row posts it
    typeInGrid("Пропадёт");
    // Leaving the name cell writes its text into the record being edited, so the abandoned changes
    // sit both in the record and in the open cell editor.
    grid()->SetSelectedIndex(ColVsego);
    typeInGrid("77");
    EXPECT_EQ(Form1->Table1->State(), dsEdit);
    GetParam().end();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(m_boxes.empty());
    finish();
    EXPECT_EQ(storedNames(), QStringList({"Сохранится", "Гайка"}));
    // The inserted total is still there, so no part of the abandoned row was written.
    EXPECT_EQ(storedRow("Гайка").at(1).toInt(), 5);
}

TEST_P(MainWindowEnd, DropsAnAppendedRowThatWasTypedButNotPosted)
{
    start({Item("Болт", 10, 3)});
    Form1->Show();
    QCoreApplication::processEvents();
    // The table has one row, so a single Down appends.
    key(Qt::Key_Down);
    grid()->SetSelectedIndex(ColName);
    typeInGrid("Новая");
    EXPECT_EQ(Form1->Table1->State(), dsInsert);
    GetParam().end();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(m_boxes.empty());
    finish();
    EXPECT_EQ(storedNames(), QStringList({"Болт"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, MainWindowEnd,
                         ::testing::Values(EndCase{"ExitCommand", [] { Form1->N2->Click(); }},
                                           EndCase{"CloseBox",
                                                   [] {
                                                       // The event goes straight to the widget, which
                                                       // exercises the form's own answer to a close
                                                       // request.
                                                       QCloseEvent close;
                                                       QApplication::sendEvent(Form1->widget(), &close);
                                                   }},
                                           EndCase{"AltF4",
                                                   [] {
                                                       // Needs the native window, which exists because both
                                                       // tests show Form1 before they end the run.
                                                       QTest::keyClick(Form1->widget()->windowHandle(),
                                                                       Qt::Key_F4, Qt::AltModifier);
                                                   }}),
                         [](const ::testing::TestParamInfo<EndCase> &info) {
                             return std::string(info.param.label);
                         });

// ---- title and icon ----

TEST_F(MainWindow, TheProgramFileGivesTheTitleZorvel)
{
    start();
    Application->SetTitleFromProgramFile(QStringLiteral(ZORVEL_PROGRAM_PATH));
    EXPECT_EQ(Application->Title(), "Zorvel");
    // It captions the boxes of errors raised in events.
    grid()->SetSelectedIndex(ColVsego);
    // The number is beyond the 32-bit limit of 2147483647. The text stays in the cell until Down
    // leaves it; then the conversion fails, and the error is reported in a box captioned with the
    // title.
    typeInGrid("99999999999");
    key(Qt::Key_Down);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, "Zorvel");
    EXPECT_EQ(m_boxes[0].text, "'99999999999' is not a valid integer value for field 'Vsego'");
}

TEST_F(MainWindow, EveryWindowShowsTheProgramIcon)
{
    start();
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    // QIcon has no comparison of its own, so the icons are compared as 32 by 32 images.
    const QImage expected = icon.pixmap(32, 32).toImage();
    for (TComponent *component : Application->created()) {
        // The application creates a data module as well, which is a component without a window and
        // is passed over.
        auto *form = dynamic_cast<TForm *>(component);
        if (!form)
            continue;
        SCOPED_TRACE(form->Name().toStdString());
        EXPECT_EQ(form->widget()->windowIcon().pixmap(32, 32).toImage(), expected);
    }
}

// ---- a large table ----

namespace {

// The rows are inserted and the program started in SetUp, so a test begins with the table open on
// its first row and the counter installed.
class MillionRows : public MainWindow {
  protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        m_db->insertGeneratedRows(RowCount);
        start();
        // Count the rows the table reads: the calculated field is computed once per row read.
        TDataSetNotifyEvent rule = Form1->Table1->OnCalcFields;
        // Wraps the program's handler instead of replacing it, so the remaining quantity is still
        // computed. Rows read during start() came before this and are not counted.
        Form1->Table1->OnCalcFields = [this, rule](TDataSet *data) {
            ++m_rowsRead;
            rule(data);
        };
    }
    static constexpr int RowCount = 1000000;
    int m_rowsRead = 0;
};

} // namespace

TEST_F(MillionRows, TheGridAsksOnlyForTheRowsOnScreen)
{
    // The bounds show that the window has a sensible height; a grid claiming to show thousands of
    // rows would make the limits below meaningless.
    const int visible = grid()->VisibleRowCount();
    EXPECT_GT(visible, 10);
    EXPECT_LT(visible, 60);
    EXPECT_EQ(grid()->dataLink()->BufferCount(), visible);
    EXPECT_EQ(grid()->dataLink()->RecordCount(), visible);
    // Forces a paint at once, so that paintedRowCount() tells about the current state and not an
    // earlier one.
    grid()->viewport()->grab();
    EXPECT_EQ(grid()->paintedRowCount(), visible);
    EXPECT_LE(m_rowsRead, visible);

    struct Move {
        const char *what;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Item numbers run from 1 to RowCount in table order, so the two ends are known. Where
        // Page Up lands depends on how many rows fit the window, hence 0 for it.
        int number; // the item number the table then stands on; 0: not checked
    };
    for (const Move &move : {Move{"Ctrl+End", Qt::Key_End, Qt::ControlModifier, RowCount},
                             Move{"Page Up", Qt::Key_PageUp, Qt::NoModifier, 0},
                             Move{"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
                             Move{"Ctrl+End again", Qt::Key_End, Qt::ControlModifier, RowCount}}) {
        SCOPED_TRACE(move.what);
        // Counted per move, so one expensive jump cannot hide behind cheap ones.
        m_rowsRead = 0;
        key(move.key, move.modifiers);
        grid()->viewport()->grab();
        // A jump may read up to two screens of rows. With 30 visible rows that would be 60,
        // against a million if the table were walked from end to end.
        EXPECT_LE(m_rowsRead, 2 * visible);
        EXPECT_EQ(grid()->paintedRowCount(), visible);
        if (move.number) {
            EXPECT_EQ(Form1->Table1BDEDesigner->AsInteger(), move.number);
        }
    }
    // Down on the last of a million rows appends, Up drops it again.
    m_rowsRead = 0;
    key(Qt::Key_Down);
    EXPECT_EQ(Form1->Table1->State(), dsInsert);
    key(Qt::Key_Up);
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(Form1->Table1BDEDesigner->AsInteger(), RowCount);
    // Two moves, each allowed the two screens of a single one.
    EXPECT_LE(m_rowsRead, 4 * visible);
}
