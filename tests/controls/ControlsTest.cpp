// The standard controls as a window's stored layout sets them up: button clicks
// from code and by the user, typed keys and OnKeyPress, the timer's ticks, the
// label's size and colour, the memo's lines, the check box and the menu.
#include "common/CaseNames.h"
#include "common/ContextMenu.h"
#include "common/ModalActions.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The window under test. The constructor ties the layout's component and handler names to the
// fields and methods here, so a name must match the layout's spelling. The handlers write to one
// shared log, which lets a test check which of them ran, how often and in what order.
class TControlsForm : public TForm {
  public:
    explicit TControlsForm(TComponent *Owner) : TForm(Owner, "controls/layouts/Controls.layout")
    {
        Member("Label1", Label1);
        Member("Label2", Label2);
        Member("Edit1", Edit1);
        Member("Button1", Button1);
        Member("CheckBox1", CheckBox1);
        Member("Panel1", Panel1);
        Member("Memo1", Memo1);
        Member("Timer1", Timer1);
        Member("MainMenu1", MainMenu1);
        Member("N1", N1);
        Member("N4", N4);
        Handler("Edit1KeyPress", &TControlsForm::Edit1KeyPress);
        Handler("Button1Click", &TControlsForm::Button1Click);
        Handler("CheckBox1Click", &TControlsForm::CheckBox1Click);
        Handler("Timer1Timer", &TControlsForm::Timer1Timer);
        Handler("N4Click", &TControlsForm::N4Click);
    }
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TEdit *Edit1 = nullptr;
    TButton *Button1 = nullptr;
    TCheckBox *CheckBox1 = nullptr;
    TPanel *Panel1 = nullptr;
    TMemo *Memo1 = nullptr;
    TTimer *Timer1 = nullptr;
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem *N1 = nullptr;
    TMenuItem *N4 = nullptr;

    QStringList log;
    std::function<void(Char &)> onKey; // what the key handler does with the key
    // Makes the handlers that go through handled() throw; the key handler is not affected and
    // throws by way of onKey instead.
    bool failHandlers = false;

    void Edit1KeyPress(TObject *, Char &Key)
    {
        // Logged before onKey runs, because onKey may change the key or throw; the log so holds
        // the code as it was received.
        log << QStringLiteral("key %1").arg(Key.unicode());
        if (onKey)
            onKey(Key);
    }
    void Button1Click(TObject *) { handled("button"); }
    void CheckBox1Click(TObject *) { handled("check"); }
    void Timer1Timer(TObject *) { handled("tick"); }
    void N4Click(TObject *) { handled("menu"); }

  private:
    void handled(const QString &what)
    {
        // The entry is written before the throw, so a failing handler still leaves proof that it
        // ran.
        log << what;
        if (failHandlers)
            throw EDatabaseError("Table is read only");
    }
};
// CreateForm takes this pointer by name and SetUp fills it anew for each test, so a test must not
// keep a component pointer beyond its own body.
TControlsForm *ControlsForm = nullptr;

// Gives each test a fresh application and window, and collects the text of message boxes in
// `boxes` instead of letting a box wait for an answer.
class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The classes are registered before the form is created, since the layout reader has to
        // find them by then. The message box handler is also in place before CreateForm, so a box
        // raised while the layout loads would be collected too.
        RegisterControlsClasses();
        Application = new TApplication(nullptr);
        Application->SetTitleFromProgramFile("zorvel");
        testing_hooks::SetMessageBoxHandler([this](const MessageBoxRequest &request) {
            boxes << request.text;
            return 0;
        });
        Application->CreateForm(ControlsForm);
    }
    void TearDown() override
    {
        // The application goes while the message box handler is still set, so a box shown during
        // destruction is caught. The handler must then be removed, because it captures this
        // fixture, which is about to be destroyed. The modal form handler is cleared as well, so
        // that one test's action cannot run in the next.
        delete Application;
        Application = nullptr;
        testing_hooks::SetMessageBoxHandler(nullptr);
        testing_hooks::SetModalFormHandler(nullptr);
    }
    // Shows the window as the active one with `control` focused, as the user finds it.
    void showWith(TWinControl *control)
    {
        // The order matters: a Qt widget has the keyboard focus only in the active window, so the
        // window is shown and activated, and those events are delivered, before the control asks
        // for the focus.
        ControlsForm->Show();
        QApplication::setActiveWindow(ControlsForm->widget());
        QApplication::processEvents();
        control->SetFocus();
    }
    QStringList boxes;
};

