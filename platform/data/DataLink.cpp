// Data links: what a control sees of its data source, and the field link that
// data-aware edits use.
#include "DataSetImpl.h"
#include "platform/data/DB.h"

#include <algorithm>

// Receives the data source's free-notification on behalf of the link, so that the link drops its
// pointer when the source is destroyed first. It has no owner and lives exactly as long as the
// link that holds it.
class TDataLink::SourceWatch : public TComponent {
  public:
    explicit SourceWatch(TDataLink &link) : TComponent(nullptr), m_link(link) {}

  protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        if (Operation == opRemove && AComponent == m_link.m_dataSource)
            m_link.sourceGone();
        TComponent::Notification(AComponent, Operation);
    }

  private:
    TDataLink &m_link;
};

TDataLink::TDataLink() : m_sourceWatch(std::make_unique<SourceWatch>(*this)) {}

// Takes back both registrations made by SetDataSource. ActiveChanged is not called: the derived
// part of the link is already destroyed here, so its override could no longer run.
TDataLink::~TDataLink()
{
    if (m_dataSource) {
        m_sourceWatch->RemoveFreeNotification(m_dataSource);
        m_dataSource->removeLink(this);
    }
}

// The data source is going: it is not asked for anything any more, the link
// only follows as on a switch to no source.
void TDataLink::sourceGone()
{
    // Cleared before ActiveChanged, so that a handler which asks for DataSet() or Active() already
    // gets the answer for no source.
    m_dataSource = nullptr;
    m_firstRecord = 0;
    ActiveChanged();
}

void TDataLink::SetDataSource(TDataSource *source)
{
    // Setting the same source again must stop here, or the link would be taken out and added anew
    // and its first row lost.
    if (source == m_dataSource)
        return;
    if (m_dataSource) {
        m_sourceWatch->RemoveFreeNotification(m_dataSource);
        m_dataSource->removeLink(this);
    }
    m_dataSource = source;
    m_firstRecord = 0;
    if (m_dataSource) {
        m_sourceWatch->FreeNotification(m_dataSource);
        m_dataSource->addLink(this);
        // The link starts at row 0, which may not show the current row. With the current row at 7
        // and room for 5 rows, clampLink moves the first row to 3.
        if (TDataSet *dataSet = m_dataSource->DataSet())
            dataSet->impl()->clampLink(this);
    }
    ActiveChanged();
}

TDataSet *TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

bool TDataLink::Active() const
{
    TDataSet *dataSet = DataSet();
    return dataSet && dataSet->Active();
}

void TDataLink::SetBufferCount(int count)
{
    // A link has room for at least one row, since the dataset must be able to hold its current
    // row.
    count = std::max(1, count);
    if (count == m_bufferCount)
        return;
    m_bufferCount = count;
    if (TDataSet *dataSet = DataSet())
        dataSet->impl()->buffersChanged();
}

int TDataLink::RecordCount() const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return 0;
    // Counts only the rows from this link's first one on: a window of 10 rows seen from row 7 with
    // room for 5 gives 3.
    const int count = int(dataSet->impl()->window.size()) - m_firstRecord;
    return std::clamp(count, 0, m_bufferCount);
}

int TDataLink::ActiveRecord() const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return 0;
    // Relative to the link's own first row: current row 7 in the window with first row 3 is row 4
    // for the control.
    return dataSet->impl()->active - m_firstRecord;
}

// Does not move the dataset: it only picks the buffer that field reads use, for painting other
// rows. Passing the value of ActiveRecord() brings reads back to the current row.
void TDataLink::SetActiveRecord(int index)
{
    if (TDataSet *dataSet = DataSet())
        if (dataSet->Active())
            dataSet->setActiveBuffer(m_firstRecord + index);
}

bool TDataLink::Editing() const
{
    TDataSet *dataSet = DataSet();
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

bool TDataLink::Edit()
{
    TDataSet *dataSet = DataSet();
    // A dataset was reached through m_dataSource, so that pointer is not null here. The result
    // tells whether the dataset is editing now, so it is also true when editing had begun before
    // the call.
    if (!m_readOnly && dataSet && dataSet->State() == dsBrowse && m_dataSource->AutoEdit())
        dataSet->Edit();
    return Editing();
}

void TDataLink::UpdateRecord()
{
    UpdateData();
}

int TDataLink::MoveBy(int distance)
{
    TDataSet *dataSet = DataSet();
    return dataSet ? dataSet->MoveBy(distance) : 0;
}

// ---- field link ----

void TFieldDataLink::SetFieldName(const String &name)
{
    m_fieldName = name;
    rebind();
    if (OnDataChange)
        OnDataChange();
}

// m_field becomes null without a dataset, with an empty name or when no such field exists. Fields
// made at open are deleted at close, so the pointer must be looked up again on each such change.
void TFieldDataLink::rebind()
{
    TDataSet *dataSet = DataSet();
    m_field = dataSet && !m_fieldName.isEmpty() ? dataSet->FindField(m_fieldName) : nullptr;
}

void TFieldDataLink::ActiveChanged()
{
    rebind();
    if (OnActiveChange)
        OnActiveChange();
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::LayoutChanged()
{
    rebind();
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::DataSetChanged()
{
    rebind();
    if (OnDataChange)
        OnDataChange();
}

// Another row is current but the fields are the same objects, so nothing is bound again; the
// distance does not matter to a single field.
void TFieldDataLink::DataSetScrolled(int)
{
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // A null field stands for the whole record, as Edit sends it, and so concerns this link
    // whatever its field.
    if ((field == nullptr || field == m_field) && OnDataChange)
        OnDataChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::UpdateData()
{
    if (OnUpdateData)
        OnUpdateData();
}
