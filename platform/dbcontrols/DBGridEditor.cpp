// The grid's in-place editor, its states, and the press that names a row.
#include "DBGridEditor.h"

#include "DBGridView.h"
#include "platform/forms/Forms.h"

#include <QLineEdit>

TDBGrid::InplaceEditor::InplaceEditor(TDBGrid *grid, QWidget *viewport)
    : m_grid(grid), m_edit(new QLineEdit(viewport))
{
    m_edit->hide();
    m_edit->setFrame(false);
}

void TDBGrid::InplaceEditor::show(const String *replaceWith)
{
    TDBGrid &grid = *m_grid;
    if (!(grid.m_options & dgEditing) || grid.m_selectedIndex >= grid.m_columns->Count())
        return;
    TColumn *column = grid.m_columns->Items(grid.m_selectedIndex);
    TField *field = grid.m_link->Active() && grid.m_link->RecordCount() > 0 ? column->Field() : nullptr;
    const bool wasShown = shown();
    m_loading = true;
    if (replaceWith)
        m_edit->setText(*replaceWith);
    else if (!wasShown)
        m_edit->setText(field ? field->Text() : String());
    m_loading = false;
    m_edit->setReadOnly(!column->CanModify());
    m_edit->setFont(grid.Font().toQFont());
    m_edit->setAlignment(field && field->Alignment() == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
    place();
    const bool gridFocused = grid.m_view->hasFocus();
    m_edit->show();
    m_state = replaceWith ? State::Typed : wasShown ? m_state : State::Shown;
    // While the editor shows, the grid's focus is the editor's: Focused() and
    // SetFocus() of the grid then mean the editor.
    grid.m_view->setFocusProxy(m_edit);
    if (gridFocused)
        m_edit->setFocus();
    if (replaceWith)
        m_edit->end(false);
    else if (!wasShown)
        m_edit->selectAll();
}

void TDBGrid::InplaceEditor::hide()
{
    const bool hadFocus = m_edit->hasFocus();
    m_grid->m_view->setFocusProxy(nullptr);
    m_edit->hide();
    m_state = State::Hidden;
    if (hadFocus)
        m_grid->m_view->setFocus();
}

void TDBGrid::InplaceEditor::write()
{
    TDBGrid &grid = *m_grid;
    if (!typed() || grid.m_selectedIndex >= grid.m_columns->Count())
        return;
    TField *field = grid.m_columns->Items(grid.m_selectedIndex)->Field();
    if (!field)
        return;
    try {
        field->SetText(m_edit->text());
    } catch (...) {
        m_edit->selectAll();
        throw;
    }
    reset();
}

void TDBGrid::InplaceEditor::reset()
{
    if (!shown())
        return;
    m_state = State::Shown;
    TDBGrid &grid = *m_grid;
    TField *field = grid.m_link->Active() && grid.m_link->RecordCount() > 0 ? grid.SelectedField() : nullptr;
    const String text = field ? field->Text() : String();
    m_loading = true;
    if (m_edit->text() != text) {
        m_edit->setText(text);
        m_edit->selectAll();
    }
    m_loading = false;
    if (grid.m_selectedIndex < grid.m_columns->Count())
        m_edit->setReadOnly(!grid.m_columns->Items(grid.m_selectedIndex)->CanModify());
}

void TDBGrid::InplaceEditor::place()
{
    TDBGrid &grid = *m_grid;
    if (grid.m_selectedIndex >= grid.m_columns->Count())
        return;
    const int row = std::max(0, grid.m_link->Active() ? grid.m_link->ActiveRecord() : 0);
    m_edit->setGeometry(grid.cellRect(grid.m_selectedIndex, row).adjusted(1, 1, 0, 0));
}

void TDBGrid::InplaceEditor::edited()
{
    if (m_loading || !shown())
        return;
    if (!m_grid->m_link->Editing()) {
        // Text changed without a key the grid saw (the editor's context menu).
        bool editing = false;
        // Caught here: a failed start puts the editor back as it was.
        InvokeEvent([&] { editing = m_grid->canEditGrid() && m_grid->m_link->Edit(); });
        if (!editing) {
            reset();
            return;
        }
    }
    m_state = State::Typed;
}

// ---- the press that names a row ----

void TDBGrid::InplaceEditor::pressCell(int row, int column, int button)
{
    TDBGrid &grid = *m_grid;
    m_press = Press::None;
    const int records = grid.m_link->Active() ? grid.m_link->RecordCount() : 0;
    const int current = records > 0 ? grid.m_link->ActiveRecord() : 0;
    const bool wasCurrent = row == current && column == grid.m_selectedIndex;
    if (records > 0 && row != current)
        moveToRow(row); // settles first; a failure leaves the row where it was
    if (column < 0 || button != 1)
        return;
    if (wasCurrent) {
        m_press = Press::CurrentCell;
        if (!shown())
            show(nullptr);
    } else {
        m_press = Press::DataCell;
        if (column != grid.m_selectedIndex)
            grid.SetSelectedIndex(column);
    }
}

bool TDBGrid::InplaceEditor::releaseChooses(int button)
{
    const bool chooses = button == 1 && m_press == Press::DataCell;
    m_press = Press::None;
    return chooses;
}

// A click names a row, not a distance: settling the row being left may move
// rows about (a posted new row goes to the end of the table, a dropped one takes
// the rows after it up), so the row under the mouse is identified before and
// found again after.
void TDBGrid::InplaceEditor::moveToRow(int row)
{
    TDataLink *link = m_grid->m_link.get();
    const int current = link->ActiveRecord();
    if (!link->Active() || row == current)
        return;
    link->SetActiveRecord(row);
    const TBookmark target = m_grid->DataSet()->GetBookmark();
    link->SetActiveRecord(current);
    m_grid->DataSet()->gotoBookmark(target, link, row);
}
