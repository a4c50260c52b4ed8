// The grid's keys: moves that settle the row, typing through the automatic edit,
// the characters each field kind takes, appending and dropping rows, insert,
// delete with confirmation, and the two steps of Esc.
#include "DBControlsFixture.h"

#include <QLineEdit>

namespace {

using GridKeys = StockWindowTest;

// One key press on a row with a freshly typed name, and where it must lead. startRow counts from 0
// and serves twice: as the screen row to start from and as the index into storedRows(), which
// holds because the fixture's rows are stored in the order shown.
struct MoveCase {
    const char *what;
    int startRow;
    // With ColName the editor is still open when the key arrives, so the key itself has to write
    // the text. Another column has the cell written first, and the key is left with posting the
    // row.
    int columnBeforeKey;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *expectedName;
    int expectedColumn;
};

} // namespace

TEST_F(GridKeys, MovesSettleTheTypedRowThenMove)
{
    // Rows count from 0, so PageDown and Ctrl+End from row 0 both land on the third and last row.
    // The two Tab cases wrap: Tab from ColOstalos on row 0 lands on ColCena of row 1, and
    // Shift+Tab goes the same way back.
    const MoveCase cases[] = {
        {"Down", 0, ColName, Qt::Key_Down, Qt::NoModifier, "Гайка Ґ", ColName},
        {"Up", 1, ColName, Qt::Key_Up, Qt::NoModifier, "Болт М6", ColName},
        {"PageDown", 0, ColName, Qt::Key_PageDown, Qt::NoModifier, "Шайба Ё", ColName},
        {"PageUp", 2, ColName, Qt::Key_PageUp, Qt::NoModifier, "Болт М6", ColName},
        {"Ctrl+End", 0, ColName, Qt::Key_End, Qt::ControlModifier, "Шайба Ё", ColName},
        {"Ctrl+Home", 2, ColName, Qt::Key_Home, Qt::ControlModifier, "Болт М6", ColName},
        {"Tab past the last column", 0, ColOstalos, Qt::Key_Tab, Qt::NoModifier, "Гайка Ґ", ColCena},
        {"Shift+Tab before the first", 1, ColCena, Qt::Key_Backtab, Qt::ShiftModifier, "Болт М6", ColOstalos},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case posts a new name into the table, so the next one needs the original rows
        // again. TearDown comes first because the framework has already run SetUp, and the last
        // SetUp here is paired with the framework's own TearDown.
        TearDown();
        SetUp();
        goToRow(c.startRow);
        grid->SetSelectedIndex(ColName);
        gridType("Новый");
        ASSERT_EQ(table->State(), dsEdit);
        grid->SetSelectedIndex(c.columnBeforeKey); // leaving the cell writes its text
        // For ColName the text may still be in the editor alone, so the field is checked just when
        // another column was selected.
        if (c.columnBeforeKey != ColName) {
            EXPECT_EQ(name->AsString(), "Новый");
        }
        gridKey(c.key, c.modifiers);
        EXPECT_EQ(table->State(), dsBrowse);
        // The row left behind is looked up in the table itself: dsBrowse alone would not tell a
        // posted row from a cancelled one.
        EXPECT_EQ(storedRows().at(c.startRow).at(0), "Новый");
        EXPECT_EQ(currentName(), QString::fromUtf8(c.expectedName));
        EXPECT_EQ(grid->SelectedIndex(), c.expectedColumn);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(GridKeys, TypingEditsThroughTheDataSourceAndWritesOnLeavingTheCell)
{
    // Follows one typed digit through its three places: the editor's text, then the field, then
    // the table. Typing reaches the first, leaving the cell the second, and the third stays
    // unchanged because nothing posts.
    grid->SetSelectedIndex(ColVsego);
    gridType("7");
    EXPECT_EQ(table->State(), dsEdit);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->inplaceEditor()->text(), "7");
    EXPECT_EQ(vsego->AsInteger(), 10); // not yet in the field

    // Right leaves the cell but not the row, so the text goes into the field and the row stays in
    // edit. Vsego drops from 10 to 7, and Ostalos, which was 7, drops by the same 3 to 4.
    gridKey(Qt::Key_Right);
    EXPECT_EQ(grid->SelectedIndex(), ColProdali);
    EXPECT_EQ(vsego->AsInteger(), 7);
    EXPECT_EQ(ostalos->AsInteger(), 4); // the calculated field follows before posting
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(storedRows().at(0).at(1), "10");
}

TEST_F(GridKeys, CalculatedColumnRefusesEveryChange)
{
    // With the editor closed, a character, Backspace and Delete could each start an edit. The
    // state must stay dsBrowse, as there is no stored value behind this column to change.
    grid->SetSelectedIndex(ColOstalos);
    gridType("5");
    gridKey(Qt::Key_Backspace);
    gridKey(Qt::Key_Delete);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_FALSE(grid->EditorMode());

    // Even with its editor open (F2) nothing can be typed, deleted or pasted.
    gridKey(Qt::Key_F2);
    // F2 does open an editor here, so the refusal has to come from its read-only state. The text
    // stays \"7\", the calculated value, after typing, Backspace and a paste.
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_TRUE(grid->inplaceEditor()->isReadOnly());
    gridType("9");
    gridKey(Qt::Key_Backspace);
    gridKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->inplaceEditor()->text(), "7");
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(ostalos->AsInteger(), 7);
}

