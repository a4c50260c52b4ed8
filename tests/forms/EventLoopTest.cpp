// The waits: a modal window runs an event loop of its own, nested in the loop of
// whoever opened it; a test's action runs from inside that loop; the end of the
// run closes every open modal window, innermost first, and then ends the run.
#include "FormsTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <gtest/gtest-spi.h>

namespace {

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

class EventLoopTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Application->CreateForm(PlainForm); // the main window
        Application->CreateForm(FocusForm);
        Application->CreateForm(ProbeForm);
    }
};

TEST_F(EventLoopTest, TheActionRunsInsideTheWindowsOwnLoopAfterWhatWasPendingBeforeIt)
{
    const int outside = loopLevel();
    bool earlierEventRan = false, ranBeforeTheAction = false;
    int inside = -1;
    QTimer::singleShot(0, [&] { earlierEventRan = true; });
    modal_test::SetModalFormAction([&](TForm *form) {
        inside = loopLevel();
        ranBeforeTheAction = earlierEventRan;
        form->Close();
    });
    EXPECT_EQ(FocusForm->ShowModal(), mrCancel);
    EXPECT_EQ(inside, outside + 1);
    EXPECT_TRUE(ranBeforeTheAction);
    EXPECT_EQ(loopLevel(), outside);
}

TEST_F(EventLoopTest, AWindowLeftOpenWaitsForTheResultALaterEventSets)
{
    // The action leaves the window open; the result comes two posted events
    // later, long after the action returned: the window waits for it.
    testing_hooks::SetModalFormHandler([](TForm *form) {
        QTimer::singleShot(0, [form] { QTimer::singleShot(0, [form] { form->SetModalResult(mrOk); }); });
    });
    EXPECT_EQ(FocusForm->ShowModal(), mrOk);
    EXPECT_FALSE(FocusForm->Modal());
    EXPECT_FALSE(FocusForm->widget()->isVisible());
}

TEST_F(EventLoopTest, AnActionThatLeavesItsWindowOpenFailsTheTestAndTheWindowCloses)
{
    static int result;
    result = mrNone;
    modal_test::SetModalFormAction([](TForm *) {});
    EXPECT_NONFATAL_FAILURE(result = FocusForm->ShowModal(), "FocusForm was left open");
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(FocusForm->Modal());
}

// A way to end the run from inside a modal window, and how many modal windows
// are open (the second opened from inside the first) when it is taken.
struct RunEndCase {
    const char *name;
    std::function<void()> end;
    bool nested;
};

class EventLoopRunEndTest : public EventLoopTest, public ::testing::WithParamInterface<RunEndCase> {};