// The button is never shown here. The action runs inside ShowModal and clicks it from code; the
// click both calls the handler and ends the modal run with mrOk.
TEST_F(ControlsTest, AHiddenButtonClicksFromCodeAndSetsTheModalResult)
{
    ASSERT_FALSE(ControlsForm->Button1->Visible());
    modal_test::SetModalFormAction([](TForm *) { ControlsForm->Button1->Click(); });
    EXPECT_EQ(ControlsForm->ShowModal(), mrOk);
    EXPECT_EQ(ControlsForm->log, QStringList{"button"});
    EXPECT_FALSE(ControlsForm->Button1->widget()->isVisible());
}

// The same failing handlers are reached in two ways. A call from code passes the exception to its
// caller and shows no box; a mouse click, a menu choice or a timer tick has no caller to catch it,
// so the message is shown.
TEST_F(ControlsTest, ErrorsFromCodePropagateAndErrorsFromTheUserAreShown)
{
    ControlsForm->failHandlers = true;
    EXPECT_THROW(ControlsForm->Button1->Click(), EDatabaseError);
    EXPECT_THROW(ControlsForm->N4->Click(), EDatabaseError);
    EXPECT_TRUE(boxes.isEmpty());

    // The button starts hidden, and a mouse click needs it visible.
    ControlsForm->Button1->SetVisible(true);
    showWith(ControlsForm->Edit1);
    QTest::mouseClick(ControlsForm->Button1->widget(), Qt::LeftButton);
    ControlsForm->N4->action()->trigger();
    ControlsForm->Timer1->Tick();
    // One box for each of the three user actions. The shown text has a full stop that the
    // exception's text lacks: "Table is read only" becomes "Table is read only."
    EXPECT_EQ(boxes, QStringList({"Table is read only.", "Table is read only.", "Table is read only."}));
    // The first two entries come from the calls in code that threw, the other three from the
    // user's actions.
    EXPECT_EQ(ControlsForm->log, QStringList({"button", "menu", "button", "menu", "tick"}));
}

// One key press: what Qt delivers, what the handler does with it, and the two results to check. A
// null handler leaves the key as it came.
struct KeyCase {
    const char *name;
    int qtKey;
    const char *text;
    std::function<void(Char &)> handler;
    int seen;           // the code OnKeyPress received
    const char *result; // the edit's text afterwards (starting from "ab")
};

// GoogleTest finds this by the argument's type and uses it to describe a failing case; without it
// the struct would be printed as raw bytes.
void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << c.name << ": code " << c.seen << " seen, \"" << c.result << "\" left";
}

class EditKeyTest : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeyTest, OnKeyPressSeesTheKeyBeforeTheEdit)
{
    ControlsForm->Edit1->SetText("ab");
    showWith(ControlsForm->Edit1);
    // The caret is put at the end, so an accepted character is appended: "ab" and "c" give "abc",
    // and Backspace leaves "a".
    ControlsForm->Edit1->lineEdit()->setCursorPosition(2);
    ControlsForm->onKey = GetParam().handler;
    // The event is built by hand because the Cyrillic cases have no Qt key code here (0) and carry
    // their character in the text alone.
    QKeyEvent press(QEvent::KeyPress, GetParam().qtKey, Qt::NoModifier, QString::fromUtf8(GetParam().text));
    QApplication::sendEvent(ControlsForm->Edit1->widget(), &press);
    // Exactly one entry is expected, so a key that reached the handler twice would fail as well.
    EXPECT_EQ(ControlsForm->log, QStringList{QStringLiteral("key %1").arg(GetParam().seen)});
    EXPECT_EQ(ControlsForm->Edit1->Text(), QString::fromUtf8(GetParam().result));
}

