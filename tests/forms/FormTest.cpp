// Windows: stored sizes and the frame, alignment on resize, modal showing and
// closing, the focus on showing and after, tab order and exit steps, the icon.
#include "FormsTestSupport.h"

#include <QApplication>
#include <QIcon>
#include <QTest>
#include <QWindow>

namespace {

// The base for the fixtures in this file: it takes the application and the recorded message boxes
// from AppFixture and adds the one helper that the focus tests share.
class FormTest : public AppFixture {
  protected:
    // Makes the window the active one, as the window system would on showing.
    static void activate(TForm *form)
    {
        // Qt gives the keyboard focus to a control only while its window is active, so the focus
        // tests call this before they look at Focused() or send keys.
        QApplication::setActiveWindow(form->widget());
        // Lets the events queued by the activation run, so the focus has settled when the caller
        // checks it.
        QApplication::processEvents();
    }
};

// One window with its stored outer size and the client size that must be left once the frame and
// the menu bar are taken off.
struct SizeCase {
    const char *window;
    int width, height, clientWidth, clientHeight;
};

// googletest finds this by argument-dependent lookup and prints the case with it in place of raw
// bytes, so it must stay in the namespace of SizeCase.
void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.window << ' ' << c.width << 'x' << c.height << ", client " << c.clientWidth << 'x'
        << c.clientHeight;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one AppFixture already has.
class FormSizeTest : public FormTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FormSizeTest, StoredOuterSizesIncludeTheFrameAndMenuBar)
{
    // CreateForm sets the typed global it is given, so each window needs its own branch, and the
    // pointer is read from the global only after the call.
    TForm *form = nullptr;
    const QString window = GetParam().window;
    if (window == "Probe") {
        Application->CreateForm(ProbeForm);
        form = ProbeForm;
    } else if (window == "Plain") {
        Application->CreateForm(PlainForm);
        form = PlainForm;
    } else {
        // Every name other than "Probe" and "Plain" ends here, so a new SizeCase needs its own
        // branch above or it would measure FocusForm.
        Application->CreateForm(FocusForm);
        form = FocusForm;
    }
    EXPECT_EQ(form->Width(), GetParam().width);
    EXPECT_EQ(form->Height(), GetParam().height);
    EXPECT_EQ(form->ClientWidth(), GetParam().clientWidth);
    EXPECT_EQ(form->ClientHeight(), GetParam().clientHeight);
    // The widget that holds the controls must have the client size itself, without the menu bar.
    EXPECT_EQ(form->clientWidget()->size(), QSize(GetParam().clientWidth, GetParam().clientHeight));
}

// The frame takes 8 pixels of width and 27 of height: Plain is 696 - 688 = 8 and 480 - 453 = 27.
// Probe has a menu bar of 19 pixels as well, so its height loses 565 - 519 = 46.
INSTANTIATE_TEST_SUITE_P(Windows, FormSizeTest,
                         ::testing::Values(SizeCase{"Probe", 979, 565, 971, 519},
                                           SizeCase{"Plain", 696, 480, 688, 453},
                                           SizeCase{"Focus", 353, 304, 345, 277}),
                         [](const ::testing::TestParamInfo<SizeCase> &info) {
                             // The suffix becomes part of the test's name, so it must be unique in
                             // the suite and made of letters, digits or underscores.
                             return std::string(info.param.window);
                         });

