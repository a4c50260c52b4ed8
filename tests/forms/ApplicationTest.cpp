// The application object: creation order and globals, the main window, the end of
// the run, the title, the default error handling and the start-up error box.
#include "FormsTestSupport.h"
#include "common/CaseNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Checks the application object by what it leaves behind: the global form pointers, the entries in
// EventLog and the message boxes recorded in boxes. Tests on AppFixture work through the global
// Application, which that fixture provides. The table-driven suites pair an input text with the
// exact text expected, for the title, for a shown error and for the start-up error. The RunProgram
// tests come last and go through the whole cycle, in which the application exists only while the
// block they pass in is running.
class ApplicationTest : public AppFixture {};

TEST_F(ApplicationTest, CreateFormStoresTheGlobalFirstAndTheFirstWindowIsMain)
{
    Application->CreateForm(ProbeModule); // a data module never becomes the main window
    Application->CreateForm(ProbeForm);
    Application->CreateForm(PlainForm);
    // The log entry is compared whole, so it proves that the global already pointed at the form,
    // and that the sender was that form, when the creation handler ran.
    EXPECT_TRUE(EventLog().contains("create global=this sender=this"));
    EXPECT_EQ(Application->MainForm(), ProbeForm);
    EXPECT_EQ(Application->created(), (std::vector<TComponent *>{ProbeModule, ProbeForm, PlainForm}));
    for (TComponent *component : Application->created())
        EXPECT_EQ(component->Owner(), Application);
}

TEST_F(ApplicationTest, WindowsGoInTheReverseOfTheirCreationOrder)
{
    Application->CreateForm(ProbeForm);
    Application->CreateForm(ProbeModule);
    // Creation writes to the same log, so it is emptied here to leave only the entries of
    // destruction.
    EventLog().clear();
    delete Application;
    // Deleting does not reset the pointer, so it is nulled by hand to keep later code from
    // reaching the destroyed object.
    Application = nullptr;
    EXPECT_EQ(EventLog(),
              QStringList({"destroy Source", "destroy Probe2", "destroy Child1", "destroy Probe1"}));
}

TEST_F(ApplicationTest, AnErrorInTheCreationHandlerIsShownAndCreationGoesOn)
{
    // The flag is static and must be set before CreateForm, because the creation handler runs
    // inside that call.
    TProbeForm::failCreate = true;
    Application->CreateForm(ProbeForm);
    Application->CreateForm(ProbeModule);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot open table.");
    EXPECT_EQ(boxes[0].caption, "Zorvel");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
    // An error in the handler comes too late to undo the window: its global stays set and it still
    // becomes the main window.
    ASSERT_NE(ProbeForm, nullptr);
    EXPECT_EQ(Application->MainForm(), ProbeForm);
    EXPECT_TRUE(EventLog().contains("create module"));
}

TEST_F(ApplicationTest, AnErrorWhileTheLayoutLoadsPropagatesUnchanged)
{
    TErrorForm::layoutName = "FailsOnLoad";
    EXPECT_THROW(Application->CreateForm(ErrorForm), EDatabaseError);
    // Unlike an error in the creation handler, this one reaches the caller, leaves the global null
    // and shows no box.
    EXPECT_EQ(ErrorForm, nullptr);
    EXPECT_TRUE(boxes.empty());
    TErrorForm::layoutName = "Good";
    Application->CreateForm(ErrorForm); // the failed window left nothing behind
    EXPECT_EQ(Application->MainForm(), ErrorForm);
}

TEST_F(ApplicationTest, ClosingTheMainWindowEndsTheRunWithoutAQuestion)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    FocusForm->Show();
    FocusForm->Close(); // not the main window: hidden
    EXPECT_FALSE(FocusForm->Visible());
    EXPECT_FALSE(Application->Terminated());
    PlainForm->Close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(boxes.empty());
    // If Run entered its event loop here, nothing would be left to end it and the test would hang.
    Application->Run(); // returns at once once terminated
    EXPECT_FALSE(PlainForm->widget()->isVisible());
}

