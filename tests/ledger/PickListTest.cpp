// The pick list: a click on an item's cell makes it current, closes the list
// and leaves the caret in the search window's add field for the total.
#include "LedgerFixture.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

namespace {

// Each name is also its row number in name order: Болт 0, Гайка 1, Шайба 2. Only the last two
// contain "а", so a search for that letter shortens the list and shifts its rows.
const std::vector<StockRow> Parts = {Item("Болт", 10, 3), Item("Гайка", 5, 1), Item("Шайба", 8, 8)};

// Column and row count from 0 over the data cells; -1 as the row means the titles and -1 as the
// column means the indicator.
void clickCell(int column, int row, Qt::MouseButton button = Qt::LeftButton)
{
    TDBGrid *grid = Form8->DBGrid1;
    const QPoint at = grid->cellRect(column, row).center();
    // A Qt scroll area takes its mouse input on the viewport, and the cell's rectangle is used in
    // the viewport's coordinates, so both events go there rather than to the grid's outer widget.
    QTest::mousePress(grid->viewport(), button, Qt::NoModifier, at);
    QTest::mouseRelease(grid->viewport(), button, Qt::NoModifier, at);
}

// The search window becomes the active window again once the list is hidden, as
// the window system does with the window beneath a closed modal one.
void reactivate(TForm *form)
{
    form->widget()->activateWindow();
    // Activation arrives as events, so without this pass a Focused() check right afterwards could
    // still see the old state.
    QCoreApplication::processEvents();
}

QStringList columnNames()
{
    QStringList names;
    for (int i = 0; i < Form8->DBGrid1->Columns()->Count(); ++i)
        names << Form8->DBGrid1->Columns()->Items(i)->FieldName();
    return names;
}

} // namespace

class PickList : public LedgerRun {
  protected:
    // The search window's "Выбрать запчасть из списка", run as the user's event.
    void openPickList()
    {
        // The call comes back once the list has closed. The second callback given to
        // inSearchWindow runs while the list is up, so its checks come before whatever follows
        // openPickList() in the first.
        event([] { Form2->N4Click(Form2->N4); });
    }
    static void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        // The key goes to whatever holds the focus, as a real one would, so a test also depends on
        // the list having put the focus in its grid. A failed ASSERT here leaves this helper but
        // not the calling test.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        sendKey(target, key, modifiers, text);
    }
};

TEST_F(PickList, ClickingAnItemChoosesItClosesTheListAndFocusesTheTotalsAddField)
{
    start(Parts);
    bool listShown = false;
    inSearchWindow(
        [&] {
            // The caret starts in another field, so finding it in Edit2 later can only come from
            // the choice.
            Form2->Edit3->SetFocus();
            openPickList();
            EXPECT_FALSE(Form8->Visible());
            EXPECT_EQ(currentName(), "Гайка");
            // The form's active control can be checked before its window is active again;
            // Focused() below needs the reactivation first.
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
            reactivate(Form2);
            EXPECT_TRUE(Form2->Edit2->Focused());
            // The next amount goes to the chosen item.
            Form2->Edit2->SetText("4");
            // Enter books the amount on the current item: Гайка starts at 5, and 5 + 4 gives the 9
            // checked in the database at the end.
            pressEnter(Form2->Edit2);
        },
        [&] {
            listShown = Form8->Visible();
            EXPECT_EQ(Form8->DBGrid1->Columns()->Count(), 6);
            clickCell(2, 1); // "Name" of the second row
            // A choice and the close box both end in mrCancel. What tells them apart is the caret:
            // a choice moves it to Edit2, closing leaves it where it was.
            EXPECT_EQ(Form8->ModalResult(), mrCancel);
        });
    // If the list had not opened, the checks in its callback would be skipped without a failure;
    // this flag catches that.
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedRow("Гайка").at(1).toInt(), 9);
}