// The last three cases show that the handler decides what the edit gets. Setting the key to 0
// drops the "1" and leaves "ab"; replacing "x" with character 0x0443 inserts that letter instead;
// throwing on "z" keeps the letter out. In all three the log still holds the original code.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeyTest,
    ::testing::Values(KeyCase{"Enter", Qt::Key_Return, "\r", nullptr, 13, "ab"},
                      KeyCase{"Latin", Qt::Key_C, "c", nullptr, 'c', "abc"},
                      KeyCase{"Cyrillic", 0, "д", nullptr, 0x0434, "abд"},
                      KeyCase{"CapitalYo", 0, "Ё", nullptr, 0x0401, "abЁ"},
                      KeyCase{"Numero", 0, "№", nullptr, 0x2116, "ab№"},
                      KeyCase{"Backspace", Qt::Key_Backspace, "\b", nullptr, 8, "a"},
                      KeyCase{"Consumed", Qt::Key_1, "1", [](Char &key) { key = Char(0); }, '1', "ab"},
                      KeyCase{"Replaced", Qt::Key_X, "x", [](Char &key) { key = QChar(0x0443); }, 'x', "abу"},
                      KeyCase{"Raising", Qt::Key_Z, "z",
                              [](Char &) { throw EConvertError("'z' is not a valid integer value"); }, 'z',
                              "ab"}),
    case_names::ByName());

// A key combination that must count as Enter, with the text the window system might attach to it.
struct EnterLikeKey {
    const char *name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    const char *text;
};

void PrintTo(const EnterLikeKey &c, std::ostream *out)
{
    *out << c.name;
}

class EnterLikeKeyTest : public ControlsTest, public ::testing::WithParamInterface<EnterLikeKey> {};

// Ctrl+M is the character 13 as Enter is, whatever text the window system gives it.
TEST_P(EnterLikeKeyTest, ReachesOnKeyPressAsCharacterThirteenAndActsAsEnter)
{
    ControlsForm->Edit1->SetText("ab");
    showWith(ControlsForm->Edit1);
    // Counts the line edit's own Enter signal, since the log shows just that OnKeyPress was
    // called. One signal means that the key went on to the edit as Enter and was not handled
    // twice.
    int returns = 0;
    QObject::connect(ControlsForm->Edit1->lineEdit(), &QLineEdit::returnPressed, [&] { ++returns; });
    QKeyEvent press(QEvent::KeyPress, GetParam().qtKey, GetParam().modifiers,
                    QString::fromUtf8(GetParam().text));
    QApplication::sendEvent(ControlsForm->Edit1->widget(), &press);
    EXPECT_EQ(ControlsForm->log, QStringList{"key 13"});
    // No character may be inserted, not even in the case whose event carries the text "m".
    EXPECT_EQ(ControlsForm->Edit1->Text(), QString("ab"));
    EXPECT_EQ(returns, 1);
}

// The key stays M with Ctrl while the text varies between a carriage return, nothing and a letter;
// the last case adds Shift. The result must therefore not depend on the text.
INSTANTIATE_TEST_SUITE_P(
    Keys, EnterLikeKeyTest,
    ::testing::Values(EnterLikeKey{"CtrlMWithCarriageReturn", Qt::Key_M, Qt::ControlModifier, "\r"},
                      EnterLikeKey{"CtrlMWithoutText", Qt::Key_M, Qt::ControlModifier, ""},
                      EnterLikeKey{"CtrlMWithLetter", Qt::Key_M, Qt::ControlModifier, "m"},
                      EnterLikeKey{"CtrlShiftM", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier, "\r"}),
    case_names::ByName());

