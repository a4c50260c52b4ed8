// Columns of the data-aware grid. A column holds a field name, never a field it
// owns: the field is looked up in whichever dataset the grid shows, anew on every
// switch of the data source or change of the dataset's fields.
#include "DBGrids.h"

#include <QFontMetrics>
#include <algorithm>

TColumn::TColumn(TDBGridColumns *collection) : m_collection(collection) {}

TDBGrid *TColumn::Grid() const
{
    return m_collection->Grid();
}

int TColumn::Index() const
{
    return m_collection->indexOf(this);
}

void TColumn::SetFieldName(const String &name)
{
    m_fieldName = name;
    bindField(Grid()->DataSet());
    m_collection->changed();
}

String TColumn::Title() const
{
    if (!m_titleCaption.isEmpty())
        return m_titleCaption;
    if (m_field)
        return m_field->DisplayName();
    return m_fieldName;
}

void TColumn::SetTitleCaption(const String &caption)
{
    m_titleCaption = caption;
    m_collection->changed();
}

int TColumn::Width() const
{
    return m_width >= 0 ? m_width : DefaultWidth();
}

void TColumn::SetWidth(int pixels)
{
    m_width = std::max(0, pixels);
    m_collection->changed();
}

// The field's display width in characters times the average digit width of the
// grid's font, plus room for the cell margins; never narrower than the title.
int TColumn::DefaultWidth() const
{
    TDBGrid *grid = Grid();
    const QFontMetrics cellMetrics(grid->Font().toQFont());
    const int characters = m_field ? m_field->DisplayWidth() : 64;
    int width = characters * cellMetrics.horizontalAdvance(QLatin1Char('0')) + 4;
    if (grid->Options() & dgTitles) {
        const QFontMetrics titleMetrics(grid->TitleFont().toQFont());
        width = std::max(width, titleMetrics.horizontalAdvance(Title()) + 4);
    }
    return width;
}

void TColumn::SetVisible(bool visible)
{
    m_visible = visible;
    m_collection->changed();
}

bool TColumn::CanModify() const
{
    TDBGrid *grid = Grid();
    return !m_readOnly && m_field && m_field->CanModify() && !grid->ReadOnly() &&
           (grid->Options() & dgEditing);
}

void TColumn::bindField(TDataSet *dataSet)
{
    m_field = dataSet && !m_fieldName.isEmpty() ? dataSet->FindField(m_fieldName) : nullptr;
}

TDBGridColumns::TDBGridColumns(TDBGrid *grid) : m_grid(grid) {}

TDBGridColumns::~TDBGridColumns() = default;

TColumn *TDBGridColumns::Add()
{
    m_state = csCustomized;
    m_columns.push_back(std::make_unique<TColumn>(this));
    changed();
    return m_columns.back().get();
}

void TDBGridColumns::Clear()
{
    m_columns.clear();
    changed();
}

void TDBGridColumns::RebuildColumns()
{
    m_state = csDefault;
    rebind(m_grid->DataSet());
}

void TDBGridColumns::rebind(TDataSet *dataSet)
{
    if (m_state == csDefault) {
        m_columns.clear();
        if (dataSet) {
            for (TField *field : dataSet->Fields().list()) {
                auto column = std::make_unique<TColumn>(this);
                column->m_fieldName = field->FieldName();
                column->m_field = field;
                m_columns.push_back(std::move(column));
            }
        }
    } else {
        for (auto &column : m_columns)
            column->bindField(dataSet);
    }
    changed();
}

int TDBGridColumns::indexOf(const TColumn *column) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_columns[i].get() == column)
            return i;
    return -1;
}

void TDBGridColumns::changed()
{
    m_grid->columnsChanged();
}