TEST_F(PickList, ClicksOnTheTitlesOrTheIndicatorDoNotChoose)
{
    start(Parts);
    inSearchWindow(
        [&] {
            Form2->Edit3->SetFocus();
            openPickList();
            EXPECT_FALSE(Form8->Visible());
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3); // closed as by its close box
        },
        [&] {
            clickCell(2, -1); // title row
            EXPECT_EQ(Form8->ModalResult(), mrNone);
            EXPECT_EQ(currentName(), "Болт");
            clickCell(-1, 2); // indicator of the third row: current, not chosen
            EXPECT_EQ(Form8->ModalResult(), mrNone);
            EXPECT_EQ(currentName(), "Шайба");
        });
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PickList, ListsTheSearchResultInQueryMode)
{
    start(Parts);
    inSearchWindow(
        [&] {
            search("а", true); // Гайка, Шайба
            openPickList();
            EXPECT_EQ(currentName(), "Шайба");
        },
        [&] {
            EXPECT_EQ(Form8->DBGrid1->DataSet(), Form2->Query1);
            // Row 1 of the result is Шайба, while row 1 of the full table is Гайка, so the name
            // checked after closing also proves which rows were listed.
            clickCell(0, 1);
        });
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PickList, ARightClickMakesTheRowCurrentButDoesNotChoose)
{
    start(Parts);
    inSearchWindow(
        [&] {
            Form2->Edit3->SetFocus();
            openPickList();
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
        },
        [&] {
            clickCell(2, 2, Qt::RightButton);
            EXPECT_EQ(Form8->ModalResult(), mrNone);
            EXPECT_EQ(currentName(), "Шайба");
        });
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PickList, AClickOnTheCurrentCellOpensTheReadOnlyEditorInsteadOfChoosing)
{
    start(Parts);
    inSearchWindow(
        [&] {
            Form2->Edit3->SetFocus();
            openPickList();
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
            EXPECT_EQ(currentName(), "Болт");
        },
        [&] {
            // The click below tests the current cell only if column 0 of row 0 is current, so the
            // test stops here if that does not hold.
            ASSERT_EQ(Form8->DBGrid1->SelectedIndex(), 0); // the first column at the first showing
            clickCell(0, 0);
            EXPECT_EQ(Form8->ModalResult(), mrNone);
            EXPECT_TRUE(Form8->DBGrid1->EditorMode());
            EXPECT_TRUE(Form8->DBGrid1->inplaceEditor()->isReadOnly());
            // Another cell of the current row then chooses, the item unchanged.
            clickCell(2, 0);
            EXPECT_EQ(Form8->ModalResult(), mrCancel);
        });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_db->rowCount(), 3);
}

TEST_F(PickList, AnEmptyListShowsOneBlankRowWhoseClickClosesWithNoCurrentItem)
{
    start(Parts);
    inSearchWindow(
        [&] {
            // No item matches, so the query is empty, yet the grid still offers row 0 to click.
            search("Нет такой");
            Form2->Edit3->SetFocus();
            openPickList();
            EXPECT_FALSE(Form8->Visible());
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
            EXPECT_TRUE(Form2->Query1->IsEmpty());
            // Clicking the blank row must not start an insert; together with the unchanged row
            // count this shows that no item was created.
            EXPECT_EQ(Form2->Query1->State(), dsBrowse);
        },
        [&] {
            clickCell(0, 0); // the current cell: editor, no choice
            EXPECT_EQ(Form8->ModalResult(), mrNone);
            clickCell(3, 0);
            EXPECT_EQ(Form8->ModalResult(), mrCancel);
        });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_db->rowCount(), 3);
}

TEST_F(PickList, TheCloseBoxClosesWithoutMovingTheCaret)
{
    start(Parts);
    inSearchWindow(
        [&] {
            Form2->Edit3->SetFocus();
            openPickList();
            EXPECT_FALSE(Form8->Visible());
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
            reactivate(Form2);
            EXPECT_TRUE(Form2->Edit3->Focused());
            EXPECT_EQ(currentName(), "Шайба"); // the row last made current in the list
        },
        [&] {
            // Two steps down go from row 0 to row 2. The list and the search window share the
            // current row, so Шайба is still current after closing.
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Down);
            EXPECT_EQ(currentName(), "Шайба");
            Form8->widget()->close();
            EXPECT_EQ(Form8->ModalResult(), mrCancel);
        });
    EXPECT_TRUE(m_boxes.empty());
}

namespace {

// Remembers whether the grid held the focus when its cells were last painted:
// the current cell is marked only then.
class PaintWatch : public QObject {
  public:
    // Paint events of a scroll area reach its viewport, so the filter sits there. The grid must
    // outlive this object, since the destructor uses it again.
    explicit PaintWatch(TDBGrid *grid) : m_grid(grid) { grid->viewport()->installEventFilter(this); }
    ~PaintWatch() override { m_grid->viewport()->removeEventFilter(this); }
    // False until a paint has been seen, so a grid that was not painted at all cannot pass as
    // marked.
    bool lastPaintMarked() const { return m_painted && m_marked; }

  protected:
    // Each paint overwrites the last answer, so only the newest counts. Returning false lets the
    // grid go on and paint itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            m_painted = true;
            m_marked = m_grid->view()->hasFocus();
        }
        return false;
    }

  private:
    TDBGrid *m_grid;
    bool m_painted = false;
    bool m_marked = false;
};

} // namespace

