// The data-aware grid: properties, the data link that keeps it in step with the
// dataset, the in-place editor and the scroll bars.
//
// Invariants:
//  - The data link's BufferCount is the number of whole rows that fit on screen,
//    so the dataset reads exactly the rows the grid can show.
//  - The in-place editor holds typed text only until it goes into the field;
//    every settle of the row writes it (UpdateData) before the row is posted.
#include "DBGrids.h"

#include "DBGridEditor.h"
#include "DBGridView.h"
#include "platform/forms/Forms.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace {
// Steps of the vertical scroll bar when the dataset cannot count its rows cheaply.
constexpr int ApproxScrollSteps = 1000;
} // namespace

// ---- data link ----

void TDBGrid::Link::ActiveChanged()
{
    // The destructor raises this flag before it detaches the link, so a notification caused by the
    // detaching leaves the half-destroyed grid alone. The other link methods keep the same guard.
    if (m_grid->m_destroying)
        return;
    m_grid->m_editor->hide();
    m_grid->m_editor->setAppended(false);
    // Rebinding comes before the layout: column widths and the selected index depend on the
    // columns. With no dataset, default columns are dropped, while customized ones stay and lose
    // their fields.
    m_grid->m_columns->rebind(DataSet());
    m_grid->layoutChanged();
}

void TDBGrid::Link::LayoutChanged()
{
    if (m_grid->m_destroying)
        return;
    m_grid->m_editor->hide();
    m_grid->m_columns->rebind(DataSet());
    m_grid->layoutChanged();
}

void TDBGrid::Link::DataSetChanged()
{
    if (m_grid->m_destroying)
        return;
    if (!Editing())
        m_grid->m_editor->setAppended(false);
    // An open editor is reset here even when it holds typed text, unlike in RecordChanged, which
    // spares it.
    if (m_grid->EditorMode())
        m_grid->m_editor->reset();
    // The scroll bars go first, because updating them can change the horizontal offset, and the
    // editor is placed by that offset.
    m_grid->updateScrollBars();
    m_grid->m_editor->place();
    m_grid->viewport()->update();
}

void TDBGrid::Link::DataSetScrolled(int)
{
    if (m_grid->m_destroying)
        return;
    // Another row is current now. The editor closes, unless dgAlwaysShowEditor keeps it open; then
    // it is reset for the new row.
    if (!(m_grid->m_options & dgAlwaysShowEditor))
        m_grid->m_editor->hide();
    else
        m_grid->m_editor->reset();
    m_grid->updateScrollBars();
    m_grid->m_editor->place();
    m_grid->viewport()->update();
}

void TDBGrid::Link::RecordChanged(TField *field)
{
    if (m_grid->m_destroying)
        return;
    // A null field counts as a change to the whole row. Typed text that has not yet reached the
    // field is kept, and a change to a field other than the selected one does not concern the
    // editor.
    if (m_grid->EditorMode() && !m_grid->m_editor->typed() && (!field || field == m_grid->SelectedField()))
        m_grid->m_editor->reset();
    m_grid->viewport()->update();
}

void TDBGrid::Link::EditingChanged()
{
    if (m_grid->m_destroying)
        return;
    // The appended mark lasts no longer than the editing of the row, whichever notification
    // reports its end first.
    if (!Editing())
        m_grid->m_editor->setAppended(false);
    m_grid->viewport()->update();
}

void TDBGrid::Link::UpdateData()
{
    if (m_grid->m_destroying)
        return;
    m_grid->m_editor->write();
}

// ---- construction and properties ----

TDBGrid::TDBGrid(TComponent *Owner)
    : TWinControl(Owner), m_link(std::make_unique<Link>(this)),
      m_columns(std::make_unique<TDBGridColumns>(this)), m_view(new View(this)),
      m_editor(std::make_unique<InplaceEditor>(this, m_view->viewport()))
{
    // As an event filter, the view gets the editor's events before the line edit does and can act
    // on a key first.
    m_editor->widget()->installEventFilter(m_view);
    // Qt emits textEdited for changes by the user but not for setText, so filling the editor from
    // code does not count as typing.
    QObject::connect(m_editor->widget(), &QLineEdit::textEdited, m_view, [this] { m_editor->edited(); });
    // Caught here: an error must not unwind through Qt's signal code (undefined behaviour).
    QObject::connect(m_view->verticalScrollBar(), &QAbstractSlider::actionTriggered, m_view,
                     [this](int action) { InvokeEvent([this, action] { scrollBarAction(action); }); });
    QObject::connect(m_view->horizontalScrollBar(), &QAbstractSlider::valueChanged, m_view,
                     [this](int value) {
                         // Also runs when updateScrollBars narrows the range below the current
                         // value, since only the vertical bar's signals are blocked there.
                         m_horizontalOffset = value;
                         m_editor->place();
                         viewport()->update();
                     });
    setWidget(m_view);
    SetColor(clWindow);
    updateScrollBars();
}