TEST_F(ApplicationTest, TheCloseBoxOfTheMainWindowTakesThePathOfClose)
{
    Application->CreateForm(PlainForm);
    PlainForm->Show();
    // This is the close of the Qt widget, not the form's own Close, and it has to end the run in
    // the same way.
    PlainForm->widget()->close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_NE(PlainForm, nullptr);
}

struct TitleCase {
    const char *programFile;
    const char *title;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the
// parameter; otherwise it would print the raw bytes of the struct.
void PrintTo(const TitleCase &c, std::ostream *os)
{
    *os << '"' << c.programFile << "\" gives \"" << c.title << '"';
}

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, ComesFromTheProgramFileName)
{
    TApplication application;
    application.SetTitleFromProgramFile(QString::fromUtf8(GetParam().programFile));
    EXPECT_EQ(application.Title(), QString::fromUtf8(GetParam().title));
}

// The title is the file name after the last slash or backslash, cut at its first dot, with the
// first letter in upper case and the rest in lower case. So "Ledger.Main.exe" gives "Ledger", and
// the dot in "./ZORVEL" cuts nothing because it belongs to the directory. An empty name gives an
// empty title.
INSTANTIATE_TEST_SUITE_P(Files, TitleTest,
                         ::testing::Values(TitleCase{"STOCK.EXE", "Stock"},
                                           TitleCase{"Ledger.Main.exe", "Ledger"},
                                           TitleCase{"/usr/local/bin/zorvel", "Zorvel"},
                                           TitleCase{"C:\\Программы\\СКЛАД.EXE", "Склад"},
                                           TitleCase{"./ZORVEL", "Zorvel"}, TitleCase{"", ""}),
                         [](const ::testing::TestParamInfo<TitleCase> &info) {
                             // GoogleTest accepts only unique, non-empty names of letters, digits
                             // and underscores, so raw file names with dots and slashes cannot
                             // serve.
                             return case_names::spelled(info.param.programFile);
                         });

struct StopCase {
    const char *message;
    const char *shown;
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << '"' << c.message << "\" shown as \"" << c.shown << '"';
}

class ShowExceptionTest : public AppFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ShowExceptionTest, AddsAFullStopAfterACharacterAboveIt)
{
    Application->ShowException(Exception(QString::fromUtf8(GetParam().message)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(boxes[0].caption, "Zorvel");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
}

// The last character decides by its code, and the full stop is 46. The digit 5 (53), the slash
// (47) and the question mark (63) lie above it and get a stop, even where that reads oddly, as in
// "Вопрос?.". The comma (44), dash (45), space (32) and the stop itself do not, and an empty
// message stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, ShowExceptionTest,
                         ::testing::Values(StopCase{"Cannot open", "Cannot open."},
                                           StopCase{"Done.", "Done."}, StopCase{"", ""},
                                           StopCase{"Value 5", "Value 5."}, StopCase{"comma,", "comma,"},
                                           StopCase{"dash-", "dash-"}, StopCase{"slash/", "slash/."},
                                           StopCase{"Вопрос?", "Вопрос?."},
                                           StopCase{"Кириллица", "Кириллица."}, StopCase{"space ", "space "}),
                         [](const ::testing::TestParamInfo<StopCase> &info) {
                             return case_names::spelled(info.param.message);
                         });

TEST_F(ApplicationTest, HandleEventsShowsAnyEscapingErrorAndGoesOn)
{
    int after = 0;
    Application->HandleEvents([] { throw EConvertError("'abc' is not a valid integer value"); });
    ++after;
    InvokeEvent([] { throw std::runtime_error("low level"); });
    ++after;
    // A handler that raises nothing must add no box, which is why two boxes are expected after
    // three calls.
    InvokeEvent([] {});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "'abc' is not a valid integer value.");
    EXPECT_EQ(boxes[1].text, "low level.");
    EXPECT_EQ(after, 2);
}

