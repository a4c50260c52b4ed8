// The dataset's life: opening through its cursor, binding the fields to the
// cursor's columns, closing without posting, calculated fields, and the stored
// layout properties. Moves live in DataSetWindow.cpp, editing in DataSetEditing.cpp.
#include "DataMessages.h"
#include "DataSetImpl.h"
#include "platform/data/DB.h"
#include "platform/engine/Engine.h"

#include <algorithm>

DataCursor::~DataCursor() = default;

TDataSet::TDataSet(TComponent *Owner) : TComponent(Owner), m_impl(std::make_unique<Impl>(*this)) {}

TDataSet::~TDataSet()
{
    // Closing comes first, while the fields and the private state are still there; it frees the
    // fields made at open. Those left in the list are not deleted here, only cut loose, so that
    // none points back to a dataset that is gone.
    Close();
    for (TField *field : m_fields.m_fields)
        field->m_dataSet = nullptr;
    m_fields.m_fields.clear();
    // The data sources showing this dataset hear of its going through the
    // free-notification, and let go of it.
}

void TDataSet::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove) {
        auto &list = m_impl->sources;
        // The component is only compared by address, so one that is not a listed source leaves the
        // list as it is.
        list.erase(std::remove(list.begin(), list.end(), AComponent), list.end());
    }
    TComponent::Notification(AComponent, Operation);
}

bool TDataSet::Active() const
{
    return m_state != dsInactive;
}

void TDataSet::CheckActive() const
{
    if (!Active())
        raiseDataSetError(this, datamsg::ClosedDataSet);
}

bool TDataSet::IsEmpty() const
{
    return !Active() || m_impl->window.empty();
}

bool TDataSet::CanModify() const
{
    return Active() && m_impl->cursor && m_impl->cursor->canModify();
}

// This version has no rows to offer, so an attempt to open a dataset that relies on it raises and
// leaves it closed.
std::unique_ptr<DataCursor> TDataSet::openCursor()
{
    raiseDataSetError(this, datamsg::ClosedDataSet);
}

namespace {

// Tells whether a field may show a column of the given kind. An integer field may stand on an
// AutoInc column, but not the other way round, and a column of unknown kind suits any field.
bool fieldAcceptsColumn(TFieldType field, TFieldType column)
{
    if (column == ftUnknown || field == column)
        return true;
    return field == ftInteger && column == ftAutoInc;
}

// Makes a field for a column when the dataset has none of its own. The dataset becomes its owner,
// but entering it in the field list is left to SetActive; kinds without a case get a string field.
TField *makeDefaultField(TDataSet *dataSet, const CursorColumn &column)
{
    TField *field = nullptr;
    switch (column.type) {
    case ftAutoInc:
        field = new TAutoIncField(dataSet);
        break;
    case ftInteger:
        field = new TIntegerField(dataSet);
        break;
    case ftFloat:
        field = new TFloatField(dataSet);
        break;
    default:
        field = new TStringField(dataSet);
        break;
    }
    field->SetFieldName(column.name);
    return field;
}

} // namespace