TDBGrid::~TDBGrid()
{
    // Must be set before the link lets go of its source, because that can call back into the Link
    // methods.
    m_destroying = true;
    m_link->SetDataSource(nullptr);
}

QAbstractScrollArea *TDBGrid::view() const
{
    return m_view;
}

QWidget *TDBGrid::viewport() const
{
    return m_view->viewport();
}

QLineEdit *TDBGrid::inplaceEditor() const
{
    return m_editor->widget();
}

TDataLink *TDBGrid::dataLink() const
{
    return m_link.get();
}

TDataSource *TDBGrid::DataSource() const
{
    return m_link->DataSource();
}

void TDBGrid::SetDataSource(TDataSource *source)
{
    // Setting the same source again must not close an open editor.
    if (source == m_link->DataSource())
        return;
    m_editor->hide();
    m_link->SetDataSource(source); // ActiveChanged rebuilds or rebinds the columns
}

TDataSet *TDBGrid::DataSet() const
{
    return m_link->DataSet();
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (EditorMode())
        m_editor->reset();
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    if (!(m_options & dgEditing))
        m_editor->hide();
    // Default column widths take the titles into account only with dgTitles, so a change of
    // options can alter the layout.
    layoutChanged();
}

void TDBGrid::TitleFontChanged()
{
    // A default column width is never narrower than its title measured in this font, so the
    // content's width may change.
    layoutChanged();
}

void TDBGrid::FontChanged()
{
    TWinControl::FontChanged();
    m_editor->widget()->setFont(Font().toQFont());
    layoutChanged();
}

void TDBGrid::SetSelectedIndex(int index)
{
    // Without columns the index rests at 0, which names no column; SelectedField checks the bounds
    // and returns nullptr then.
    if (m_columns->Count() == 0) {
        m_selectedIndex = 0;
        return;
    }
    // An index out of range goes to the nearest column: with five columns, 9 becomes 4 and -3
    // becomes 0.
    index = std::clamp(index, 0, m_columns->Count() - 1);
    if (index != m_selectedIndex) {
        // The typed text belongs to the old column, so it is written before the index moves. If
        // the write throws, the selection stays where it was.
        m_editor->write();
        m_editor->hide();
        m_selectedIndex = index;
    }
    // Done for an unchanged index too, so selecting the current column again brings it back into
    // sight.
    scrollToColumn(index);
    viewport()->update();
}

TField *TDBGrid::SelectedField() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_columns->Count())
        return nullptr;
    return m_columns->Items(m_selectedIndex)->Field();
}

int TDBGrid::VisibleRowCount() const
{
    // A view not yet visible may not have its final viewport size, so the largest possible one
    // stands in.
    const int height = m_view->isVisible() ? viewport()->height() : m_view->maximumViewportSize().height();
    // Integer division drops a partly visible row: a height of 200 with a title of 20 and rows of
    // 17 gives 180 / 17 = 10. The minimum of 1 keeps the link's buffer from being empty in a very
    // low grid.
    return std::max(1, (height - titleHeight()) / rowHeight());
}

int TDBGrid::viewportWidth() const
{
    return m_view->isVisible() ? viewport()->width() : m_view->maximumViewportSize().width();
}

void TDBGrid::columnsChanged()
{
    // When columns disappear, the selection falls back to the last one left: index 4 with three
    // columns remaining becomes 2, and with none it becomes 0.
    if (m_selectedIndex >= m_columns->Count())
        m_selectedIndex = std::max(0, m_columns->Count() - 1);
    updateScrollBars();
    m_editor->place();
    viewport()->update();
}

void TDBGrid::layoutChanged()
{
    // The buffer count must be set first, since updateScrollBars compares the record counts with
    // it to decide whether there is anything to scroll.
    m_link->SetBufferCount(VisibleRowCount());
    updateScrollBars();
    m_editor->place();
    viewport()->update();
}

void TDBGrid::Loaded()
{
    TWinControl::Loaded();
    // A column read while the grid had no dataset has no field yet; it is looked up again now that
    // loading is done.
    m_columns->rebind(DataSet());
    layoutChanged();
}