TEST_F(FormTest, StoredPlaceCaptionBorderAndIcon)
{
    Application->CreateForm(ProbeForm);
    Application->CreateForm(FocusForm);
    // The other windows here are checked by size alone; this is the place a window takes from its
    // layout before anything has shown or moved it.
    EXPECT_EQ(ProbeForm->widget()->pos(), QPoint(12, 124));
    EXPECT_EQ(FocusForm->widget()->windowTitle(), "Фокус");
    // A single border: the user cannot resize it, and it has no maximise button.
    EXPECT_EQ(FocusForm->widget()->minimumSize(), FocusForm->widget()->maximumSize());
    EXPECT_FALSE(FocusForm->widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(FocusForm->widget()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(ProbeForm->widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Stops here on a null icon, because two null icons could make the comparison further down
    // pass without proving anything.
    ASSERT_FALSE(ProgramIcon().isNull());
    EXPECT_TRUE(ProgramIcon().availableSizes().contains(QSize(32, 32)));
    // QIcon has no equality operator. Equal cache keys show that the window uses the program's
    // icon itself and not another one that looks like it.
    EXPECT_EQ(ProbeForm->widget()->windowIcon().cacheKey(), ProgramIcon().cacheKey());
}

// The two ways a window changes size: code sets the outer Width and Height, or the window itself
// is resized as a user would do it. Both must end in the same layout.
enum class ResizeBy { Properties, Window };

// Serves both the printed parameter and the test's name, so what it returns must be valid in a
// test name.
const char *resizeName(ResizeBy by)
{
    return by == ResizeBy::Properties ? "Properties" : "Window";
}

void PrintTo(ResizeBy by, std::ostream *os)
{
    *os << resizeName(by);
}

class FormAlignTest : public FormTest, public ::testing::WithParamInterface<ResizeBy> {};

TEST_P(FormAlignTest, AlignedControlsFollowTheClientArea)
{
    Application->CreateForm(ProbeForm);
    // The panel lies along the bottom of the client area: 424 + 95 = 519, the stored client
    // height.
    EXPECT_EQ(QRect(ProbeForm->Panel1->Left(), ProbeForm->Panel1->Top(), ProbeForm->Panel1->Width(),
                    ProbeForm->Panel1->Height()),
              QRect(0, 424, 971, 95));
    // Inner fills the panel except for one pixel on each side: 971 - 2 = 969 and 95 - 2 = 93.
    EXPECT_EQ(QRect(ProbeForm->Inner->Left(), ProbeForm->Inner->Top(), ProbeForm->Inner->Width(),
                    ProbeForm->Inner->Height()),
              QRect(1, 1, 969, 93));
    if (GetParam() == ResizeBy::Properties) {
        // The properties count the frame and the menu bar: 1000 - 8 = 992 and 600 - 46 = 554
        // remain for the client area.
        ProbeForm->SetWidth(1000);
        ProbeForm->SetHeight(600);
    } else {
        // Qt holds back the resize event of a hidden widget until it is shown, so the window has
        // to be visible before it is resized.
        ProbeForm->Show();
        ProbeForm->widget()->resize(992, 554 + 19); // the window holds the menu bar and the client area
        QApplication::processEvents();
    }
    EXPECT_EQ(ProbeForm->ClientWidth(), 992);
    EXPECT_EQ(ProbeForm->ClientHeight(), 554);
    // The panel keeps its height of 95 and moves down to 554 - 95 = 459. Edit1 takes the 459
    // pixels above it, and Inner grows with the panel to 992 - 2 = 990.
    EXPECT_EQ(ProbeForm->Panel1->widget()->geometry(), QRect(0, 459, 992, 95));
    EXPECT_EQ(ProbeForm->Edit1->widget()->geometry(), QRect(0, 0, 992, 459));
    EXPECT_EQ(ProbeForm->Inner->widget()->geometry(), QRect(1, 1, 990, 93));
}

INSTANTIATE_TEST_SUITE_P(Resizes, FormAlignTest, ::testing::Values(ResizeBy::Properties, ResizeBy::Window),
                         [](const ::testing::TestParamInfo<ResizeBy> &info) {
                             return std::string(resizeName(info.param));
                         });

// One way to end a modal showing: act is run on the window while it shows, and result is what
// ShowModal must then return.
struct ModalCase {
    const char *name;
    std::function<void(TForm *)> act;
    int result;
};

void PrintTo(const ModalCase &c, std::ostream *os)
{
    *os << c.name << ": result " << c.result;
}

class FormModalTest : public FormTest, public ::testing::WithParamInterface<ModalCase> {};

// ShowModal returns only when the showing has ended, so the state during it is looked at from the
// action, which then ends it by the way under test.
TEST_P(FormModalTest, EndsWithItsResultAndHidesTheWindow)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    // Set from inside the action and checked after ShowModal. It stays false if the action never
    // runs, so the test cannot pass without a real showing.
    bool shownModal = false;
    modal_test::SetModalFormAction([&](TForm *form) {
        shownModal = form == FocusForm && form->widget()->isVisible() && form->Modal() &&
                     form->widget()->windowModality() == Qt::ApplicationModal;
        GetParam().act(form);
    });
    EXPECT_EQ(FocusForm->ShowModal(), GetParam().result);
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(FocusForm->widget()->isVisible());
    EXPECT_FALSE(FocusForm->Visible());
    EXPECT_FALSE(FocusForm->Modal());
    // Ending a modal window must not end the program; PlainForm was created first, so FocusForm is
    // not the application's first window.
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(Application->created().size(), 2u); // hidden, never destroyed
}

// Close() and closing the widget, as the close box does, both count as cancelling. A result set by
// code ends the showing and is returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Endings, FormModalTest,
    ::testing::Values(ModalCase{"Close", [](TForm *form) { form->Close(); }, mrCancel},
                      ModalCase{"CloseBox", [](TForm *form) { form->widget()->close(); }, mrCancel},
                      ModalCase{"ModalResult", [](TForm *form) { form->SetModalResult(mrOk); }, mrOk}),
    [](const ::testing::TestParamInfo<ModalCase> &info) { return std::string(info.param.name); });

TEST_F(FormTest, ShowModalOnAShowingWindowIsRefused)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    FocusForm->Show();
    // The refusal is an exception and not a return value, so a caller cannot mistake it for a
    // cancelled dialog.
    EXPECT_THROW(FocusForm->ShowModal(), EInvalidOperation);
}