TEST_P(EventLoopRunEndTest, ClosesEveryOpenModalWindowInnermostFirstThenEndsTheRun)
{
    QStringList log;
    int levelAtTheEnd = -1;
    int innerResult = mrNone, outerResult = mrNone;
    // The windows are left open on purpose: only the end of the run closes them.
    testing_hooks::SetModalFormHandler([&](TForm *form) {
        if (form == FocusForm && GetParam().nested) {
            innerResult = ProbeForm->ShowModal();
            log << "inner returned";
            return;
        }
        levelAtTheEnd = loopLevel();
        GetParam().end();
        log << "ended";
    });
    QTimer::singleShot(0, [&] {
        outerResult = FocusForm->ShowModal();
        log << "outer returned";
    });
    Application->Run();
    log << "run returned";

    const int windows = GetParam().nested ? 2 : 1;
    EXPECT_EQ(levelAtTheEnd, 1 + windows) << "the run's loop and one loop a modal window";
    const QStringList expected =
        GetParam().nested ? QStringList{"ended", "inner returned", "outer returned", "run returned"}
                          : QStringList{"ended", "outer returned", "run returned"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(outerResult, mrCancel);
    if (GetParam().nested) {
        EXPECT_EQ(innerResult, mrCancel);
    }
    EXPECT_TRUE(Application->Terminated());
    for (TForm *form : {static_cast<TForm *>(FocusForm), static_cast<TForm *>(ProbeForm)}) {
        EXPECT_FALSE(form->Modal()) << form->Name().toStdString();
        EXPECT_FALSE(form->widget()->isVisible()) << form->Name().toStdString();
    }
    EXPECT_FALSE(PlainForm->widget()->isVisible());
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EventLoopRunEndTest,
    ::testing::Values(RunEndCase{"Terminate", [] { Application->Terminate(); }, false},
                      RunEndCase{"TerminateNested", [] { Application->Terminate(); }, true},
                      RunEndCase{"MainWindowClose", [] { PlainForm->Close(); }, false},
                      RunEndCase{"MainWindowCloseNested", [] { PlainForm->Close(); }, true},
                      RunEndCase{"MainWindowCloseBoxNested", [] { PlainForm->widget()->close(); }, true}),
    [](const ::testing::TestParamInfo<RunEndCase> &info) { return std::string(info.param.name); });

MessageBoxRequest question()
{
    MessageBoxRequest request;
    request.caption = "Confirm";
    request.text = "Delete record?";
    request.buttons = {"OK", "Cancel"};
    return request;
}

TEST_F(EventLoopTest, ABoxInsideAModalWindowIsShownAndAnsweredFromInsideItsOwnLoop)
{
    int levelInWindow = -1, levelInBox = -1, answer = -1;
    bool shown = false;
    testing_hooks::SetMessageBoxHandler([&](const MessageBoxRequest &request) {
        levelInBox = loopLevel();
        QWidget *box = QApplication::activeModalWidget();
        shown = box && box->isVisible() && box->windowTitle() == request.caption;
        return 1;
    });
    modal_test::SetModalFormAction([&](TForm *form) {
        levelInWindow = loopLevel();
        answer = ShowMessageBox(question());
        form->Close();
    });
    FocusForm->ShowModal();
    EXPECT_EQ(levelInBox, levelInWindow + 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, 1);
}

// What is open inside the modal window when the run ends there.
enum class InnerWait { Box, Dialog };

class EventLoopInnerWaitTest : public EventLoopTest, public ::testing::WithParamInterface<InnerWait> {};

TEST_P(EventLoopInnerWaitTest, ClosesAsByEscWhenTheRunEndsAndTheLoopsAroundItEnd)
{
    QStringList log;
    int levelAtTheEnd = -1, innerResult = -2, outerResult = mrNone;
    // The handlers end the run and answer OK (Accepted) too late: the box or
    // dialog is closed by then, as by Esc.
    testing_hooks::SetMessageBoxHandler([&](const MessageBoxRequest &) {
        levelAtTheEnd = loopLevel();
        Application->Terminate();
        return 0;
    });
    testing_hooks::SetDialogHandler([&](QDialog &) {
        levelAtTheEnd = loopLevel();
        Application->Terminate();
        return int(QDialog::Accepted);
    });
    testing_hooks::SetModalFormHandler([&](TForm *) {
        QDialog dialog;
        innerResult = GetParam() == InnerWait::Box ? ShowMessageBox(question()) : ExecDialog(dialog);
        log << "inner returned";
    });
    QTimer::singleShot(0, [&] {
        outerResult = FocusForm->ShowModal();
        log << "window returned";
    });
    Application->Run();
    log << "run returned";
    EXPECT_EQ(levelAtTheEnd, 3) << "the run's loop, the window's and the box's or dialog's";
    EXPECT_EQ(innerResult, GetParam() == InnerWait::Box ? 1 : int(QDialog::Rejected));
    EXPECT_EQ(outerResult, mrCancel);
    EXPECT_EQ(log, QStringList({"inner returned", "window returned", "run returned"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    testing_hooks::SetDialogHandler(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Waits, EventLoopInnerWaitTest, ::testing::Values(InnerWait::Box, InnerWait::Dialog),
                         [](const ::testing::TestParamInfo<InnerWait> &info) {
                             return std::string(info.param == InnerWait::Box ? "Box" : "Dialog");
                         });

TEST_F(EventLoopTest, AWindowOpenedOnceTheRunHasEndedDoesNotWait)
{
    bool acted = false;
    testing_hooks::SetModalFormHandler([&](TForm *) { acted = true; });
    Application->Terminate();
    EXPECT_EQ(FocusForm->ShowModal(), mrCancel);
    EXPECT_FALSE(acted);
    EXPECT_FALSE(FocusForm->Modal());
}

} // namespace