// ---- in-place editor ----

bool TDBGrid::EditorMode() const
{
    return m_editor->shown();
}

void TDBGrid::SetEditorMode(bool on)
{
    if (on) {
        m_editor->show(nullptr);
    } else {
        // Writing before hiding means that an error in the write leaves the editor open with its
        // text.
        m_editor->write();
        m_editor->hide();
    }
}

// ---- scroll bars ----

void TDBGrid::updateScrollBars()
{
    QScrollBar *vertical = m_view->verticalScrollBar();
    // With tracking on, setSliderPosition triggers a SliderMove action. Unblocked, it would reach
    // scrollBarAction and move the dataset merely because the bar was being adjusted.
    const QSignalBlocker blockVertical(vertical);
    TDataSet *dataSet = DataSet();
    const bool active = m_link->Active() && !dataSet->IsEmpty();
    // A negative count means that the dataset does not know its number of rows; 0 stands for an
    // inactive or empty one.
    const int known = active ? dataSet->KnownRecordCount() : 0;
    // A window that is not full holds every row: nothing to scroll.
    const bool allShown =
        (known >= 0 && known <= m_link->BufferCount()) || m_link->RecordCount() < m_link->BufferCount();
    if (!active || allShown) {
        vertical->setRange(0, 0);
    } else {
        // With 200 known rows the positions run from 0 to 199, one per row. With an unknown count
        // they run from 0 to 1000, and a row a quarter of the way through stands at 250.
        const int steps = known > 0 ? known - 1 : ApproxScrollSteps;
        vertical->setRange(0, steps);
        vertical->setPageStep(std::max(1, std::min(steps, m_link->BufferCount())));
        vertical->setSingleStep(1);
        vertical->setSliderPosition(int(std::lround(dataSet->ApproxPosition() * steps)));
    }

    QScrollBar *horizontal = m_view->horizontalScrollBar();
    // The content's width: where a column after the last one would start.
    const int total = columnLeft(m_columns->Count()) + m_horizontalOffset;
    const int width = viewportWidth();
    // The range shrinks when the view widens: content of 900 in a width of 600 gives a maximum of
    // 300, in 700 only 200, and the bar pulls an offset of 300 back to 200.
    horizontal->setRange(0, std::max(0, total - width));
    // A page leaves out the indicator, which covers the left edge at every offset and hides the
    // columns scrolled beneath it.
    horizontal->setPageStep(std::max(1, width - indicatorWidth()));
    horizontal->setSingleStep(20);
    // Taken from the bar, which may have clamped the value to its new range, so that drawing and
    // bar agree.
    m_horizontalOffset = horizontal->value();
}

