// Keyboard and mouse of the data-aware grid. Every entry from Qt runs inside the
// application's error handling, so a row that cannot be posted or a text that does
// not convert shows its message and leaves the grid where it was.
#include "DBGrids.h"

#include "Beep.h"
#include "DBGridEditor.h"
#include "DBGridView.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr int ResizeGrip = 3; // pixels either side of a title border that start a resize

int buttonCode(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 0;
}
} // namespace

// ---- the scroll area ----

TDBGrid::View::View(TDBGrid *grid) : m_grid(grid)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
}

bool TDBGrid::View::event(QEvent *event)
{
    // Tab belongs to the grid when dgTabs is set, not to the window's focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (m_grid->m_options & dgTabs) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TDBGrid::View::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    m_grid->paint(painter, event->rect());
}

void TDBGrid::View::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_grid->layoutChanged();
}

void TDBGrid::View::keyPressEvent(QKeyEvent *event)
{
    bool handled = true;
    // Caught here: a key whose handling failed is spent, accepted so that no parent sees it.
    InvokeEvent([&] { handled = m_grid->handleKey(event->key(), int(event->modifiers()), event->text()); });
    if (handled)
        event->accept();
    else
        event->ignore();
}

void TDBGrid::View::mousePressEvent(QMouseEvent *event)
{
    m_grid->handleMousePress(event->position().toPoint(), buttonCode(event->button()));
}

void TDBGrid::View::mouseReleaseEvent(QMouseEvent *event)
{
    m_grid->handleMouseRelease(event->position().toPoint(), buttonCode(event->button()));
}