[[noreturn]] void raiseEngineError(const QString &message)
{
    throw EDBEngineError(message);
}

struct StartupCase {
    const char *message;
    const char *secondLine;
};

void PrintTo(const StartupCase &c, std::ostream *os)
{
    *os << '"' << c.message << "\" ends as \"" << c.secondLine << '"';
}

class StartupErrorTextTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupErrorTextTest, NamesClassModuleAndOffset)
{
    try {
        // Every check sits in the catch block, so the test depends on this call always throwing.
        raiseEngineError(QString::fromUtf8(GetParam().message));
    } catch (const EDBEngineError &error) {
        // Splitting keeps empty parts, so an empty message still yields two lines, the second one
        // empty.
        const QStringList lines = StartupErrorText(error).split('\n');
        ASSERT_EQ(lines.size(), 2);
        const QRegularExpression first("^Exception EDBEngineError in module (\\S+) at ([0-9A-F]{8,16})\\.$");
        const QRegularExpressionMatch match = first.match(lines[0]);
        ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
        EXPECT_EQ(match.captured(1), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        // The printed digits are read back as hexadecimal and compared with the error's own
        // offset, so the value is checked and not just its shape.
        EXPECT_EQ(match.captured(2).toULongLong(nullptr, 16), quint64(error.ModuleOffset()));
        EXPECT_EQ(lines[1], QString::fromUtf8(GetParam().secondLine));
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, StartupErrorTextTest,
                         ::testing::Values(StartupCase{"Table is busy", "Table is busy."},
                                           StartupCase{"Ends in a stop.", "Ends in a stop."},
                                           StartupCase{"", ""},
                                           StartupCase{"Таблица занята", "Таблица занята."}),
                         [](const ::testing::TestParamInfo<StartupCase> &info) {
                             return case_names::fromWords(info.param.message);
                         });

// RunProgram builds its own application object, so these run without the fixture's.
class RunProgramTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        RegisterTestClasses();
        testing_hooks::SetMessageBoxHandler([this](const MessageBoxRequest &request) {
            boxes.push_back(request);
            // The answer is the index of a button, and 0 is the first one, OK.
            return 0;
        });
    }
    // The handler captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { testing_hooks::SetMessageBoxHandler(nullptr); }
    // The block is a plain function pointer, so the lambdas passed in cannot capture local
    // variables.
    static int run(void (*block)())
    {
        char name[] = "/opt/zorvel/zorvel";
        char *argv[] = {name, nullptr};
        return RunProgram(1, argv, block, nullptr);
    }
    // Being static, the list outlives each test's fixture object, so each test clears it before
    // its run.
    static std::vector<MessageBoxRequest> boxes;
};
std::vector<MessageBoxRequest> RunProgramTest::boxes;

TEST_F(RunProgramTest, AFailedStartUpShowsTheApplicationErrorBoxAndReturnsOne)
{
    boxes.clear();
    const int code = run([] {
        Application->Initialize();
        Application->CreateForm(PlainForm);
        TErrorForm::layoutName = "FailsOnLoad";
        // The layout error leaves the block here, so Run is never reached; RunProgram turns the
        // error into the box and the exit code 1.
        Application->CreateForm(ErrorForm);
        Application->Run();
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Application, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Application Error");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
    const QStringList lines = boxes[0].text.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(QRegularExpression("^Exception EDatabaseError in module \\S+ at [0-9A-F]{8,16}\\.$")
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Table does not exist.");
}

TEST_F(RunProgramTest, ANormalEndReturnsZeroWithTheTitleFromTheProgramFile)
{
    boxes.clear();
    // Static because the block cannot capture, and filled inside it because Application is null
    // again once RunProgram returns.
    static QString title;
    const int code = run([] {
        title = Application->Title();
        Application->CreateForm(PlainForm);
        // Terminating first makes Run return at once, so the test needs no event to end it.
        Application->Terminate();
        Application->Run();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(title, "Zorvel");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Application, nullptr);
}

} // namespace