// Follows the Modified flag through a change from code, which leaves it false, and a typed
// character, which sets it. Between the two, entering the edit by keyboard selects its text.
TEST_F(ControlsTest, TypedTextMarksTheEditModifiedAndAutoSelectSelectsOnTab)
{
    showWith(ControlsForm->CheckBox1);
    // Set while the check box has the focus, so that the edit is entered later, by the key press
    // below.
    ControlsForm->Edit1->SetText("старое");
    EXPECT_FALSE(ControlsForm->Edit1->Modified());
    ControlsForm->CheckBox1->widget()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ControlsForm->CheckBox1->widget(), Qt::Key_Backtab); // back past the hidden button
    ASSERT_TRUE(ControlsForm->Edit1->Focused());
    // The whole of the six-letter text is selected, so the next typed letter replaces it instead
    // of being added to it.
    EXPECT_EQ(ControlsForm->Edit1->SelLength(), 6);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, "я");
    QApplication::sendEvent(ControlsForm->Edit1->widget(), &press);
    EXPECT_EQ(ControlsForm->Edit1->Text(), "я");
    EXPECT_TRUE(ControlsForm->Edit1->Modified());
}

// The edit's right-click menu, closed by Esc or by its Paste: the caret and the
// selection are as before the menu, and Paste inserts at the caret (or over the
// selection) instead of over the whole text.
struct ContextMenuCase {
    // Also the test's name, through case_names::ByName().
    const char *name;
    int selectionStart, selectionLength; // length 0: the caret at selectionStart
    bool paste;
    const char *text; // afterwards
    int cursor;       // afterwards
};

void PrintTo(const ContextMenuCase &c, std::ostream *out)
{
    *out << c.name;
}

class EditContextMenuTest : public ControlsTest, public ::testing::WithParamInterface<ContextMenuCase> {};

// Opening a popup takes the focus from the edit and closing it gives the focus back. That return
// must not count as entering the edit, which would select the whole text and make Paste replace
// it.
TEST_P(EditContextMenuTest, ClosingTheMenuKeepsTheCaretAndSelection)
{
    const ContextMenuCase &c = GetParam();
    showWith(ControlsForm->Edit1);
    QLineEdit *line = ControlsForm->Edit1->lineEdit();
    ControlsForm->Edit1->SetText("старое имя");
    // Checked first, because the edit has to own the focus for its loss and return to mean
    // anything.
    ASSERT_TRUE(line->hasFocus());
    if (c.selectionLength > 0)
        line->setSelection(c.selectionStart, c.selectionLength);
    else
        line->setCursorPosition(c.selectionStart);
    // Filled for the Esc cases too, so that a paste by mistake would show in the text.
    QGuiApplication::clipboard()->setText("новое");

    // The menu is closed through the helpers below, which also get the window's widget.
    QMenu *menu = context_menu::open(line);
    ASSERT_NE(menu, nullptr);
    if (c.paste)
        ASSERT_TRUE(context_menu::paste(menu, ControlsForm->widget()));
    else
        context_menu::escape(menu, ControlsForm->widget());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(ControlsForm->Edit1->Text(), QString::fromUtf8(c.text));
    EXPECT_EQ(line->cursorPosition(), c.cursor);
    // Pasting leaves a bare caret after the inserted text; Esc leaves the selection at its old
    // length.
    EXPECT_EQ(ControlsForm->Edit1->SelLength(), c.paste ? 0 : c.selectionLength);
    // Without a selection QLineEdit reports -1 as its start, so the start is compared only where
    // there is one.
    if (!c.paste && c.selectionLength > 0) {
        EXPECT_EQ(line->selectionStart(), c.selectionStart);
    }
    // Pasting counts as an edit by the user, while opening and leaving the menu does not.
    EXPECT_EQ(ControlsForm->Edit1->Modified(), c.paste);
}