void TDBGrid::View::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void TDBGrid::View::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_grid->m_resizingColumn >= 0) {
        TColumn *column = m_grid->m_columns->Items(m_grid->m_resizingColumn);
        column->SetWidth(std::max(2, m_grid->m_resizeStartWidth + pos.x() - m_grid->m_resizeStartX));
        return;
    }
    viewport()->setCursor(m_grid->resizeBorderAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TDBGrid::View::wheelEvent(QWheelEvent *event)
{
    const int notches = event->angleDelta().y() / 120;
    event->accept();
    if (notches != 0)
        m_grid->moveRows(-notches);
}

void TDBGrid::View::scrollContentsBy(int, int)
{
    // Rows scroll by moving the dataset, columns by the grid's offset; both repaint.
    viewport()->update();
}

bool TDBGrid::View::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->m_editor->widget() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key whose handling failed is spent: it must not reach the editor or the grid again.
        bool consumed = true;
        InvokeEvent([&] { consumed = m_grid->editorKey(key->key(), int(key->modifiers()), key->text()); });
        return consumed;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---- rules shared by keys and mouse ----

bool TDBGrid::canEditGrid() const
{
    return m_link->Active() && !m_readOnly && (m_options & dgEditing) && !m_link->ReadOnly() &&
           DataSet()->CanModify();
}

// Nothing has been typed into the row, neither into its fields nor into the editor.
bool TDBGrid::rowUntouched() const
{
    return !DataSet()->Modified() && !m_editor->typed();
}

// The visible column whose right border in the title row lies under `pos`, when
// columns may be resized; -1 otherwise.
int TDBGrid::resizeBorderAt(const QPoint &pos) const
{
    if (!(m_options & dgColumnResize) || rowAt(pos.y()) != -1)
        return -1;
    for (int i = 0; i < m_columns->Count(); ++i)
        if (m_columns->Items(i)->Visible() && std::abs(cellRect(i, -1).right() + 1 - pos.x()) <= ResizeGrip)
            return i;
    return -1;
}

void TDBGrid::moveRows(int distance)
{
    if (!m_link->Active() || distance == 0)
        return;
    m_link->MoveBy(distance);
}

// Down: an untouched appended row stays as it is; otherwise one row down (settling
// the row first), and from the last row a new one is appended when the grid may
// edit. Returns whether the current row changed.
bool TDBGrid::stepDown()
{
    if (!m_link->Active())
        return false;
    TDataSet *dataSet = DataSet();
    if (dataSet->State() == dsInsert && rowUntouched() && m_editor->appended())
        return false;
    if (m_link->MoveBy(1) != 0)
        return true;
    if (canEditGrid() && dataSet->Eof()) {
        appendRow();
        return true;
    }
    return false;
}

void TDBGrid::appendRow()
{
    DataSet()->Append();
    m_editor->setAppended(true);
}

void TDBGrid::deleteRow()
{
    if (!(m_options & dgConfirmDelete) || ConfirmDelete())
        DataSet()->Delete();
}

void TDBGrid::moveColumn(int delta, bool wrap)
{
    std::vector<int> visible;
    for (int i = 0; i < m_columns->Count(); ++i)
        if (m_columns->Items(i)->Visible())
            visible.push_back(i);
    if (visible.empty())
        return;
    const auto at = std::find(visible.begin(), visible.end(), m_selectedIndex);
    const int position = at == visible.end() ? 0 : int(at - visible.begin());
    m_editor->write();
    int target = position + delta;
    if (target >= int(visible.size())) {
        if (!wrap || !stepDown())
            return;
        target = 0;
    } else if (target < 0) {
        if (!wrap || !m_link->Active() || m_link->MoveBy(-1) == 0)
            return;
        target = int(visible.size()) - 1;
    }
    SetSelectedIndex(visible[target]);
}

void TDBGrid::typeCharacter(const String &text)
{
    if (!canEditGrid() || m_selectedIndex >= m_columns->Count())
        return;
    TColumn *column = m_columns->Items(m_selectedIndex);
    if (!column->CanModify())
        return; // a calculated or read-only column takes no keys
    if (!column->Field()->IsValidChar(text.at(0))) {
        DataControlBeep();
        return;
    }
    if (!m_link->Edit())
        return;
    m_editor->show(&text);
}

// ---- keys ----

namespace {
// Ctrl+M types the character 13 on the desktop: the grid takes it as Enter.
void controlMAsEnter(int &key, int &modifiers)
{
    if (key == Qt::Key_M && (modifiers & Qt::ControlModifier) &&
        !(modifiers & (Qt::AltModifier | Qt::MetaModifier))) {
        key = Qt::Key_Return;
        modifiers = Qt::NoModifier;
    }
}
} // namespace

bool TDBGrid::handleKey(int key, int modifiers, const String &text)
{
    controlMAsEnter(key, modifiers);
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool active = m_link->Active();
    TDataSet *dataSet = DataSet();
    switch (key) {
    case Qt::Key_Up:
        if (active && dataSet->State() == dsInsert && rowUntouched() && m_editor->appended())
            dataSet->Cancel();
        else
            moveRows(-1);
        return true;
    case Qt::Key_Down:
        stepDown();
        return true;
    case Qt::Key_PageUp:
        moveRows(-VisibleRowCount());
        return true;
    case Qt::Key_PageDown:
        moveRows(VisibleRowCount());
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl) {
            if (active)
                key == Qt::Key_Home ? dataSet->First() : dataSet->Last();
            return true;
        }
        for (int i = 0; i < m_columns->Count(); ++i) {
            const int index = key == Qt::Key_Home ? i : m_columns->Count() - 1 - i;
            if (m_columns->Items(index)->Visible()) {
                SetSelectedIndex(index);
                break;
            }
        }
        return true;
    case Qt::Key_Left:
        moveColumn(-1, false);
        return true;
    case Qt::Key_Right:
        moveColumn(1, false);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(m_options & dgTabs))
            return false;
        moveColumn(key == Qt::Key_Backtab || shift ? -1 : 1, true);
        return true;
    case Qt::Key_Insert:
        if (!ctrl && !shift && canEditGrid()) {
            dataSet->Insert();
            m_editor->setAppended(false);
        }
        return true;
    case Qt::Key_Delete:
        if (ctrl && canEditGrid() && !dataSet->IsEmpty())
            deleteRow();
        return true;
    case Qt::Key_Escape:
        if (m_editor->typed())
            m_editor->reset();
        else if (active && m_link->Editing())
            dataSet->Cancel();
        return true;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SetEditorMode(!EditorMode());
        return true;
    default:
        break;
    }
    if (!ctrl && !text.isEmpty() && text.at(0).unicode() >= 32) {
        typeCharacter(text);
        return true;
    }
    return false;
}

