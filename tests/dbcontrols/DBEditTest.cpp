// The data-aware edit: shows its field for the current row, starts the row's edit
// on the first change, refuses characters its field does not take, writes its text
// when the focus leaves or the row is settled (never posting by itself), and
// restores the field's value on Esc.
#include "DBControlsFixture.h"
#include "common/ContextMenu.h"

#include <QClipboard>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace {

class DBEditTest : public StockWindowTest {
  protected:
    // Focuses the edit and types into its inner line edit, which is the widget that receives keys.
    // With replace set, the first character overwrites the selected old text. An empty text sends
    // no key and only leaves the old text selected.
    void typeInto(TDBEdit *edit, const QString &text, bool replace = true)
    {
        edit->SetFocus();
        if (replace)
            edit->SelectAll();
        input::type(edit->lineEdit(), text);
    }
};

// SetUp calls fillTable before the window opens the table, so this override makes the window start
// with no rows.
class EmptyTableEdit : public DBEditTest {
  protected:
    void fillTable() override {}
};

} // namespace

TEST_F(DBEditTest, ShowsTheFieldOfTheCurrentRowAndFollowsIt)
{
    // The steps build on each other: each starts from the row, state and source left by the one
    // before, so their order cannot be changed.
    struct ShowCase {
        const char *what;
        std::function<void()> change;
        const char *name;
        const char *vsego;
    };
    // Declared outside the list because the lambdas capture it by reference: one step creates the
    // query and a later one moves it.
    TQuery *query = nullptr;
    const std::vector<ShowCase> cases = {
        {"after open", [] {}, "Болт М6", "10"},
        {"next row", [&] { table->Next(); }, "Гайка Ґ", "5"},
        {"grid moves", [&] { gridKey(Qt::Key_End, Qt::ControlModifier); }, "Шайба Ё", "7"},
        {"value changed in code",
         [&] {
             table->Edit();
             vsego->SetAsInteger(-4);
         },
         "Шайба Ё", "-4"},
        {"cancel", [&] { table->Cancel(); }, "Шайба Ё", "7"},
        {"source switched to a query",
         [&] {
             // Sorted by name descending, the rows are "Шайба Ё", "Гайка Ґ", "Болт М6". The query
             // therefore starts on the same name the table stands on, and the table keeps its own
             // position while the query moves.
             query = new TQuery(form.get());
             query->SetDatabaseName("Zakaz");
             query->SQL()->Assign({"select * from zakaz", "order by Name desc"});
             query->Open();
             source->SetDataSet(query);
         },
         "Шайба Ё", "7"},
        {"query moves", [&] { query->Next(); }, "Гайка Ґ", "5"},
        {"back to the table", [&] { source->SetDataSet(table); }, "Шайба Ё", "7"},
        {"dataset closed", [&] { table->Close(); }, "", ""},
    };
    for (const ShowCase &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(editName->Text(), QString::fromUtf8(c.name));
        EXPECT_EQ(editVsego->Text(), QString::fromUtf8(c.vsego));
    }
    // With the dataset closed there is no field to write to, so the edit gives up its field and
    // refuses input.
    EXPECT_TRUE(editName->ReadOnly());
    EXPECT_EQ(editName->Field(), nullptr);
}

TEST_F(DBEditTest, TypingEditsTheRowAndLeavingWritesWithoutPosting)
{
    typeInto(editName, "Ось Ї");
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(name->AsString(), "Болт М6"); // still only in the edit
    // Leaving the edit writes its text to the field but does not post: the row stays in dsEdit and
    // the stored name is still the old one.
    editVsego->SetFocus();
    EXPECT_TRUE(editVsego->Focused());
    EXPECT_EQ(name->AsString(), "Ось Ї");
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(storedRows().at(0).at(0), "Болт М6");

    // This text is still only in the edit when the post is requested, so the post has to collect
    // it first. The calculated field then follows: 25 - 3 = 22.
    typeInto(editVsego, "25");
    navigator->BtnClick(nbPost); // settling writes the typed text, then posts
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(storedRows().at(0), QStringList({"Ось Ї", "25", "3", "1.5"}));
    EXPECT_EQ(ostalos->AsInteger(), 22);
}

