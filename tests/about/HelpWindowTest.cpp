// The help window: its stored layout, the help text byte for byte, and edits
// that last from one showing to the next.
#include "AboutFixture.h"
#include "about/Unit9.h"
#include "platform/controls/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

#include <functional>

namespace {

// The help text as the user reads it, one entry a line. Lines 9, 23 and 26 end
// with a blank that belongs to the text.
const char *const kHelpLines[] = {
    "Программа:Зорвел версия 0.1",
    "Основная версия.",
    "версия 0.2",
    "Добавлена возможность печатать.",
    "версия 0.3",
    "Теперь есть специальное окошко для поиска.",
    "версия 0.4",
    "В то окошко где проводится поиск добавлены поля для ввода новые",
    "строки позволюющие безболезнено добавить строкуи и просматривать ",
    "их.",
    "версия 0.5",
    "Там же добавлены строки для ввода значений.",
    "К примеру ,если я хочу добавить в поле Всего еще 13 штук,то вводишь",
    "13 и нажимаешь ентер или кнопку прибавить.",
    "Справка:",
    "Ничего сложного нету.",
    "Для добавки строки в таблице надо нажать \"+\"в поле Name вводите",
    "имя в другие поля кроме № & Ostalos,переместите курсор в другую строку",
    "и нажмить кнопку обнавить на панели управления(отсчитывая слева на право это послед.кнопка)",
    "В доп.возможностях добовлять в строки проще простого.",
    "Сначала ставьте курсор в строку Имя вводите имя и нажимаете ентер,",
    "перед добалением строки надо нажать на \"+\",а потом вводить.",
    "Поиск осуществляется вводом имя(например:\"подшип...\" и он находит все ",
    "что начинается на эти буквы лишние пробелы будут мешать поиску).",
    "Навороты:",
    "+Поля вычисляются авто,такие как Осталось и если надо прибаить к полю ",
    "всего или осталось.",
    "+поиск не чувствителен к регистру букв.",
    "+Расспечатка",
    "+Функции поиска закончившихся запчастей и те которые остались.",
    "Погрешности:",
    "-Не расспечатывается поле Осталось",
    "-поле № прибавляется не правильно(Ондер Пралькин это напрасно сделал!!!)",
    "Вроде бы все.",
};

// Every entry gets a newline, the last one included, so the text ends in "\n". That is why the
// tests below count 34 lines in Lines() but find one more, empty block (number 34) in the editor.
QByteArray storedHelpText()
{
    QByteArray text;
    for (const char *line : kHelpLines)
        text += QByteArray(line) + "\n";
    return text;
}

// The main window the help window is shown over: one edit to type into.
class TMainStandIn : public TForm {
  public:
    explicit TMainStandIn(TComponent *Owner) : TForm(Owner, "about/tests/MainStandIn.layout")
    {
        // Edit1 has no other assignment, so this call is what ties the pointer to the layout's
        // control; without it MainWindowTakesNoInputWhileTheHelpIsOpen would dereference null.
        Member("Edit1", Edit1);
    }
    TEdit *Edit1 = nullptr;
};
// Filled by CreateForm in createWindows() and cleared in TearDown(), like Form9.
TMainStandIn *MainStandIn = nullptr;

class HelpWindow : public RunFixture {
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        createWindows();
    }
    // The base ends the run first, and the globals are cleared after it, so the next test starts
    // from null and not from a pointer to the previous test's window.
    void TearDown() override
    {
        RunFixture::TearDown();
        Form9 = nullptr;
        MainStandIn = nullptr;
    }
    // As start-up does: the main window first, the help window after it.
    void createWindows()
    {
        Application->CreateForm(MainStandIn);
        Application->CreateForm(Form9);
    }
    static void activate(TForm *form)
    {
        QApplication::setActiveWindow(form->widget());
        // Delivers the pending activation events, so that a caller can set focus or send keys
        // straight away.
        QApplication::processEvents();
    }
    QPlainTextEdit *editor() const { return Form9->Memo1->textEdit(); }
    // Sends the events straight to the editor, past the window system and the focus rules, so it
    // also works while the window is hidden, as in the End key test. sendEvent is synchronous: the
    // edit is done when this returns.
    void pressKey(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(editor(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(editor(), &release);
    }
    // Typed through key events, as a user types (Cyrillic included).
    void type(const QString &text)
    {
        // A newline goes out as the Return key with "\r", and any other character as key 0, where
        // the text alone carries it. The loop steps by QChar, so a character outside the Basic
        // Multilingual Plane would arrive as two separate halves.
        for (QChar ch : text) {
            if (ch == '\n')
                pressKey(Qt::Key_Return, "\r");
            else
                pressKey(0, QString(ch));
        }
    }
    // textCursor() returns a copy; moving it has no effect on the editor until setTextCursor()
    // puts it back.
    void moveCaretTo(QTextCursor::MoveOperation where)
    {
        QTextCursor cursor = editor()->textCursor();
        cursor.movePosition(where);
        editor()->setTextCursor(cursor);
    }
    // Shows the window modally, runs `inside` in its modal loop, then closes it.
    void showModal(const std::function<void()> &inside = {})
    {
        // The Close() after `inside` is what ends the modal loop, and it also keeps
        // SetModalFormAction from reporting a window left open. ShowModal() blocks until then, so
        // `inside` may capture the test's locals by reference. Closing without a chosen result is
        // expected to give mrCancel.
        modal_test::SetModalFormAction([inside](TForm *form) {
            if (inside)
                inside();
            form->Close();
        });
        EXPECT_EQ(Form9->ShowModal(), int(mrCancel));
        EXPECT_FALSE(Form9->widget()->isVisible());
    }
};

// ---- stored layout ----

TEST_F(HelpWindow, WindowIsASizeableWindowFilledByTheMemo)
{
    EXPECT_EQ(Form9->Caption(), QString("Справка"));
    EXPECT_EQ(Form9->Left(), 276);
    EXPECT_EQ(Form9->Top(), 121);
    EXPECT_EQ(Form9->ClientWidth(), 528);
    EXPECT_EQ(Form9->ClientHeight(), 477);
    EXPECT_EQ(Form9->BorderStyle(), bsSizeable);
    EXPECT_EQ(Form9->BorderIcons(), int(biSystemMenu | biMinimize | biMaximize));
    EXPECT_FALSE(Form9->widget()->isVisible()) << "created hidden";

    TMemo *memo = Form9->Memo1;
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Align(), alClient);
    EXPECT_EQ(memo->ScrollBars(), ssBoth);
    EXPECT_EQ(memo->TabOrder(), 0);
    EXPECT_FALSE(memo->ReadOnly());
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_TRUE(memo->WantReturns());
    EXPECT_FALSE(memo->WantTabs());
    EXPECT_EQ(memo->Left(), 0);
    EXPECT_EQ(memo->Top(), 0);
    EXPECT_EQ(memo->Width(), 528);
    EXPECT_EQ(memo->Height(), 477);
    EXPECT_EQ(editor()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(editor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// Sizes the window through the form's own setters: larger, smaller, then back to the stored 528 by
// 477, so both growing and shrinking are covered.
TEST_F(HelpWindow, MemoKeepsFillingTheClientAreaWhenResized)
{
    const struct {
        int width, height;
    } sizes[] = {{700, 600}, {300, 200}, {528, 477}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Form9->SetClientWidth(size.width);
        Form9->SetClientHeight(size.height);
        EXPECT_EQ(Form9->Memo1->Left(), 0);
        EXPECT_EQ(Form9->Memo1->Top(), 0);
        EXPECT_EQ(Form9->Memo1->Width(), size.width);
        EXPECT_EQ(Form9->Memo1->Height(), size.height);
    }
}

TEST_F(HelpWindow, MemoKeepsFillingTheClientAreaWhenTheUserResizesTheWindow)
{
    Form9->Show();
    const QSize sizes[] = {{800, 650}, {250, 150}, {528, 477}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        // Goes through the Qt widget instead of the form's setters, as a drag of the border would;
        // the form has to pick the new size up from the resize event. The checks below also
        // require the client area to be as large as the whole widget, with no room lost to
        // anything else.
        Form9->widget()->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(Form9->ClientWidth(), size.width());
        EXPECT_EQ(Form9->ClientHeight(), size.height());
        EXPECT_EQ(Form9->Memo1->widget()->geometry(), Form9->clientWidget()->rect());
        EXPECT_EQ(Form9->clientWidget()->size(), size);
    }
}

// ---- help text ----

TEST_F(HelpWindow, MemoHoldsTheHelpTextByteForByte)
{
    // The same text is read by three routes: the memo's property, the Qt editor beneath it and the
    // line list. Comparing UTF-8 bytes makes a lost trailing blank or a changed line break show
    // up.
    EXPECT_EQ(Form9->Memo1->Text().toUtf8(), storedHelpText());
    EXPECT_EQ(editor()->toPlainText().toUtf8(), storedHelpText());
    EXPECT_EQ(Form9->Memo1->Lines()->Text().toUtf8(), storedHelpText());
}

TEST_F(HelpWindow, LinesAreTheThirtyFourLinesInOrder)
{
    TStrings *lines = Form9->Memo1->Lines();
    ASSERT_EQ(lines->Count(), 34);
    for (int i = 0; i < 34; ++i) {
        const QString line = (*lines)[i];
        EXPECT_EQ(line.toUtf8(), QByteArray(kHelpLines[i])) << "line " << i + 1;
        const bool blankExpected = i + 1 == 9 || i + 1 == 23 || i + 1 == 26;
        EXPECT_EQ(line.endsWith(' '), blankExpected) << "line " << i + 1;
        EXPECT_FALSE(line.startsWith(' ') || line.contains("  ")) << "line " << i + 1;
    }
}

TEST_F(HelpWindow, CaretReachesTheBlankAtALineEndAndTheEmptyLastLine)
{
    // Works on a copy of the cursor, so the editor's own caret stays put; the next test covers the
    // caret itself.
    QTextCursor cursor = editor()->textCursor();
    const struct {
        int line;
        QString lastCharacter;
    } cases[] = {{9, " "}, {23, " "}, {26, " "}, {19, ")"}, {34, "."}};
    for (const auto &c : cases) {
        cursor.setPosition(editor()->document()->findBlockByNumber(c.line - 1).position());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
        EXPECT_EQ(cursor.selectedText(), c.lastCharacter) << "line " << c.line;
    }
    cursor.movePosition(QTextCursor::End);
    EXPECT_EQ(cursor.blockNumber(), 34) << "an empty line follows line 34";
    EXPECT_TRUE(cursor.block().text().isEmpty());
}

TEST_F(HelpWindow, EndKeysPutTheCaretPastTheLastBlankAndOnTheEmptyLastLine)
{
    for (int line : {9, 23, 26, 19}) {
        const QTextBlock block = editor()->document()->findBlockByNumber(line - 1);
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(block.position());
        editor()->setTextCursor(cursor);
        pressKey(Qt::Key_End, QString());
        const QTextCursor at = editor()->textCursor();
        EXPECT_EQ(at.blockNumber(), line - 1);
        EXPECT_EQ(at.positionInBlock(), block.text().size()) << "line " << line;
        EXPECT_EQ(block.text().endsWith(' '), line != 19) << "line " << line;
    }
    pressKey(Qt::Key_End, QString(), Qt::ControlModifier);
    EXPECT_EQ(editor()->textCursor().blockNumber(), 34) << "the empty line after line 34";
    EXPECT_EQ(editor()->textCursor().positionInBlock(), 0);
}

// ---- editing and showing ----

TEST_F(HelpWindow, FirstShowingFocusesTheMemo)
{
    bool focused = false;
    // The active control is read inside the modal loop, while the window is showing, and checked
    // after it has closed.
    showModal([&] { focused = Form9->ActiveControl() == Form9->Memo1; });
    EXPECT_TRUE(focused);
}

TEST_F(HelpWindow, EditsLastFromOneShowingToTheNext)
{
    // Mixes letters outside the Russian alphabet with a line break, so both the encoding and the
    // splitting into lines are put to the test.
    const QString typed = "Ёжик № ђ ґ ї\nновая строка";
    showModal([&] {
        moveCaretTo(QTextCursor::End);
        type(typed);
    });
    const QByteArray edited = storedHelpText() + typed.toUtf8();
    EXPECT_EQ(Form9->Memo1->Text().toUtf8(), edited);

    // Read between the two showings, so the second one is compared with the place where the first
    // left the caret.
    const int caretLeft = editor()->textCursor().position();
    QByteArray secondTime;
    int caretFound = -1;
    showModal([&] {
        secondTime = Form9->Memo1->Text().toUtf8();
        caretFound = editor()->textCursor().position();
    });
    EXPECT_EQ(secondTime, edited);
    EXPECT_EQ(caretFound, caretLeft) << "the caret stays where it was left";
    ASSERT_EQ(Form9->Memo1->Lines()->Count(), 36);
    EXPECT_EQ((*Form9->Memo1->Lines())[34], QString("Ёжик № ђ ґ ї"));
    EXPECT_EQ((*Form9->Memo1->Lines())[35], QString("новая строка"));
}

// Return is pressed at the very start, so the only change expected is one "\n" before the first
// line; Tab then must leave no character behind.
TEST_F(HelpWindow, EnterBreaksTheLineAndTabInsertsNothing)
{
    showModal([&] {
        moveCaretTo(QTextCursor::Start);
        pressKey(Qt::Key_Return, "\r");
        pressKey(Qt::Key_Tab, "\t");
        EXPECT_TRUE(Form9->widget()->isVisible()) << "Enter does not close the window";
    });
    const QString text = Form9->Memo1->Text();
    EXPECT_FALSE(text.contains('\t'));
    EXPECT_EQ(text.toUtf8(), "\n" + storedHelpText());
}

TEST_F(HelpWindow, MainWindowTakesNoInputWhileTheHelpIsOpen)
{
    MainStandIn->Show();
    activate(MainStandIn);
    MainStandIn->Edit1->SetFocus();
    // The native window handle is fetched only after Show(), since a widget may have none before
    // it is first shown.
    QWindow *mainWindow = MainStandIn->widget()->windowHandle();
    ASSERT_NE(mainWindow, nullptr);
    // A starting value that differs from the expected empty text: if the modal action never ran,
    // the check below fails instead of passing by accident.
    QString mainTextWhileOpen = "not run";
    showModal([&] {
        activate(Form9);
        EXPECT_EQ(QApplication::activeModalWidget(), Form9->widget());
        // Aimed at the QWindow, so that the input takes Qt's window-system route, where modal
        // blocking is applied; an event sent straight to the edit would bypass what is being
        // tested.
        QTest::keyClick(mainWindow, Qt::Key_A);
        QTest::mouseClick(mainWindow, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        mainTextWhileOpen = MainStandIn->Edit1->Text();
    });
    EXPECT_EQ(mainTextWhileOpen, QString());
    EXPECT_FALSE(Application->Terminated());
    // After closing, the main window works as before.
    activate(MainStandIn);
    QTest::keyClick(mainWindow, Qt::Key_B);
    // Just "b" shows two things: the edit still has the focus, and the earlier "a" was dropped and
    // not merely delayed, which would give "ab".
    EXPECT_EQ(MainStandIn->Edit1->Text(), QString("b"));
    // The key meant for the main window must not have landed in the memo either.
    EXPECT_EQ(Form9->Memo1->Text().toUtf8(), storedHelpText());
}

TEST_F(HelpWindow, NewRunStartsWithTheStoredText)
{
    Form9->Memo1->SetText("стёрто");
    // Ends the run and builds the windows again in the order SetUp() uses. createWindows() fills
    // Form9 anew, so a memo pointer taken before this must not be used after it.
    EndRun();
    StartRun();
    createWindows();
    EXPECT_EQ(Form9->Memo1->Text().toUtf8(), storedHelpText());
}

} // namespace