// The pasted word has five letters. With the caret at 7, after "старое ", it ends at 7 + 5 = 12;
// at the end of the ten-character text it ends at 15. Over the first six characters it replaces
// them and the caret stands at 5. Esc with a selection from 7 of length 3 leaves the caret at its
// end, 10.
INSTANTIATE_TEST_SUITE_P(
    Closings, EditContextMenuTest,
    ::testing::Values(ContextMenuCase{"EscWithTheCaret", 3, 0, false, "старое имя", 3},
                      ContextMenuCase{"EscWithASelection", 7, 3, false, "старое имя", 10},
                      ContextMenuCase{"PasteAtTheCaret", 7, 0, true, "старое новоеимя", 12},
                      ContextMenuCase{"PasteAtTheEnd", 10, 0, true, "старое имяновое", 15},
                      ContextMenuCase{"PasteOverASelection", 0, 6, true, "новое имя", 5}),
    case_names::ByName());

// Tells two ways of getting the focus apart: a window that becomes active again hands it back and
// the caret stays, while SetFocus from code is a real entry and selects the text.
TEST_F(ControlsTest, TheFocusBackFromAnotherWindowIsNoEntryButFromCodeItIs)
{
    showWith(ControlsForm->Edit1);
    QLineEdit *line = ControlsForm->Edit1->lineEdit();
    ControlsForm->Edit1->SetText("старое имя");
    // A caret in the middle shows both possible mistakes: selecting the text and moving to either
    // end.
    line->setCursorPosition(4);
    // The user goes to another window and comes back: the caret is where it was.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    // Makes sure the focus was really lost; otherwise the checks after the return would pass
    // without testing it.
    ASSERT_FALSE(line->hasFocus());
    QApplication::setActiveWindow(ControlsForm->widget());
    QApplication::processEvents();
    ASSERT_TRUE(line->hasFocus());
    EXPECT_EQ(ControlsForm->Edit1->SelLength(), 0);
    EXPECT_EQ(line->cursorPosition(), 4);
    // Set from code while the window is not active, it is entered once it is.
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    // The edit was already this window's focus widget, so nothing but the call itself marks the
    // coming activation as an entry.
    ControlsForm->Edit1->SetFocus();
    QApplication::setActiveWindow(ControlsForm->widget());
    QApplication::processEvents();
    ASSERT_TRUE(line->hasFocus());
    // All ten characters of "старое имя": six, a space and three.
    EXPECT_EQ(ControlsForm->Edit1->SelLength(), 10);
}

// The three conditions for a running timer and whether they together let it run.
struct TimerCase {
    const char *name;
    bool enabled;
    int interval;
    bool handler;
    bool running;
};

void PrintTo(const TimerCase &c, std::ostream *out)
{
    *out << c.name << ": enabled " << c.enabled << ", interval " << c.interval << ", handler " << c.handler
         << ", running " << c.running;
}

class TimerTest : public ControlsTest, public ::testing::WithParamInterface<TimerCase> {};

// Tick() is called directly, so the test need not wait for real time. It obeys the same conditions
// as the running state: two calls log two ticks when the timer may run and none otherwise.
TEST_P(TimerTest, TicksOnlyWhenEnabledWithAnIntervalAndAHandler)
{
    TTimer *timer = ControlsForm->Timer1;
    timer->SetEnabled(GetParam().enabled);
    timer->SetInterval(GetParam().interval);
    // Clearing the handler after the other settings shows that the running state follows the
    // handler as well.
    if (!GetParam().handler)
        timer->OnTimer = nullptr;
    EXPECT_EQ(timer->running(), GetParam().running);
    timer->Tick();
    timer->Tick();
    EXPECT_EQ(ControlsForm->log.count("tick"), GetParam().running ? 2 : 0);
}

// The first case meets all three conditions; each of the others breaks just one, so a failure
// points at the condition that is ignored.
INSTANTIATE_TEST_SUITE_P(States, TimerTest,
                         ::testing::Values(TimerCase{"Stored", true, 100, true, true},
                                           TimerCase{"Disabled", false, 100, true, false},
                                           TimerCase{"ZeroInterval", true, 0, true, false},
                                           TimerCase{"NoHandler", true, 100, false, false}),
                         case_names::ByName());