TEST_F(DBEditTest, KeysThatChangeTheTextStartTheEdit)
{
    struct KeyCase {
        const char *what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        int cursor;
        const char *expected;
    };
    // All cases start from "10": Backspace at position 2 removes the 0, Delete at position 0
    // removes the 1, and a 4 typed at position 2 is appended.
    const KeyCase cases[] = {
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 2, "1"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "", 0, "0"},
        {"character", Qt::Key_4, Qt::NoModifier, "4", 2, "104"},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Returns the row to browsing and the edit to "10" after the previous case; otherwise the
        // dsEdit check below would prove nothing.
        table->Cancel();
        editVsego->SetFocus();
        // Setting the position also drops any selection, so the key acts on one character and not
        // on the whole text.
        editVsego->lineEdit()->setCursorPosition(c.cursor);
        ASSERT_EQ(table->State(), dsBrowse);
        input::key(editVsego->lineEdit(), c.key, c.modifiers, c.text);
        EXPECT_EQ(table->State(), dsEdit);
        EXPECT_EQ(editVsego->Text(), QString::fromUtf8(c.expected));
    }
}

TEST_F(DBEditTest, RefusedCharactersAreDroppedWithABeep)
{
    // The integer field refuses 'x' and 'Ж', which makes two beeps, and keeps the digits.
    typeInto(editVsego, "1x2Ж");
    EXPECT_EQ(editVsego->Text(), "12");
    EXPECT_EQ(beeps, 2);
    // Cleared so that the later check counts only beeps from the name field, which accepts all
    // three characters.
    beeps = 0;
    typeInto(editName, "Ж№ ");
    EXPECT_EQ(editName->Text(), "Ж№ ");
    EXPECT_EQ(beeps, 0);
}

TEST_F(DBEditTest, InvalidTextIsRefusedAndKeepsTheFocusWithTheTextSelected)
{
    struct InvalidCase {
        const char *text;
        const char *message;
    };
    // The characters are all ones the field accepts, so they get past the key filter and fail only
    // when the whole text is converted. 2147483648 is one more than the largest 32-bit integer.
    const InvalidCase cases[] = {
        {"1-2", "'1-2' is not a valid integer value for field 'Vsego'"},
        {"-", "'-' is not a valid integer value for field 'Vsego'"},
        {"2147483648", "'2147483648' is not a valid integer value for field 'Vsego'"},
    };
    for (const InvalidCase &c : cases) {
        SCOPED_TRACE(c.text);
        typeInto(editVsego, QString::fromUtf8(c.text));
        EXPECT_THROW(
            {
                try {
                    // The conversion error comes out of the focus change itself. It is caught to
                    // compare the message and thrown again so that EXPECT_THROW still sees it.
                    editName->SetFocus();
                } catch (const EConvertError &error) {
                    EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
                    throw;
                }
            },
            EConvertError);
        EXPECT_TRUE(editVsego->Focused());
        // The byte length equals the character count here because the cases are plain ASCII.
        EXPECT_EQ(editVsego->SelLength(), int(qstrlen(c.text)));
        // The failed write leaves the field at its old value, while the row stays in edit state so
        // the user can correct the text.
        EXPECT_EQ(vsego->AsInteger(), 10);
        EXPECT_EQ(table->State(), dsEdit);
    }
}

