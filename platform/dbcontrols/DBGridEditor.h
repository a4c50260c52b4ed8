// The grid's in-place editor and the states of editing in the grid: whether the
// editor shows, whether it holds text the user typed, whether the row being
// inserted was appended by the grid, and what the last press of the left button
// landed on. The press is where a click names a row, so the rule that a clicked
// row is found by its identity, not by its distance, lives here too.
//
// Invariants:
//  - state() is Hidden exactly while the line edit is hidden.
//  - Typed means the line edit holds text the user typed that has not gone into
//    the field; every settle of the row writes it (the grid's UpdateData) first.
#pragma once

#include "DBGrids.h"

class QLineEdit;
class QWidget;

class TDBGrid::InplaceEditor {
  public:
    enum class State {
        Hidden, // no editor over the current cell
        Shown,  // shows the field's text of the current cell
        Typed,  // holds text the user typed, not yet in the field
    };
    enum class Press {
        None,
        DataCell,    // on a data cell: its release chooses the cell (OnCellClick)
        CurrentCell, // on the current cell: it opened the editor, its release chooses nothing
    };

    InplaceEditor(TDBGrid *grid, QWidget *viewport);

    QLineEdit *widget() const { return m_edit; }
    State state() const { return m_state; }
    bool shown() const { return m_state != State::Hidden; }
    bool typed() const { return m_state == State::Typed; }

    // Shows the editor over the current cell with the field's text, or with the
    // text just typed, which then counts as typed and replaces the cell's text.
    void show(const String *replaceWith);
    void hide();
    // Puts the typed text into the field; a conversion error propagates and the
    // editor keeps the text, selected, so the user can correct it.
    void write();
    // Back to the field's text, dropping what was typed.
    void reset();
    void place();
    // The line edit's text changed by the user.
    void edited();

    // The row being inserted was appended by the grid (Down on the last row, Tab
    // past the last cell); forgotten when the dataset stops editing.
    bool appended() const { return m_appended; }
    void setAppended(bool appended) { m_appended = appended; }

    // A press of a mouse button on data row `row` (screen row) in column `column`
    // (-1: the indicator): the row becomes current (settling the row being left),
    // the column too, and a press on the current cell opens the editor.
    void pressCell(int row, int column, int button);
    // The release of a press: whether it chooses the cell.
    bool releaseChooses(int button);
    void forgetPress() { m_press = Press::None; }
    // Makes screen row `row` current by the row's identity: the settle of the row
    // being left may move rows about.
    void moveToRow(int row);

  private:
    TDBGrid *m_grid;
    QLineEdit *m_edit; // owned by the grid's viewport
    State m_state = State::Hidden;
    Press m_press = Press::None;
    bool m_appended = false;
    bool m_loading = false; // the line edit's text is being set from the field
};