// Nothing is set here: the interval and the running state come from the layout, and loading it
// must be enough to start the timer.
TEST_F(ControlsTest, TheStoredTimerStartsWithItsInterval)
{
    EXPECT_EQ(ControlsForm->Timer1->Interval(), 100);
    EXPECT_TRUE(ControlsForm->Timer1->running());
}

// Widths are compared with the metrics of the label's actual font, not with fixed numbers. The
// font itself is checked first, because the sizes would also agree under a wrong font.
TEST_F(ControlsTest, ALabelSizesItselfToItsTextAndFont)
{
    TLabel *label = ControlsForm->Label1;
    const QFontMetrics metrics(label->widget()->font());
    EXPECT_EQ(label->widget()->font().family(), "Liberation Sans");
    EXPECT_EQ(label->widget()->font().pixelSize(), 13);
    EXPECT_TRUE(label->widget()->font().bold());
    EXPECT_EQ(label->Width(), metrics.horizontalAdvance("Программа:Зорвел версия 0.5"));
    EXPECT_EQ(label->Height(), metrics.height());
    // Growing to fit the text must not move the label.
    EXPECT_EQ(label->Top(), 136);

    label->SetCaption("Программа:Зорвел версия 0.5 и ещё немного");
    EXPECT_EQ(label->Width(), metrics.horizontalAdvance("Программа:Зорвел версия 0.5 и ещё немного"));
    // The component's width and that of its Qt widget have to change together.
    EXPECT_EQ(label->widget()->width(), label->Width());

    // With automatic sizing off, a new caption keeps the width of 3 instead of fitting itself to
    // "x".
    label->SetAutoSize(false);
    label->SetWidth(3);
    label->SetCaption("x");
    EXPECT_EQ(label->Width(), 3);
}

// The first label has no colour of its own and shows the form's; the second has one, and keeps it.
// Both fill their background until Transparent turns that off.
TEST_F(ControlsTest, ALabelIsOpaqueInItsOwnOrItsParentsColour)
{
    auto *label1 = static_cast<QLabel *>(ControlsForm->Label1->widget());
    auto *label2 = static_cast<QLabel *>(ControlsForm->Label2->widget());
    EXPECT_EQ(ControlsForm->Label1->Color(), ControlsForm->Color());
    EXPECT_TRUE(label1->autoFillBackground());
    // Read through the widget's own background role, which gives the colour that is really
    // painted.
    EXPECT_EQ(label1->palette().color(label1->backgroundRole()), ColorToQColor(clBtnFace));
    EXPECT_EQ(label1->palette().color(label1->foregroundRole()), QColor(0, 0, 128));
    EXPECT_EQ(label2->palette().color(label2->backgroundRole()), QColor(255, 251, 240));
    ControlsForm->Label2->SetTransparent(true);
    EXPECT_FALSE(label2->autoFillBackground());
}

// Checks both directions: a line added through Lines appears in Text, and characters typed into
// the widget appear in Lines.
TEST_F(ControlsTest, MemoLinesFollowTheTextBothWays)
{
    // Every line of the text is followed by a line break, the last one included.
    TMemo *memo = ControlsForm->Memo1;
    EXPECT_EQ(memo->Text(), "Первая строка\nВторая строка\n");
    EXPECT_EQ(memo->Lines()->Count(), 2);
    memo->Lines()->Add("Третья");
    EXPECT_EQ(memo->Text(), "Первая строка\nВторая строка\nТретья\n");

    showWith(memo);
    memo->textEdit()->moveCursor(QTextCursor::End); // the empty line after the last break
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, "ж");
    QApplication::sendEvent(memo->textEdit(), &press);
    // Text after the last break counts as a line although no break follows it: three lines and the
    // typed letter make four. Return and another letter then make five.
    ASSERT_EQ(memo->Lines()->Count(), 4);
    EXPECT_EQ((*memo->Lines())[3], "ж");
    QTest::keyClick(memo->textEdit(), Qt::Key_Return);
    QKeyEvent second(QEvent::KeyPress, 0, Qt::NoModifier, "з");
    QApplication::sendEvent(memo->textEdit(), &second);
    ASSERT_EQ(memo->Lines()->Count(), 5);
    EXPECT_EQ((*memo->Lines())[4], "з");
    // Typing at the end must leave the earlier lines alone.
    EXPECT_EQ((*memo->Lines())[0], "Первая строка");
}