TEST_F(GridKeys, EachFieldKindTakesItsCharactersAndBeepsForOthers)
{
    // A single character typed into a closed cell. An accepted one opens the editor, starts the
    // edit and shows as its text; a refused one does none of this and beeps once.
    struct CharCase {
        int column;
        const char *character;
        bool accepted;
    };
    // Characters are judged one by one, not as a number: a lone \"-\" or \"e\" is taken though it
    // has no value yet. The whole text is judged later, when the cell is left. The integer column
    // refuses \".\", the price column takes it but refuses a comma.
    const CharCase cases[] = {
        {ColVsego, "5", true},  {ColVsego, "-", true},  {ColVsego, "+", true},  {ColVsego, "a", false},
        {ColVsego, ".", false}, {ColVsego, "Ж", false}, {ColNumber, "3", true}, {ColCena, ".", true},
        {ColCena, "e", true},   {ColCena, "E", true},   {ColCena, ",", false},  {ColCena, "x", false},
        {ColName, "Ж", true},   {ColName, "№", true},   {ColName, "ў", true},   {ColName, " ", true},
    };
    for (const CharCase &c : cases) {
        SCOPED_TRACE(
            QString("column %1, '%2'").arg(c.column).arg(QString::fromUtf8(c.character)).toStdString());
        // Brings the grid back to a closed editor and an unedited row. Esc at the end of the
        // previous round restores just the cell, so the row may still be in edit until Cancel.
        grid->SetEditorMode(false);
        table->Cancel();
        grid->SetSelectedIndex(c.column);
        beeps = 0;
        gridType(QString::fromUtf8(c.character));
        EXPECT_EQ(grid->EditorMode(), c.accepted);
        EXPECT_EQ(table->State(), c.accepted ? dsEdit : dsBrowse);
        EXPECT_EQ(beeps, c.accepted ? 0 : 1);
        if (c.accepted) {
            EXPECT_EQ(grid->inplaceEditor()->text(), QString::fromUtf8(c.character));
        }
        // Puts the field's own text back, so that a lone \"-\" or \"e\" is not waiting in the
        // editor when the next round closes it.
        gridKey(Qt::Key_Escape);
    }
}

TEST_F(GridKeys, RefusedCharacterInsideTheEditorIsDroppedWithABeep)
{
    grid->SetSelectedIndex(ColVsego);
    // \"1\" opens the editor, \"x\" is dropped with the one beep, and \"2\" still joins the \"1\",
    // giving \"12\": a refusal does not end the typing.
    gridType("1x2");
    EXPECT_EQ(grid->inplaceEditor()->text(), "12");
    EXPECT_EQ(beeps, 1);
}