// Keys typed into the in-place editor: row and cell moves go to the grid (Left and
// Right only from the edge of the text); what would change the text must be
// accepted by the field and start the row's edit.
bool TDBGrid::editorKey(int key, int modifiers, const String &text)
{
    controlMAsEnter(key, modifiers);
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        handleKey(key, modifiers, text);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const QLineEdit *edit = m_editor->widget();
        const bool atEdge =
            !edit->hasSelectedText() && (key == Qt::Key_Left ? edit->cursorPosition() == 0
                                                             : edit->cursorPosition() == edit->text().size());
        if (!atEdge || shift)
            return false;
        handleKey(key, modifiers, text);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!ctrl)
            return false;
        handleKey(key, modifiers, text);
        return true;
    case Qt::Key_Insert:
        if (!shift && !ctrl) {
            handleKey(key, modifiers, text);
            return true;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl) {
            handleKey(key, modifiers, text);
            return true;
        }
        break;
    default:
        break;
    }
    if (m_selectedIndex >= m_columns->Count())
        return true;
    TColumn *column = m_columns->Items(m_selectedIndex);
    const bool printable = !ctrl && !text.isEmpty() && text.at(0).unicode() >= 32;
    const bool editsText = printable || key == Qt::Key_Backspace || key == Qt::Key_Delete ||
                           (ctrl && (key == Qt::Key_V || key == Qt::Key_X)) ||
                           (shift && (key == Qt::Key_Insert || key == Qt::Key_Delete));
    if (!editsText)
        return false;
    if (!canEditGrid() || !column->CanModify())
        return true;
    if (printable && !column->Field()->IsValidChar(text.at(0))) {
        DataControlBeep();
        return true;
    }
    return !m_link->Edit();
}

// ---- mouse ----

void TDBGrid::handleMousePress(const QPoint &pos, int button)
{
    m_editor->forgetPress();
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());

    if (row == -1) {
        // Title row: only the drag of a column's right border.
        const int border = button == 1 ? resizeBorderAt(pos) : -1;
        if (border >= 0) {
            m_resizingColumn = border;
            m_resizeStartX = pos.x();
            m_resizeStartWidth = m_columns->Items(border)->Width();
        }
        return;
    }
    if (column == -2)
        return;
    const int records = m_link->Active() ? m_link->RecordCount() : 0;
    if (row >= std::max(records, 1))
        return; // below the last row
    if (!Focused() && !m_editor->widget()->hasFocus() && CanFocus())
        SetFocus();
    m_editor->pressCell(row, column, button);
}

void TDBGrid::handleMouseRelease(const QPoint &pos, int button)
{
    if (m_resizingColumn >= 0) {
        m_resizingColumn = -1;
        return;
    }
    if (!m_editor->releaseChooses(button) || rowAt(pos.y()) < 0 || columnAt(pos.x()) < 0)
        return;
    if (OnCellClick && m_selectedIndex < m_columns->Count())
        OnCellClick(m_columns->Items(m_selectedIndex));
}

void TDBGrid::DoExit()
{
    if (!m_link->Active())
        return;
    TDataSet *dataSet = DataSet();
    if ((m_options & dgCancelOnExit) && dataSet->State() == dsInsert && rowUntouched()) {
        m_editor->hide();
        dataSet->Cancel();
        return;
    }
    m_editor->write();
}