// The policies keep both scroll bars in view, and wrapping is off so that long lines run on to the
// right. Tab has to move the focus on instead of being typed into the text.
TEST_F(ControlsTest, MemoScrollsBothWaysAndTabLeavesIt)
{
    QPlainTextEdit *text = ControlsForm->Memo1->textEdit();
    EXPECT_EQ(ControlsForm->Memo1->ScrollBars(), ssBoth);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(text->tabChangesFocus());
    showWith(ControlsForm->Memo1);
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_FALSE(ControlsForm->Memo1->Focused());
    EXPECT_EQ(ControlsForm->Memo1->Lines()->Count(), 2);
}

// Setting the check box from code calls its click handler, once, as the log shows. The panel is a
// mere container: it takes no focus, neither by Tab nor otherwise.
TEST_F(ControlsTest, CheckBoxAndPanel)
{
    EXPECT_FALSE(ControlsForm->CheckBox1->Checked());
    EXPECT_EQ(ControlsForm->CheckBox1->Caption(), "Искать в середине слова");
    ControlsForm->CheckBox1->SetChecked(true);
    EXPECT_TRUE(ControlsForm->CheckBox1->Checked());
    EXPECT_EQ(ControlsForm->log, QStringList{"check"});
    EXPECT_EQ(ControlsForm->Panel1->Caption(), "");
    EXPECT_EQ(ControlsForm->Panel1->BevelOuter(), bvRaised);
    EXPECT_FALSE(ControlsForm->Panel1->TabStop());
    EXPECT_FALSE(ControlsForm->Panel1->CanFocus());
}

// The sizes are asserted before the items are indexed, so a menu that was not loaded ends the test
// instead of reading past the list.
TEST_F(ControlsTest, TheMenuBarShowsTheStoredCaptions)
{
    auto *bar = ControlsForm->widget()->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "Доп.возможности");
    ASSERT_NE(bar->actions()[0]->menu(), nullptr);
    ASSERT_EQ(bar->actions()[0]->menu()->actions().size(), 1);
    QAction *find = bar->actions()[0]->menu()->actions()[0];
    EXPECT_EQ(find->text(), "Найти запчасть");
    // Triggering the Qt action has to reach the handler that the layout names for the item.
    find->trigger();
    EXPECT_EQ(ControlsForm->log, QStringList{"menu"});
    EXPECT_EQ(ControlsForm->ClientHeight(), 232); // the menu bar comes on top of the stored client area
}

TEST_F(ControlsTest, DropDownMenusShowInTheMenuBarsFont)
{
    showWith(ControlsForm->Edit1);
    auto *bar = ControlsForm->widget()->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    QMenu *menu = bar->actions()[0]->menu();
    ASSERT_NE(menu, nullptr);
    // Opened by a click on its title in the bar, as the user opens it.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(bar->actions()[0]).center());
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    // QFontInfo gives the font really used after matching, so two different requests that end in
    // the same font count as equal.
    EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), QFontInfo(bar->font()).pixelSize());
    EXPECT_EQ(QFontInfo(menu->font()).family(), QFontInfo(bar->font()).family());
    const QRect item = menu->actionGeometry(menu->actions()[0]);
    // The item may be at most 4 pixels higher than the title in the bar, which leaves room for the
    // style's padding but not for a larger font.
    EXPECT_LE(item.height(), bar->actionGeometry(bar->actions()[0]).height() + 4);
    // Closed here so that no popup is left open when the window is destroyed.
    menu->close();
}

} // namespace