TEST_F(PickList, OpensScrolledToItsFirstColumnWithTheCurrentCellMarked)
{
    start(Parts);
    TDBGrid *grid = Form8->DBGrid1;
    QScrollBar *sideways = grid->view()->horizontalScrollBar();
    std::unique_ptr<PaintWatch> watch;
    // Each opening: how the list was left before it, the current column it opens
    // at (a hidden window keeps its grid's current column), and what the user
    // does before closing it again. It opens scrolled as far left as its current
    // cell allows.
    struct Opening {
        const char *name;
        int column;
        // Puts the list in the state that the next entry's name describes, so the order of the
        // entries matters.
        std::function<void()> leave;
    };
    const std::vector<Opening> openings = {
        {"first", 0, [&] { sideways->setValue(sideways->maximum()); }},
        {"after a scroll by the bar", 0,
         [&] {
             // Five steps right from column 0 make column 5 current, which is why the next two
             // entries expect to open at 5.
             for (int i = 0; i < 5; ++i)
                 pressKey(Qt::Key_Right);
         }},
        {"after a move to the last column", 5, [&] { sideways->setValue(sideways->maximum()); }},
        {"after a search that made the columns anew", 5, [] {}},
    };
    size_t opened = 0;
    inSearchWindow(
        [&] {
            for (size_t i = 0; i < openings.size(); ++i) {
                reactivate(Form2); // as the window system does when the list closes
                // Index 3 is the entry named for the search; moving entries means changing this
                // number too.
                if (i == 3)
                    search("Гайка");
                // A fresh watch for each opening keeps paints from the previous one out of the
                // result.
                watch = std::make_unique<PaintWatch>(grid);
                openPickList();
            }
        },
        [&] {
            // The callback runs once per opening, so this counter keeps step with the loop in the
            // other callback; the final count confirms that no entry was skipped.
            const Opening &opening = openings[opened++];
            SCOPED_TRACE(opening.name);
            QCoreApplication::processEvents(); // the paint after the focus has arrived
            EXPECT_EQ(grid->SelectedIndex(), opening.column);
            const QRect current = grid->cellRect(opening.column, 0);
            EXPECT_GE(current.left(), grid->indicatorWidth()); // the current cell whole, not cut
            EXPECT_LE(current.right(), grid->viewport()->width());
            // Adding the scroll position gives the cell's right edge as it would be unscrolled.
            // For example, an edge at 150 with a scroll of 200 lies at 350, which fits a viewport
            // 400 wide, so the list should have opened at 0 instead.
            if (current.right() + sideways->value() <= grid->viewport()->width()) {
                EXPECT_EQ(sideways->value(), 0); // fits from the first column: "Cena" whole
            }
            EXPECT_TRUE(grid->view()->hasFocus());
            EXPECT_TRUE(watch->lastPaintMarked());
            opening.leave();
            // The last entry has an empty leave step and still passes, because showing column 5
            // whole already needs a scroll to the right.
            EXPECT_GT(sideways->value(), 0);
            Form8->widget()->close();
        });
    EXPECT_EQ(opened, openings.size());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PickList, KeysMoveTheCurrentItemButChangeNothing)
{
    start(Parts);
    inSearchWindow([&] { openPickList(); },
                   [&] {
                       // pressKey sends to the focused widget, so without this the checks that
                       // nothing changed could pass with the keys going elsewhere.
                       ASSERT_TRUE(Form8->DBGrid1->Focused());
                       pressKey(Qt::Key_Down);
                       EXPECT_EQ(currentName(), "Гайка");
                       pressKey(Qt::Key_End, Qt::ControlModifier);
                       EXPECT_EQ(currentName(), "Шайба");
                       pressKey(Qt::Key_Down); // past the last row: no new row
                       pressKey(Qt::Key_Insert);
                       pressKey(Qt::Key_Delete, Qt::ControlModifier);
                       pressKey(Qt::Key_X, Qt::NoModifier, "x");
                       // Text without a known key code stands for a letter from a non-Latin
                       // layout; it must not start an edit either.
                       pressKey(Qt::Key_unknown, Qt::NoModifier, "д");
                       EXPECT_EQ(Form1->Table1->State(), dsBrowse);
                       EXPECT_EQ(currentName(), "Шайба");
                       pressKey(Qt::Key_Home, Qt::ControlModifier);
                       EXPECT_EQ(currentName(), "Болт");
                       pressKey(Qt::Key_Escape);
                       pressKey(Qt::Key_Return, Qt::NoModifier, "\r");
                       EXPECT_EQ(Form8->ModalResult(), mrNone); // no key closes the list
                       EXPECT_EQ(Form1->Table1->State(), dsBrowse);
                   });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_db->rowCount(), 3);
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Гайка", "Шайба"}));
}

