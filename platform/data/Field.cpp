// Fields: the column binding, the value of the dataset's active record buffer,
// and the stored properties shared by every field kind.
#include "DataMessages.h"
#include "DataSetImpl.h"
#include "platform/data/DB.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

TField::TField(TComponent *Owner) : TComponent(Owner) {}

TField::~TField()
{
    SetDataSet(nullptr);
}

void TField::SetFieldName(const String &name)
{
    m_fieldName = name;
}

void TField::SetFieldKind(TFieldKind kind)
{
    m_kind = kind;
}

void TField::SetCalculated(bool calculated)
{
    m_kind = calculated ? fkCalculated : fkData;
}

void TField::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Record buffers are laid out by field, so an open dataset closes. The field
    // leaves the list first: closing tells the controls, and a field being
    // destroyed must not be asked for its width or text any more.
    if (m_dataSet) {
        auto &list = m_dataSet->m_fields.m_fields;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (m_dataSet->Active()) {
            m_dataSet->Close();
        } else {
            // The links of a closed dataset still hold its fields by name: they
            // let go of this one now. Fields leave from their destructors, where
            // an error cannot be reported.
            try {
                m_dataSet->impl()->notifyLayoutChanged();
            } catch (const Exception &) {
            }
        }
    }
    m_dataSet = dataSet;
    if (m_dataSet) {
        if (m_dataSet->Active())
            m_dataSet->Close();
        m_dataSet->m_fields.m_fields.push_back(this);
    }
}

int TField::Index() const
{
    if (!m_dataSet)
        return -1;
    const auto &list = m_dataSet->m_fields.list();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

QVariant TField::Value() const
{
    if (!m_dataSet || !m_dataSet->impl())
        return {};
    return m_dataSet->impl()->fieldValue(this);
}

void TField::SetValue(const QVariant &value)
{
    if (!m_dataSet)
        raiseDataSetError(this, datamsg::FieldReadOnly, {m_fieldName});
    m_dataSet->impl()->setFieldValue(this, value);
}

bool TField::IsNull() const
{
    return !Value().isValid();
}

void TField::Clear()
{
    SetValue(QVariant());
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int value = v.toString().trimmed().toInt(&ok);
        return ok ? value : 0;
    }
    return int(v.toLongLong());
}

void TField::SetAsInteger(int value)
{
    SetValue(value);
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    return v.isValid() ? v.toDouble() : 0;
}

void TField::SetAsFloat(double value)
{
    SetValue(value);
}

String TField::AsString() const
{
    return DisplayText();
}

void TField::SetAsString(const String &value)
{
    SetText(value);
}

void TField::SetText(const String &text)
{
    if (text.isEmpty())
        Clear();
    else
        SetValue(text);
}

bool TField::CanModify() const
{
    return !m_readOnly && m_kind != fkCalculated && m_dataSet && m_dataSet->Active() &&
           m_dataSet->CanModify();
}

void TField::raiseConversion(const String &text, const char *kind) const
{
    throw EConvertError(Format(QString::fromUtf8(kind), {text, m_fieldName}));
}

bool TField::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "FieldName")
        SetFieldName(value.toString());
    else if (name == "Size")
        SetSize(value.toInt());
    else if (name == "FieldKind")
        SetFieldKind(value.toString() == "fkCalculated" ? fkCalculated : fkData);
    else if (name == "Calculated")
        SetCalculated(value.toBool());
    else if (name == "Origin")
        SetOrigin(value.toString());
    else if (name == "ReadOnly")
        SetReadOnly(value.toBool());
    else
        return TComponent::SetStoredProperty(name, value, context);
    return true;
}

// ---- string fields ----

TStringField::TStringField(TComponent *Owner) : TField(Owner) {}

String TStringField::DisplayText() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double)
        return FloatToStr(v.toDouble());
    return v.toString();
}

void TStringField::SetAsString(const String &value)
{
    if (value.isEmpty())
        Clear();
    else
        SetValue(fitToSize(value));
}

String TStringField::fitToSize(const String &text) const
{
    // A text no longer in UTF-16 units than the size has no more characters either.
    if (Size() <= 0 || text.size() <= Size())
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    for (int count = 0; count < Size(); ++count) {
        const qsizetype next = characters.toNextBoundary();
        if (next < 0)
            return text;
        end = int(next);
    }
    return text.left(end);
}

bool TStringField::IsValidChar(Char c) const
{
    // A character outside the Basic Multilingual Plane comes as two surrogates.
    return c.isPrint() || c == QChar(' ') || c.isSurrogate();
}

// ---- the fields of a dataset ----

TField *TFields::FindField(const String &name) const
{
    for (TField *field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}