// Turns what the user does to the bar into moves of the dataset. Qt emits actionTriggered after
// adjusting the slider position but before the value follows, so the position set at the end of
// this method becomes the bar's value.
void TDBGrid::scrollBarAction(int action)
{
    QScrollBar *vertical = m_view->verticalScrollBar();
    if (!m_link->Active())
        return;
    TDataSet *dataSet = DataSet();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        moveRows(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        moveRows(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        moveRows(VisibleRowCount());
        break;
    case QAbstractSlider::SliderPageStepSub:
        moveRows(-VisibleRowCount());
        break;
    case QAbstractSlider::SliderToMinimum:
        dataSet->First();
        break;
    case QAbstractSlider::SliderToMaximum:
        dataSet->Last();
        break;
    case QAbstractSlider::SliderMove:
        // The slider's place becomes a fraction of the range, 250 of 1000 being 0.25. The check
        // avoids a division by zero when there is nothing to scroll, and the cast an integer
        // division.
        if (vertical->maximum() > 0)
            dataSet->MoveToApproxPosition(double(vertical->sliderPosition()) / vertical->maximum());
        break;
    default:
        break;
    }
    // The bar shows where the dataset really stands, not where the action aimed.
    const QSignalBlocker block(vertical);
    if (vertical->maximum() > 0)
        vertical->setSliderPosition(int(std::lround(dataSet->ApproxPosition() * vertical->maximum())));
}

void TDBGrid::scrollToColumn(int column)
{
    if (column < 0 || column >= m_columns->Count())
        return;
    QScrollBar *horizontal = m_view->horizontalScrollBar();
    // columnLeft gives the place on screen, already shifted by the offset; adding the offset back
    // makes the edges comparable with it.
    const int left = columnLeft(column) + m_horizontalOffset; // in content coordinates
    const int right = left + m_columns->Items(column)->Width();
    const int width = viewportWidth();
    int offset = m_horizontalOffset;
    // Two cases need scrolling. A left edge under the indicator is moved out beside it. A right
    // edge beyond the view is brought in, but never so far that the left edge goes under the
    // indicator: with offset 0, indicator 12 and width 300, a column from 280 to 380 gives 80,
    // while one from 280 to 680 gives 268.
    if (left - indicatorWidth() < offset)
        offset = left - indicatorWidth();
    else if (right > offset + width)
        offset = std::min(left - indicatorWidth(), right - width);
    // Changing the bar's value runs its valueChanged handler, which stores the offset, places the
    // editor and repaints.
    if (offset != m_horizontalOffset)
        horizontal->setValue(std::clamp(offset, 0, horizontal->maximum()));
}

// ---- stored layout ----

bool TDBGrid::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "DataSource") {
        // A component that is not a data source casts to null, which leaves the grid without a
        // source.
        context.bindReference(
            value, [this](TComponent *component) { SetDataSource(dynamic_cast<TDataSource *>(component)); });
        return true;
    }
    if (name == "ReadOnly") {
        SetReadOnly(value.toBool());
        return true;
    }
    if (name == "Options") {
        static const std::pair<const char *, int> names[] = {{"dgEditing", dgEditing},
                                                             {"dgAlwaysShowEditor", dgAlwaysShowEditor},
                                                             {"dgTitles", dgTitles},
                                                             {"dgIndicator", dgIndicator},
                                                             {"dgColumnResize", dgColumnResize},
                                                             {"dgColLines", dgColLines},
                                                             {"dgRowLines", dgRowLines},
                                                             {"dgTabs", dgTabs},
                                                             {"dgRowSelect", dgRowSelect},
                                                             {"dgAlwaysShowSelection", dgAlwaysShowSelection},
                                                             {"dgConfirmDelete", dgConfirmDelete},
                                                             {"dgCancelOnExit", dgCancelOnExit},
                                                             {"dgMultiSelect", dgMultiSelect}};
        // The stored list is the complete set: an option it does not name is off, whatever the
        // default was. SetOptions runs once, after the whole list has been read.
        TDBGridOptions options = 0;
        for (const QString &item : value.toStringList()) {
            auto found = std::find_if(std::begin(names), std::end(names), [&](const auto &entry) {
                return item.compare(QLatin1String(entry.first), Qt::CaseInsensitive) == 0;
            });
            // Relies on raiseError not returning, because found points past the table here and is
            // read just below.
            if (found == std::end(names))
                context.raiseError(value, "unknown grid option '" + item + "'");
            options |= found->second;
        }
        SetOptions(options);
        return true;
    }
    if (name.startsWith("TitleFont.")) {
        // The prefix is cut off, so "TitleFont.Size" reaches the font as "Size"; a name the font
        // does not take is reported as unknown by returning false.
        if (!m_titleFont.setStoredProperty(name.mid(int(qstrlen("TitleFont."))), value, context))
            return false;
        TitleFontChanged();
        return true;
    }
    if (name == "OnCellClick") {
        OnCellClick = context.handler<TDBGridClickEvent>(value);
        return true;
    }
    if (name == "Columns") {
        if (value.kind != LayoutValue::Collection)
            context.raiseError(value, "collection expected");
        m_columns->Clear();
        // Clear leaves the state as it was, and only Add would change it. Set here, an empty
        // stored collection also counts as customized, so a later rebind does not create a column
        // for each field.
        m_columns->setState(csCustomized);
        for (const auto &item : value.collection) {
            TColumn *column = m_columns->Add();
            for (const auto &property : item) {
                // An unknown column property is an error, except "Expanded", which is accepted and
                // ignored.
                if (property.name == "FieldName")
                    column->SetFieldName(property.value.toString());
                else if (property.name == "Width")
                    column->SetWidth(property.value.toInt());
                else if (property.name == "Visible")
                    column->SetVisible(property.value.toBool());
                else if (property.name == "ReadOnly")
                    column->SetReadOnly(property.value.toBool());
                else if (property.name == "Title.Caption")
                    column->SetTitleCaption(property.value.toString());
                else if (property.name != "Expanded")
                    context.raiseError(property.value, "unknown column property '" + property.name + "'");
            }
        }
        return true;
    }
    return TWinControl::SetStoredProperty(name, value, context);
}