TEST_F(FormTest, FocusGoesToTheFirstControlInTabOrderThenToTheLastFocused)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    // Tab order: the panel (no tab stop), the hidden button, Edit2, Edit1, Edit3.
    EXPECT_EQ(FocusForm->firstFocusable(), FocusForm->Edit2);
    // Kept outside the actions so that both showings can be compared after the windows have
    // closed.
    TWinControl *firstShowing = nullptr, *secondShowing = nullptr;
    modal_test::SetModalFormAction([&](TForm *form) {
        activate(form);
        firstShowing = form->ActiveControl();
        EXPECT_TRUE(FocusForm->Edit2->Focused());
        // Leaves the focus on a control other than the first one, so the second showing can tell
        // restoring the focus from choosing it afresh.
        FocusForm->Edit3->SetFocus();
        form->Close();
    });
    FocusForm->ShowModal();
    // Replaces the first action: the same window is shown again but must now start on Edit3.
    modal_test::SetModalFormAction([&](TForm *form) {
        activate(form);
        secondShowing = form->ActiveControl();
        EXPECT_TRUE(FocusForm->Edit3->Focused());
        form->Close();
    });
    FocusForm->ShowModal();
    EXPECT_EQ(firstShowing, FocusForm->Edit2);
    EXPECT_EQ(secondShowing, FocusForm->Edit3);
}

TEST_F(FormTest, FocusMovedByTheUserIsTheOneTheNextShowingRestores)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    modal_test::SetModalFormAction([&](TForm *form) {
        activate(form);
        // Each key goes to the control that has the focus at that moment: Edit2 passes it to
        // Edit1, and Edit1 to Edit3. No SetFocus call is involved, so the form must notice the
        // change by itself.
        QTest::keyClick(FocusForm->Edit2->widget(), Qt::Key_Tab);
        QTest::keyClick(FocusForm->Edit1->widget(), Qt::Key_Tab);
        EXPECT_TRUE(FocusForm->Edit3->Focused());
        form->Close();
    });
    FocusForm->ShowModal();
    EXPECT_EQ(FocusForm->ActiveControl(), FocusForm->Edit3) << "hiding keeps the last focused control";
    bool refocused = false;
    modal_test::SetModalFormAction([&](TForm *form) {
        activate(form);
        // Checks both sides, the focus Qt holds and the control the form has recorded, as the two
        // could drift apart.
        refocused = FocusForm->Edit3->Focused() && form->ActiveControl() == FocusForm->Edit3;
        form->Close();
    });
    FocusForm->ShowModal();
    EXPECT_TRUE(refocused);
}