TEST_F(PickList, EscCancelsAnItemChangeStillBeingMade)
{
    start(Parts);
    inSearchWindow(
        [&] {
            retype(Form2->DBEdit1, "Не сохранится");
            // The change has to be still unposted when the list opens, or Esc would have nothing
            // to cancel.
            ASSERT_EQ(Form1->Table1->State(), dsEdit);
            openPickList();
            EXPECT_EQ(Form1->Table1->State(), dsBrowse);
            EXPECT_EQ(Form2->DBEdit1->Text(), "Болт");
        },
        [&] {
            ASSERT_EQ(Form1->Table1->State(), dsEdit);
            pressKey(Qt::Key_Escape);
            EXPECT_EQ(Form1->Table1->State(), dsBrowse);
            EXPECT_EQ(currentName(), "Болт");
            EXPECT_EQ(Form8->ModalResult(), mrNone);
        });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Гайка", "Шайба"}));
}

TEST_F(PickList, ChoosingAnotherRowPostsTheChangeBeingMade)
{
    start(Parts);
    inSearchWindow(
        [&] {
            retype(Form2->DBEdit1, "Болт новый");
            openPickList();
            EXPECT_EQ(currentName(), "Шайба");
            // Leaving row 0 posts the typed name first, and the click still counts as a choice.
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
        },
        [&] { clickCell(2, 2); });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedNames(), QStringList({"Болт новый", "Гайка", "Шайба"}));
}

TEST_F(PickList, ItsColumnsFollowTheDataSourceSwitch)
{
    start(Parts);
    // The expected order from left to right, which also makes column 2 the name in the clicks of
    // the other tests. Titles equal the field names.
    const QStringList fields = {"Cena", "№", "Name", "Vsego", "prodali", "Ostalos"};
    auto columnsOf = [&](TDataSet *dataSet) {
        EXPECT_EQ(columnNames(), fields);
        for (int i = 0; i < Form8->DBGrid1->Columns()->Count(); ++i) {
            TColumn *column = Form8->DBGrid1->Columns()->Items(i);
            // Stops before the field is used below; the index in the message names the column that
            // lost its field.
            ASSERT_NE(column->Field(), nullptr) << i;
            EXPECT_EQ(column->Field()->DataSet(), dataSet) << i;
            EXPECT_EQ(column->Title(), fields[i]);
        }
    };
    columnsOf(Form1->Table1);
    QStringList listed;
    inSearchWindow(
        [&] {
            search("а", true);
            openPickList();
            // Leaves query mode, so the second opening lists the three items of the table instead
            // of the two found.
            event([] { Form2->N5Click(Form2->N5); });
            openPickList();
        },
        [&] {
            // The expected data set is read at each showing, because it differs between the two.
            columnsOf(Form1->DataSource1->DataSet());
            listed << shownNames().join(",");
        });
    EXPECT_EQ(listed, QStringList({"Гайка,Шайба", "Болт,Гайка,Шайба"}));
    columnsOf(Form1->Table1);
}

TEST_F(PickList, KeepsTheSizeAndPlaceTheUserGaveIt)
{
    start(Parts);
    QRect given;
    int showings = 0;
    inSearchWindow(
        [&] {
            openPickList();
            openPickList();
        },
        [&] {
            QWidget *window = Form8->widget();
            if (showings++ == 0) {
                window->setGeometry(QRect(window->pos() + QPoint(25, 15), QSize(500, 300)));
                // The geometry is read back instead of reusing the requested one, so any
                // adjustment by the window system is part of what must be kept.
                given = window->geometry();
            } else {
                EXPECT_EQ(window->geometry(), given);
                EXPECT_EQ(Form8->DBGrid1->Width(), Form8->ClientWidth());
                EXPECT_EQ(Form8->DBGrid1->Height(), Form8->ClientHeight());
            }
        });
    EXPECT_EQ(showings, 2);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PickList, ARowThatCannotBePostedKeepsTheCurrentItemAndTheListOpen)
{
    start(Parts);
    // Makes the database refuse every update of an item, so posting the typed name fails.
    m_db->exec("CREATE TRIGGER refuse BEFORE UPDATE ON zakaz BEGIN SELECT RAISE(ABORT, 'refused'); END");
    inSearchWindow(
        [&] {
            retype(Form2->DBEdit1, "Болт новый");
            openPickList();
            EXPECT_EQ(currentName(), "Болт новый");
            EXPECT_EQ(Form1->Table1->State(), dsEdit);
        },
        [&] {
            // Going to row 2 first has to post the change in row 0. The trigger refuses it, so the
            // move and the choice are both given up and one message appears.
            clickCell(2, 2);
            // An ASSERT, because the next line reads the first box.
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_TRUE(m_boxes[0].text.contains("refused")) << m_boxes[0].text.toStdString();
            EXPECT_EQ(Form8->ModalResult(), mrNone);
            EXPECT_EQ(Form1->Table1->State(), dsEdit); // still on the row being left
        });
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Гайка", "Шайба"}));
}
