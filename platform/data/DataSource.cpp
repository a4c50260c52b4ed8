// TDataSource: the switch between a dataset and the controls that show it.
#include "DataSetImpl.h"
#include "platform/data/DB.h"

#include <algorithm>

TDataSource::TDataSource(TComponent *Owner) : TComponent(Owner) {}

// The dataset and the links hear of the source's going through the
// free-notification, each letting go of it.
TDataSource::~TDataSource() = default;

void TDataSource::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent == m_dataSet) {
        m_dataSet = nullptr;
        tellLinksActiveChanged();
    }
    TComponent::Notification(AComponent, Operation);
}

void TDataSource::tellLinksActiveChanged()
{
    const std::vector<TDataLink *> links = m_links;
    for (TDataLink *link : links) {
        if (m_dataSet)
            m_dataSet->impl()->clampLink(link);
        link->ActiveChanged();
    }
}

// Switching neither posts, cancels, opens nor closes either dataset; the links
// follow the new one at once.
void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet) {
        RemoveFreeNotification(m_dataSet);
        m_dataSet->removeDataSource(this);
    }
    m_dataSet = dataSet;
    if (m_dataSet) {
        FreeNotification(m_dataSet);
        m_dataSet->addDataSource(this);
    }
    tellLinksActiveChanged();
}

TDataSetState TDataSource::State() const
{
    return m_dataSet ? m_dataSet->State() : dsInactive;
}

void TDataSource::addLink(TDataLink *link)
{
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
    if (m_dataSet)
        m_dataSet->impl()->buffersChanged();
}

void TDataSource::removeLink(TDataLink *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
    if (!m_dataSet)
        return;
    // Controls leave from their destructors, where an error cannot be reported:
    // a window that cannot be refilled (the table gone underneath) stays as it is.
    try {
        m_dataSet->impl()->buffersChanged();
    } catch (const Exception &) {
    }
}

bool TDataSource::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "DataSet")
        context.bindReference(
            value, [this](TComponent *component) { SetDataSet(dynamic_cast<TDataSet *>(component)); });
    else if (name == "AutoEdit")
        m_autoEdit = value.toBool();
    else if (name == "Enabled")
        m_enabled = value.toBool();
    else
        return TComponent::SetStoredProperty(name, value, context);
    return true;
}