TEST_F(FormTest, NextShowingFindsTheWindowWhereAndAsTheUserLeftIt)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(ProbeForm);
    modal_test::SetModalFormAction([&](TForm *form) {
        // The user drags the window elsewhere, gives it another size and types.
        form->widget()->move(300, 200);
        form->widget()->resize(900, 500);
        // Lets the move and resize events reach the form before it closes, so that it has the new
        // place and size to keep.
        QApplication::processEvents();
        ProbeForm->Edit1->SetText("набрано");
        form->Close();
    });
    ProbeForm->ShowModal();
    // Filled during the second showing, because that is when the window must already stand where
    // the user left it.
    QPoint place;
    QSize size;
    QString text;
    modal_test::SetModalFormAction([&](TForm *form) {
        place = form->widget()->pos();
        size = form->widget()->size();
        text = ProbeForm->Edit1->Text();
        form->Close();
    });
    ProbeForm->ShowModal();
    EXPECT_EQ(place, QPoint(300, 200));
    EXPECT_EQ(size, QSize(900, 500));
    // The size of a widget leaves out the frame, so the whole 900 is client width.
    EXPECT_EQ(ProbeForm->ClientWidth(), 900);
    EXPECT_EQ(ProbeForm->Left(), 300);
    EXPECT_EQ(ProbeForm->Top(), 200);
    EXPECT_EQ(text, QString("набрано"));
    // A size set from code later leaves the window where the user put it.
    ProbeForm->SetClientWidth(800);
    EXPECT_EQ(ProbeForm->widget()->pos(), QPoint(300, 200));
}

TEST_F(FormTest, OtherWindowsTakeNoInputWhileAModalOneShows)
{
    Application->CreateForm(ProbeForm);
    Application->CreateForm(FocusForm);
    ProbeForm->Show();
    activate(ProbeForm);
    // Puts the focus in Edit1 beforehand, so a key that got through to this window would show up
    // in its text.
    ProbeForm->Edit1->SetFocus();
    // The QWindow exists only once the window has been shown. Input sent to it goes through Qt's
    // own dispatch, where a modal window blocks the others; a key sent to the widget would be
    // delivered to it directly.
    QWindow *mainWindow = ProbeForm->widget()->windowHandle();
    ASSERT_NE(mainWindow, nullptr);
    QString typedWhileModal;
    modal_test::SetModalFormAction([&](TForm *form) {
        activate(form);
        EXPECT_EQ(QApplication::activeModalWidget(), form->widget());
        QTest::keyClick(mainWindow, Qt::Key_A);
        QTest::mouseClick(mainWindow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        typedWhileModal = ProbeForm->Edit1->Text();
        form->Close();
    });
    FocusForm->ShowModal();
    EXPECT_EQ(typedWhileModal, QString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Once it is closed the main window works as before.
    activate(ProbeForm);
    // The text must be "b" alone, which shows that the earlier A was dropped and not merely held
    // back until the modal window closed.
    QTest::keyClick(mainWindow, Qt::Key_B);
    EXPECT_EQ(ProbeForm->Edit1->Text(), QString("b"));
}

// The control Tab moves to from `control`, as Qt's focus chain gives it.
TControl *nextTabStop(TWinControl *control)
{
    QWidget *w = control->widget()->nextInFocusChain();
    // Skips widgets that Tab does not stop at, such as the panel. The chain is a ring, so the loop
    // ends as long as one widget in it accepts Tab. Visibility is not looked at, so a hidden
    // button still counts here.
    while (!(w->focusPolicy() & Qt::TabFocus))
        w = w->nextInFocusChain();
    return TControl::controlFor(w);
}

TEST_F(FormTest, TabOrderChainsTheControlsByTheirTabOrder)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    EXPECT_EQ(nextTabStop(FocusForm->Edit2), FocusForm->Edit1);
    EXPECT_EQ(nextTabStop(FocusForm->Edit1), FocusForm->Edit3);
    // From code the control takes that place and the others move up.
    FocusForm->Edit3->SetTabOrder(0);
    // The order was Panel1, Hidden, Edit2, Edit1, Edit3, numbered 0 to 4. With Edit3 moved from 4
    // to 0, each of the others goes up by one: Panel1 from 0 to 1, Edit1 from 3 to 4.
    EXPECT_EQ(FocusForm->Edit3->TabOrder(), 0);
    EXPECT_EQ(FocusForm->Panel1->TabOrder(), 1);
    EXPECT_EQ(FocusForm->Edit1->TabOrder(), 4);
    EXPECT_EQ(nextTabStop(FocusForm->Edit3), FocusForm->Hidden);
    // Edit1 is now last, so the chain wraps round to the first control.
    EXPECT_EQ(nextTabStop(FocusForm->Edit1), FocusForm->Edit3);
}

TEST_F(FormTest, TabRunsTheExitStepAndAFailedOneKeepsTheFocus)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    modal_test::SetModalFormAction([&](TForm *form) {
        activate(form);
        ASSERT_TRUE(FocusForm->Edit2->Focused());
        QTest::keyClick(FocusForm->Edit2->widget(), Qt::Key_Tab);
        // Tab has to run DoExit of the control being left, and exactly once.
        EXPECT_EQ(FocusForm->Edit2->exits, 1);
        EXPECT_TRUE(FocusForm->Edit1->Focused());
        EXPECT_TRUE(boxes.empty());

        // From here on DoExit of Edit1 throws EConvertError.
        FocusForm->Edit1->failExit = true;
        QTest::keyClick(FocusForm->Edit1->widget(), Qt::Key_Tab);
        ASSERT_EQ(boxes.size(), 1u);
        // The exception's own message has no full stop; the one expected here is added when the
        // error is shown.
        EXPECT_EQ(boxes[0].text, "'x' is not a valid integer value.");
        EXPECT_TRUE(FocusForm->Edit1->Focused());
        EXPECT_EQ(form->ActiveControl(), FocusForm->Edit1);
        form->Close();
    });
    FocusForm->ShowModal();
}