// Opening keeps the cursor and the column numbers in locals until all fields have been matched, so
// a refused field leaves the dataset closed. Closing never posts: typed values go with the window.
void TDataSet::SetActive(bool active)
{
    if (active == Active())
        return;
    Impl &d = *m_impl;
    if (!active) {
        // Read before the state changes, as the links still have to be told at the end that
        // editing is over.
        const bool wasEditing = m_state == dsEdit || m_state == dsInsert;
        m_state = dsInactive;
        d.window.clear();
        d.active = 0;
        d.readBuffer = -1;
        d.cursor.reset();
        d.fieldColumn.clear();
        m_bof = m_eof = true;
        m_modified = false;
        const bool hadMadeFields = d.dropMadeFields();
        afterClose();
        if (wasEditing)
            d.notifyEditingChanged();
        if (hadMadeFields)
            d.notifyLayoutChanged();
        d.notifyActiveChanged();
        return;
    }

    // May raise; nothing in the dataset has changed by then.
    std::unique_ptr<DataCursor> cursor = openCursor();
    const std::vector<CursorColumn> &columns = cursor->columns();
    // Fields are made only when there are none. They are also noted in madeFields, so that closing
    // frees just these and keeps the fields set up beforehand.
    if (m_fields.Count() == 0) {
        for (const CursorColumn &column : columns) {
            TField *field = makeDefaultField(this, column);
            m_fields.m_fields.push_back(field);
            field->m_dataSet = this;
            d.madeFields.push_back(field);
        }
    }
    // Runs parallel to the field list. With columns ID and NAME, the fields NAME, Total
    // (calculated) and ID give 1, -1 and 0.
    std::vector<int> fieldColumn;
    for (TField *field : m_fields.list()) {
        if (field->Calculated()) {
            fieldColumn.push_back(-1);
            continue;
        }
        int found = -1;
        // Names match without regard to case, and the first matching column wins.
        for (int c = 0; c < int(columns.size()) && found < 0; ++c)
            if (columns[c].name.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
                found = c;
        if (found < 0 || !fieldAcceptsColumn(field->DataType(), columns[found].type)) {
            d.dropMadeFields();
            if (found < 0)
                raiseDataSetError(this, datamsg::FieldNotFound, {field->FieldName()});
            raiseDataSetError(
                this, datamsg::TypeMismatch,
                {field->FieldName(), fieldTypeName(field->DataType()), fieldTypeName(columns[found].type)});
        }
        fieldColumn.push_back(found);
    }

    // From here on the dataset counts as open. The state is set before the rows are read, so that
    // an OnCalcFields handler run by fillFrom finds an active dataset.
    d.cursor = std::move(cursor);
    d.fieldColumn = std::move(fieldColumn);
    d.changed.assign(m_fields.Count(), false);
    m_state = dsBrowse;
    m_modified = false;
    try {
        d.fillFrom(d.cursor->first(d.bufferCount()), 0);
    } catch (...) {
        // This works because the state is already dsBrowse; on an inactive dataset
        // SetActive(false) would return at once and leave the cursor and the made fields behind.
        SetActive(false);
        throw;
    }
    // The beginning flag is set even when there are rows, since the dataset opens on its first
    // one; the end flag is set only when there are none.
    m_bof = true;
    m_eof = d.window.empty();
    // Done before the first notice, because notifyLayoutChanged does not clamp the links itself.
    d.clampLinks();
    if (!d.madeFields.empty())
        d.notifyLayoutChanged();
    d.notifyActiveChanged();
    d.notifyDataSetChanged();
}

TField *TDataSet::FindField(const String &name) const
{
    return m_fields.FindField(name);
}

// Raises where FindField gives null, so callers may use the result unchecked.
TField *TDataSet::FieldByName(const String &name) const
{
    TField *field = m_fields.FindField(name);
    if (!field)
        raiseDataSetError(this, datamsg::FieldNotFound, {name});
    return field;
}

void TDataSet::addDataSource(TDataSource *source)
{
    // A source is listed once, so that its links are not told of each change twice.
    if (std::find(m_impl->sources.begin(), m_impl->sources.end(), source) == m_impl->sources.end())
        m_impl->sources.push_back(source);
    // The new source may bring a link that shows more rows than the window holds; buffersChanged
    // then reads the rest.
    m_impl->buffersChanged();
}

void TDataSet::removeDataSource(TDataSource *source)
{
    auto &list = m_impl->sources;
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
    m_impl->buffersChanged();
}

int TDataSet::activeBuffer() const
{
    return m_impl->readBuffer < 0 ? m_impl->active : m_impl->readBuffer;
}

void TDataSet::setActiveBuffer(int index)
{
    // The current row is stored as -1 rather than as its number, so that reads follow the current
    // row when it moves later. The index is not checked here; readRecord gives no record for one
    // outside the window.
    m_impl->readBuffer = index == m_impl->active ? -1 : index;
}

bool TDataSet::Impl::dropMadeFields()
{
    // The list is emptied before any field goes, so it never holds a deleted field. The result
    // tells SetActive whether the links need a layout notice.
    const std::vector<TField *> made = std::move(madeFields);
    madeFields.clear();
    for (TField *field : made) {
        // Detached first, so that the dataset's field list does not keep a pointer to the deleted
        // field.
        field->SetDataSet(nullptr);
        delete field;
    }
    return !made.empty();
}

// ---- calculated fields and values ----

Record *TDataSet::Impl::readRecord()
{
    // While OnCalcFields runs, reads go to the record being worked out, which may not be in the
    // window yet.
    if (calcTarget)
        return calcTarget;
    if (window.empty())
        return nullptr;
    const int index = readBuffer < 0 ? active : readBuffer;
    // A painting control may ask for a buffer outside the window; its fields then read as having
    // no value.
    if (index < 0 || index >= int(window.size()))
        return nullptr;
    return &window[index];
}

// Puts the cursor's values into field order. With field columns 1, -1 and 0, the row (7, "Ann")
// becomes "Ann", a calculated value and 7. A field whose column is missing from the row keeps an
// invalid value.
Record TDataSet::Impl::makeRecord(const CursorRow &row)
{
    Record record;
    record.locator = row.locator;
    record.values.resize(fieldColumn.size());
    for (size_t i = 0; i < fieldColumn.size(); ++i)
        if (fieldColumn[i] >= 0 && fieldColumn[i] < int(row.values.size()))
            record.values[i] = row.values[fieldColumn[i]];
    calculate(record);
    return record;
}

void TDataSet::Impl::calculate(Record &record)
{
    bool any = false;
    for (size_t i = 0; i < fieldColumn.size(); ++i)
        if (fieldColumn[i] < 0) {
            // Cleared before the handler runs, so that a calculated field it does not set ends up
            // empty instead of keeping its old value.
            record.values[i] = QVariant();
            any = true;
        }
    if (!any || !q.OnCalcFields)
        return;
    // The former target is put back afterwards, also when the handler raises. Otherwise all later
    // reads and writes of fields would still go to this record.
    Record *previous = calcTarget;
    calcTarget = &record;
    try {
        q.OnCalcFields(&q);
    } catch (...) {
        calcTarget = previous;
        throw;
    }
    calcTarget = previous;
}

QVariant TDataSet::Impl::fieldValue(const TField *field)
{
    Record *record = readRecord();
    const int index = field->Index();
    if (!record || index < 0 || index >= int(record->values.size()))
        return {};
    return record->values[index];
}

namespace {

// Brings a value to the field's own kind before it is stored, so that the text "12" goes into an
// integer field as the number 12. Null and invalid values both become an invalid QVariant, the one
// form of "no value" in a record.
QVariant coerced(const TField *field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field->DataType()) {
    case ftInteger:
    case ftAutoInc:
        return QVariant(int(value.toLongLong()));
    case ftFloat:
        return QVariant(value.toDouble());
    case ftString: {
        const QString text = value.toString();
        const auto *stringField = dynamic_cast<const TStringField *>(field);
        return QVariant(stringField ? stringField->fitToSize(text) : text);
    }
    default:
        return value;
    }
}

} // namespace