TEST_F(DBEditTest, EscRestoresTheFieldsValueAndKeepsTheRowEditing)
{
    typeInto(editVsego, "55");
    input::key(editVsego->lineEdit(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(editVsego->Text(), "10");
    EXPECT_EQ(table->State(), dsEdit);
    // After Esc the edit has nothing left to write, so leaving it must not mark the row as
    // modified, even though the row is still being edited.
    editName->SetFocus();
    EXPECT_EQ(vsego->AsInteger(), 10);
    EXPECT_FALSE(table->Modified());
}

// Paste from the name field's right-click menu inserts at the caret: the name is
// kept around the pasted word, in the field, in the row and once posted in the table.
TEST_F(DBEditTest, ContextMenuPasteInsertsAtTheCaretAndKeepsTheName)
{
    struct Case {
        const char *what;
        int caret;
        bool escFirst; // the menu opened and closed once with Esc before
        const char *shown;
    };
    // Position 4 in "Болт М6" is right after "Болт", before the space.
    const Case cases[] = {
        {"caret after the word", 4, false, "Болт новый М6"},
        {"caret at the start", 0, false, "новый Болт М6"},
        {"after a menu closed with Esc", 4, true, "Болт новый М6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        goToRow(0);
        editName->SetFocus();
        QLineEdit *line = editName->lineEdit();
        ASSERT_TRUE(line->hasFocus());
        ASSERT_EQ(editName->Text(), "Болт М6");
        line->setCursorPosition(c.caret);
        // The space goes on the side that touches the old name: after the word at the start,
        // before it in the middle.
        QGuiApplication::clipboard()->setText(c.caret == 0 ? "новый " : " новый");
        if (c.escFirst) {
            QMenu *menu = context_menu::open(line);
            ASSERT_NE(menu, nullptr);
            context_menu::escape(menu, form->widget());
            // Opening and closing the menu must neither select text nor move the caret; a
            // selection left behind would make the paste replace part of the name.
            EXPECT_EQ(editName->SelLength(), 0);
            EXPECT_EQ(line->cursorPosition(), c.caret);
        }
        QMenu *menu = context_menu::open(line);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(context_menu::paste(menu, form->widget()));
        EXPECT_EQ(editName->Text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(table->State(), dsEdit);
        navigator->BtnClick(nbPost); // settling writes the text, then posts
        EXPECT_EQ(table->State(), dsBrowse);
        EXPECT_EQ(storedRows().at(0).at(0), QString::fromUtf8(c.shown));
        // Back to the old name for the next case.
        table->Edit();
        name->SetAsString("Болт М6");
        table->Post();
    }
}

TEST_F(DBEditTest, EmptyTextMakesTheFieldEmpty)
{
    // Types nothing and only selects "10", so the single Backspace below deletes all of it.
    typeInto(editVsego, "");
    input::key(editVsego->lineEdit(), Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(editVsego->Text(), "");
    editName->SetFocus();
    // Empty text is stored as null, not as 0. The calculation reads null as 0, so the remainder
    // becomes 0 - 3 = -3.
    EXPECT_TRUE(vsego->IsNull());
    EXPECT_EQ(ostalos->AsInteger(), -3);
}

TEST_F(DBEditTest, ReadOnlyWhenTheFieldCannotBeModified)
{
    // Ostalos is calculated, 10 - 3 = 7, so there is nothing to store into: typing neither changes
    // the text nor starts an edit.
    editVsego->SetDataField("Ostalos");
    EXPECT_EQ(editVsego->Text(), "7");
    EXPECT_TRUE(editVsego->ReadOnly());
    typeInto(editVsego, "5");
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(editVsego->Text(), "7");

    // An unknown field name raises no error; the edit just becomes empty and read-only.
    editVsego->SetDataField("NoSuchField");
    EXPECT_TRUE(editVsego->ReadOnly());
    EXPECT_EQ(editVsego->Text(), "");
}

TEST_F(DBEditTest, OnKeyPressRunsFirstAndMayConsumeTheKey)
{
    std::vector<std::pair<int, TDataSetState>> seen;
    // The key is passed by reference: setting it to Char(0) consumes it, so the edit inserts
    // nothing and starts no edit of the row.
    editName->OnKeyPress = [&](TObject *sender, Char &key) {
        EXPECT_EQ(sender, editName);
        seen.push_back({key.unicode(), table->State()});
        if (key == Char('#'))
            key = Char(0);
    };
    editName->SetFocus();
    input::key(editName->lineEdit(), Qt::Key_Return, Qt::NoModifier, "\r");
    input::type(editName->lineEdit(), "#");
    EXPECT_EQ(table->State(), dsBrowse); // neither Enter nor the consumed key edits
    input::type(editName->lineEdit(), "я");
    EXPECT_EQ(table->State(), dsEdit);
    ASSERT_EQ(seen.size(), 3u);
    // 13 is the carriage return that Enter sends.
    EXPECT_EQ(seen[0], std::make_pair(13, dsBrowse));
    EXPECT_EQ(seen[1], std::make_pair(int('#'), dsBrowse));
    EXPECT_EQ(seen[2].second, dsBrowse); // the handler sees the key before the edit starts
}

TEST_F(DBEditTest, CtrlMReachesOnKeyPressAsEnterDoes)
{
    std::vector<int> seen;
    editName->OnKeyPress = [&](TObject *, Char &key) { seen.push_back(key.unicode()); };
    editName->SetFocus();
    input::key(editName->lineEdit(), Qt::Key_M, Qt::ControlModifier, "\r");
    // Sent without any text, so the handler can get 13 only if it is derived from the key and its
    // modifiers.
    input::key(editName->lineEdit(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(seen, (std::vector<int>{13, 13}));
    EXPECT_EQ(table->State(), dsBrowse); // as Enter, it changes no text
    EXPECT_EQ(editName->Text(), "Болт М6");
}

TEST_F(DBEditTest, APastedLongNameIsCutAtAWholeCharacter)
{
    struct PasteCase {
        const char *what;
        QString ending; // after 99 letters
        QString kept;
    };
    // The name field has size 100. With 99 letters before it, the emoji brings the text to 101
    // UTF-16 units and is still kept whole, so the limit counts visible characters and not units.
    // The combining pair likewise counts as one.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA9");    // a nut and bolt, two UTF-16 units
    const QString accented = QString::fromUtf8("\xD0\xB8\xCC\x86"); // и with a combining breve
    const PasteCase cases[] = {
        {"emoji as the hundredth character", emoji, emoji},
        {"emoji, then more", emoji + "abc", emoji},
        {"combining sequence as the hundredth character", accented, accented},
        {"combining sequence, then more", accented + emoji, accented},
    };
    const QString letters = QString("ы").repeated(99);
    // No reset is needed between cases, as each paste replaces the whole name. The second case
    // pastes over a name equal to its own result and must still start an edit.
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->setText(letters + c.ending);
        editName->SetFocus();
        editName->SelectAll();
        input::key(editName->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(table->State(), dsEdit);
        navigator->BtnClick(nbPost);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(storedRows().at(0).at(0), letters + c.kept);
        EXPECT_EQ(editName->Text(), letters + c.kept);
    }
}

TEST_F(EmptyTableEdit, TypingIntoAListWithoutRowsStartsAnInsert)
{
    EXPECT_EQ(editName->Text(), "");
    // Having no rows does not make the edit read-only, because typing has to be able to begin a
    // new row.
    EXPECT_FALSE(editName->ReadOnly());
    typeInto(editName, "Первая");
    EXPECT_EQ(table->State(), dsInsert);
    navigator->BtnClick(nbPost);
    EXPECT_EQ(storedRows().size(), 1u);
    EXPECT_EQ(storedRows().at(0).at(0), "Первая");
}

TEST_F(DBEditTest, StoredPropertiesBindByName)
{
    auto *stored = new TDBEdit(form.get());
    TestLayoutContext context;
    context.components["DataSource1"] = source;
    // The field name is set before the source exists for this edit, so it has to be remembered and
    // resolved once DataSource is bound. The edit then shows prodali of the first row, 3.
    EXPECT_TRUE(stored->SetStoredProperty("DataField", stringValue("prodali"), context));
    EXPECT_TRUE(stored->SetStoredProperty("DataSource", identifier("DataSource1"), context));
    EXPECT_EQ(stored->DataField(), "prodali");
    EXPECT_EQ(stored->DataSource(), source);
    EXPECT_EQ(stored->Field(), prodali);
    EXPECT_EQ(stored->Text(), "3");
}