TEST_F(GridKeys, CtrlMActsAsEnterOnTheEditor)
{
    // The text is what the key event carries along with the key. It may be a carriage return or
    // nothing, and the result has to be the same, so the key must be recognised by its code and
    // Ctrl.
    struct CtrlMCase {
        const char *what;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    };
    const CtrlMCase cases[] = {
        {"Ctrl+M with the carriage return", Qt::ControlModifier, "\r"},
        {"Ctrl+M without text", Qt::ControlModifier, ""},
        {"Ctrl+Shift+M", Qt::ControlModifier | Qt::ShiftModifier, "\r"},
    };
    for (const CtrlMCase &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        grid->SetSelectedIndex(ColName);
        // Sent through input::key because the case sets the event's text itself. The target is
        // asked for again at each press, as the editor opens and closes in between.
        input::key(gridKeyTarget(), Qt::Key_M, c.modifiers, c.text);
        EXPECT_TRUE(grid->EditorMode()); // opened, as Enter opens it
        gridType("Винт");
        input::key(gridKeyTarget(), Qt::Key_M, c.modifiers, c.text);
        EXPECT_FALSE(grid->EditorMode()); // closed, the typed text in the field
        EXPECT_EQ(currentName(), "Винт");
        EXPECT_EQ(table->State(), dsEdit);
        // A beep would mean that the carriage return had been treated as a character the field
        // refuses.
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(GridKeys, ACharacterOutsideTheBasicPlaneIsTypedIntoAName)
{
    // Four UTF-8 bytes make one character, which QString holds as two QChar units. A check that
    // looked at each unit alone would see two halves of a surrogate pair and no letter.
    const QString bolt = QString::fromUtf8("\xF0\x9F\x94\xA9");
    grid->SetSelectedIndex(ColName);
    // The key code is 0, so the text is all there is to go by. The first press opens the editor
    // and the second goes into the open one; both ways must keep the pair whole.
    input::key(gridKeyTarget(), 0, Qt::NoModifier, bolt);
    input::key(gridKeyTarget(), 0, Qt::NoModifier, bolt);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(grid->inplaceEditor()->text(), bolt + bolt);
    navigator->BtnClick(nbPost);
    EXPECT_EQ(storedRows().at(0).at(0), bolt + bolt);
}

TEST_F(GridKeys, DownOnLastRowAppendsAndUpDropsTheUntouchedRow)
{
    table->Last();
    gridKey(Qt::Key_Down);
    EXPECT_EQ(table->State(), dsInsert);
    // The new row is the last of the rows the link holds, below the one that was current.
    EXPECT_EQ(grid->dataLink()->ActiveRecord(), grid->dataLink()->RecordCount() - 1);
    EXPECT_EQ(currentName(), "");

    gridKey(Qt::Key_Down); // nothing typed: Down stays on the new row
    EXPECT_EQ(table->State(), dsInsert);
    // Three stored rows and the new one: a second Down must not append a fifth.
    EXPECT_EQ(grid->dataLink()->RecordCount(), 4);

    // The new row was not touched, so Up drops it instead of posting an empty record, and both the
    // table and the link are back at three.
    gridKey(Qt::Key_Up);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(currentName(), "Шайба Ё");
    EXPECT_EQ(storedRows().size(), 3u);
    EXPECT_EQ(grid->dataLink()->RecordCount(), 3);
}

TEST_F(GridKeys, TypedAppendedRowIsPostedByUp)
{
    table->Last();
    gridKey(Qt::Key_Down);
    grid->SetSelectedIndex(ColName);
    gridType("Шпилька");
    // The same key as for an untouched row, but text has been typed, so the row is posted. The
    // current row is then the one above it on the screen.
    gridKey(Qt::Key_Up);
    EXPECT_EQ(table->State(), dsBrowse);
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().at(0), "Шпилька");
    EXPECT_EQ(currentName(), "Шайба Ё");
}

TEST_F(GridKeys, InsertPutsANewRowBeforeTheCurrentOne)
{
    goToRow(1);
    gridKey(Qt::Key_Insert);
    EXPECT_EQ(table->State(), dsInsert);
    TDataLink *link = grid->dataLink();
    ASSERT_EQ(link->ActiveRecord(), 1);
    // Pointing the link at another row lets the fields read that row without moving the table: the
    // old row 1 has been pushed down to 2. The pointer must go back to 1 afterwards, or the fields
    // would go on reading the wrong row.
    link->SetActiveRecord(2);
    EXPECT_EQ(name->AsString(), "Гайка Ґ");
    link->SetActiveRecord(1);
    EXPECT_EQ(name->AsString(), "");

    grid->SetSelectedIndex(ColName);
    gridType("Вставка");
    navigator->BtnClick(nbPost);
    EXPECT_EQ(table->State(), dsBrowse);
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 4u);
    // The row was inserted in the middle of the screen, but once posted it is the last one in the
    // table.
    EXPECT_EQ(rows.back().at(0), "Вставка");
}