TEST_F(FormTest, SetFocusRunsTheExitStepFirstAndStopsWhenItRaises)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    modal_test::SetModalFormAction([&](TForm *form) {
        activate(form);
        FocusForm->Edit1->SetFocus();
        // The exit step of the control being left runs for a focus change made by code just as it
        // does for Tab.
        EXPECT_EQ(FocusForm->Edit2->exits, 1);
        EXPECT_TRUE(FocusForm->Edit1->Focused());
        FocusForm->Edit1->failExit = true;
        // Edit1 throws from its exit step before the focus moves, so the checks below still find
        // it on Edit1.
        EXPECT_THROW(FocusForm->Edit3->SetFocus(), EConvertError);
        EXPECT_TRUE(FocusForm->Edit1->Focused());
        EXPECT_EQ(form->ActiveControl(), FocusForm->Edit1);
        EXPECT_TRUE(boxes.empty()); // from code the error propagates, nothing is shown
        form->Close();
    });
    FocusForm->ShowModal();
}

TEST_F(FormTest, SetFocusOnAHiddenWindowChoosesItsActiveControl)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    // No window shows yet, so nothing can take the focus; the call only records where the next
    // showing has to start.
    FocusForm->Edit3->SetFocus();
    EXPECT_EQ(FocusForm->ActiveControl(), FocusForm->Edit3);
    // Edit3 was accepted in the same hidden window, so this refusal comes from the button being
    // hidden itself, not from its window.
    EXPECT_THROW(FocusForm->Hidden->SetFocus(), EInvalidOperation);
    EXPECT_FALSE(FocusForm->Hidden->CanFocus());
    TWinControl *focused = nullptr;
    modal_test::SetModalFormAction([&](TForm *form) {
        activate(form);
        // Stays null if the action does not run or the focus is elsewhere, and the check after the
        // showing then fails.
        focused = FocusForm->Edit3->Focused() ? FocusForm->Edit3 : nullptr;
        form->Close();
    });
    FocusForm->ShowModal();
    EXPECT_EQ(focused, FocusForm->Edit3);
}

} // namespace