// Works in two ways: inside OnCalcFields it fills the record being calculated, silently passing
// over other fields; otherwise it changes the current row, which must be in edit or insert mode.
void TDataSet::Impl::setFieldValue(TField *field, const QVariant &value)
{
    const int index = field->Index();
    if (calcTarget) {
        // Inside the calculated-field event only calculated fields take values.
        if (field->Calculated() && index >= 0)
            calcTarget->values[index] = coerced(field, value);
        return;
    }
    q.CheckActive();
    if (q.m_state != dsEdit && q.m_state != dsInsert)
        raiseDataSetError(&q, datamsg::NotEditing);
    if (field->Calculated() || field->ReadOnly())
        raiseDataSetError(&q, datamsg::FieldReadOnly, {field->FieldName()});
    // Writes go to the current row even while readBuffer points reads at another one.
    Record *record = currentRecord();
    if (!record || index < 0)
        return;
    record->values[index] = coerced(field, value);
    // Post sends only the columns marked here, and m_modified makes CheckBrowseMode post instead
    // of cancel.
    changed[index] = true;
    q.m_modified = true;
    // Calculated fields are worked out from the new value before the links hear of the change.
    if (q.m_autoCalcFields)
        calculate(*record);
    notifyRecordChanged(field);
}

// ---- stored layout ----

bool TDataSet::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    // Only remembered here. Opening waits for Loaded, when the other stored properties and the
    // fields have been read as well.
    if (name == "Active")
        m_activeAtLoad = value.toBool();
    else if (name == "OnCalcFields")
        OnCalcFields = context.handler<TDataSetNotifyEvent>(value);
    else if (name == "AutoCalcFields")
        m_autoCalcFields = value.toBool();
    else
        return TComponent::SetStoredProperty(name, value, context);
    return true;
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    if (m_activeAtLoad)
        SetActive(true);
}

void TDataSet::InsertStoredChild(TComponent *child)
{
    // Stored fields join the dataset's field list, which also keeps SetActive from making default
    // ones.
    if (auto *field = dynamic_cast<TField *>(child))
        field->SetDataSet(this);
    else
        TComponent::InsertStoredChild(child);
}

TDBDataSet::TDBDataSet(TComponent *Owner) : TDataSet(Owner) {}

std::shared_ptr<engine::Connection> TDBDataSet::databaseConnection() const
{
    // Looked up by name on each call, so a changed session or database name counts from the next
    // call on.
    return engine::Session::named(m_sessionName).connection(m_databaseName);
}

bool TDBDataSet::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "DatabaseName")
        m_databaseName = value.toString();
    else if (name == "SessionName")
        m_sessionName = value.toString();
    else
        return TDataSet::SetStoredProperty(name, value, context);
    return true;
}

// Registration with the layout reader; it lives here so that any program using
// a dataset links it.
void RegisterDataClasses()
{
    RegisterComponentClass<TTable>("TTable");
    RegisterComponentClass<TQuery>("TQuery");
    RegisterComponentClass<TDataSource>("TDataSource");
    RegisterComponentClass<TIntegerField>("TIntegerField");
    RegisterComponentClass<TAutoIncField>("TAutoIncField");
    RegisterComponentClass<TStringField>("TStringField");
    RegisterComponentClass<TFloatField>("TFloatField");
}