TEST_F(GridKeys, CtrlDeleteAsksAndDeletesOnlyOnOk)
{
    struct DeleteCase {
        // The index of the button chosen: 0 is OK and 1 is Cancel, in the order of the buttons
        // checked below.
        int answer;
        size_t rowsLeft;
    };
    // Both answers run on the same window, so Cancel comes first and must leave all three rows for
    // OK to delete from.
    for (const DeleteCase c : {DeleteCase{1, 3u}, DeleteCase{0, 2u}}) {
        SCOPED_TRACE(c.answer);
        boxes.clear();
        boxAnswer = c.answer;
        gridKey(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Confirm");
        EXPECT_EQ(boxes[0].text, "Delete record?");
        EXPECT_EQ(boxes[0].buttons, QStringList({"OK", "Cancel"}));
        EXPECT_EQ(boxes[0].defaultButton, 0);
        EXPECT_EQ(storedRows().size(), c.rowsLeft);
    }
    EXPECT_EQ(currentName(), "Гайка Ґ");
}

TEST_F(GridKeys, EscFirstRestoresTheCellThenCancelsTheRow)
{
    grid->SetSelectedIndex(ColName);
    gridType("Винт");
    grid->SetSelectedIndex(ColVsego); // Name is now in the row
    gridType("99");
    // The first Esc gives the cell its field value back, \"10\" for \"99\". The row stays in edit,
    // since the name written earlier is a change of its own.
    gridKey(Qt::Key_Escape);
    EXPECT_EQ(grid->inplaceEditor()->text(), "10");
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(name->AsString(), "Винт");

    // With the cell already restored, Esc now cancels the whole row, and the written name goes
    // too.
    gridKey(Qt::Key_Escape);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(name->AsString(), "Болт М6");
    EXPECT_EQ(vsego->AsInteger(), 10);
}

TEST_F(GridKeys, InvalidTextKeepsTheEditorAndTheRow)
{
    grid->SetSelectedIndex(ColVsego);
    // Each character is allowed in an integer, so the editor takes all three; the error comes when
    // the text is converted on leaving the cell.
    gridType("1-2");
    // Both keys work on the same open editor, without typing again: the second round can start
    // just because the first failure left text, cell and row as they were.
    for (int key : {int(Qt::Key_Right), int(Qt::Key_Down)}) {
        SCOPED_TRACE(key);
        boxes.clear();
        gridKey(key);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("'1-2' is not a valid integer value for field 'Vsego'"))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(grid->EditorMode());
        EXPECT_EQ(grid->inplaceEditor()->text(), "1-2");
        EXPECT_EQ(grid->SelectedIndex(), ColVsego);
        EXPECT_EQ(table->State(), dsEdit);
        EXPECT_EQ(currentName(), "Болт М6");
        // Moves the cursor to the end and drops any selection, so the next key meets the editor as
        // it was after typing.
        grid->inplaceEditor()->end(false);
    }
}

TEST_F(GridKeys, NavigatorPostWhileTypingPostsTheTypedText)
{
    grid->SetSelectedIndex(ColName);
    gridType("Новое имя");
    // A real mouse click, unlike BtnClick, reaches the button while the text is still in the
    // editor, so posting has to collect that text first.
    QWidget *post = navigator->buttonWidget(nbPost);
    input::click(post, post->rect().center());
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(storedRows().at(0).at(0), "Новое имя");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GridKeys, ReadOnlyGridChangesNothingButStillMoves)
{
    grid->SetReadOnly(true);
    grid->SetSelectedIndex(ColName);
    gridType("Ж");
    gridKey(Qt::Key_Insert);
    // The empty box list below shows that a read-only grid does not even ask about deleting.
    gridKey(Qt::Key_Delete, Qt::ControlModifier);
    table->Last();
    gridKey(Qt::Key_Down);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(storedRows().size(), 3u);
    // From the third row Up reaches the second. Had Down appended a row, Up would have come back
    // to the third.
    gridKey(Qt::Key_Up);
    EXPECT_EQ(currentName(), "Гайка Ґ");

    // Esc still cancels a change made elsewhere (an item field) that is not yet posted.
    table->Edit();
    // The current row is the second one, whose stored Vsego is 5; that is the value Esc must bring
    // back.
    vsego->SetAsInteger(99);
    gridKey(Qt::Key_Escape);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(vsego->AsInteger(), 5);
}

TEST_F(GridKeys, TabPastTheLastCellOfTheLastRowAppends)
{
    table->Last();
    grid->SetSelectedIndex(ColOstalos);
    gridKey(Qt::Key_Tab);
    EXPECT_EQ(table->State(), dsInsert);
    EXPECT_EQ(grid->SelectedIndex(), ColCena);
    // The row Tab appended is untouched, so moving up drops it just as after Down.
    gridKey(Qt::Key_Up);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(storedRows().size(), 3u);
}

TEST_F(GridKeys, LeavingTheGridWritesTheCellAndDropsAnUntouchedNewRow)
{
    grid->SetSelectedIndex(ColName);
    gridType("Клин");
    editVsego->SetFocus();
    EXPECT_TRUE(editVsego->Focused());
    EXPECT_EQ(name->AsString(), "Клин");
    EXPECT_EQ(table->State(), dsEdit); // written, not posted
    EXPECT_EQ(storedRows().at(0).at(0), "Болт М6");

    // The second half needs an unedited row and the focus in the grid, since it starts from a key
    // press.
    table->Cancel();
    grid->SetFocus();
    table->Last();
    gridKey(Qt::Key_Down);
    ASSERT_EQ(table->State(), dsInsert);
    editVsego->SetFocus();
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(grid->dataLink()->RecordCount(), 3);
}

TEST_F(GridKeys, InvalidCellTextKeepsTheFocusInTheGrid)
{
    grid->SetSelectedIndex(ColVsego);
    gridType("--");
    // The focus is set from code here, so the conversion error reaches the caller as an exception,
    // not as a box, and the focus change must not have taken place.
    EXPECT_THROW(editVsego->SetFocus(), EConvertError);
    EXPECT_TRUE(grid->Focused());
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->inplaceEditor()->text(), "--");
    EXPECT_EQ(vsego->AsInteger(), 10);
}
