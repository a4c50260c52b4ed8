// The report's texts: labels, data texts and system data.
#include "platform/report/QRCtrls.h"

namespace {

TAlignment alignmentFrom(const LayoutValue &value, LayoutContext &context)
{
    if (value.text == "taLeftJustify")
        return taLeftJustify;
    if (value.text == "taRightJustify")
        return taRightJustify;
    if (value.text == "taCenter")
        return taCenter;
    context.raiseError(value, "unknown alignment '" + value.text + "'");
    return taLeftJustify;
}

} // namespace

String QRDateText(const QDate &date)
{
    return DateToStr(date);
}

String QRTimeText(const QTime &time)
{
    return TimeToStr(time);
}

String QRDateTimeText(const QDateTime &moment)
{
    String text = QRDateText(moment.date());
    if (moment.time() != QTime(0, 0))
        text += ' ' + QRTimeText(moment.time());
    return text;
}

TQRCustomLabel::TQRCustomLabel(TComponent *Owner) : TQRPrintable(Owner) {}

void TQRCustomLabel::setSizeValues(const std::vector<double> &values)
{
    // Texts store (height left top width).
    if (values.size() > 0)
        Size().Height = values[0];
    if (values.size() > 1)
        Size().Left = values[1];
    if (values.size() > 2)
        Size().Top = values[2];
    if (values.size() > 3)
        Size().Width = values[3];
}

bool TQRCustomLabel::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Alignment")
        m_alignment = alignmentFrom(value, context);
    else if (name == "AutoSize")
        m_autoSize = value.toBool();
    else if (name == "AutoStretch")
        m_autoStretch = value.toBool();
    else if (name == "WordWrap")
        m_wordWrap = value.toBool();
    else if (name == "AlignToBand")
        m_alignToBand = value.toBool();
    else if (name == "FontSize")
        m_fontSize = value.toInt();
    else
        return TQRPrintable::SetStoredProperty(name, value, context);
    return true;
}

TQRLabel::TQRLabel(TComponent *Owner) : TQRCustomLabel(Owner) {}

String TQRLabel::printText(const QRPrintContext & /*context*/) const
{
    return m_caption;
}

bool TQRLabel::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Caption") {
        m_caption = value.toString();
        return true;
    }
    return TQRCustomLabel::SetStoredProperty(name, value, context);
}

TQRDBText::TQRDBText(TComponent *Owner) : TQRCustomLabel(Owner) {}

void TQRDBText::SetDataSet(TDataSet *dataSet)
{
    ReplaceLinked(m_dataSet, dataSet);
}

void TQRDBText::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent == m_dataSet)
        m_dataSet = nullptr;
    TQRCustomLabel::Notification(AComponent, Operation);
}

String TQRDBText::printText(const QRPrintContext &context) const
{
    if (context.emptyRow || !m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return {};
    TField *field = m_dataSet->FindField(m_dataField);
    return field ? field->DisplayText() : String();
}

bool TQRDBText::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "DataSet") {
        context.bindReference(
            value, [this](TComponent *component) { SetDataSet(dynamic_cast<TDataSet *>(component)); });
        return true;
    }
    if (name == "DataField") {
        m_dataField = value.toString();
        return true;
    }
    return TQRCustomLabel::SetStoredProperty(name, value, context);
}

TQRSysData::TQRSysData(TComponent *Owner) : TQRCustomLabel(Owner) {}

String TQRSysData::printText(const QRPrintContext &context) const
{
    switch (m_data) {
    case qrsTime:
        return m_text + QRTimeText(context.now.time());
    case qrsDate:
        return m_text + QRDateText(context.now.date());
    case qrsDateTime:
        return m_text + QRDateTimeText(context.now);
    case qrsPageNumber:
        return m_text + QString::number(context.pageNumber);
    case qrsReportTitle:
        break;
    }
    return m_text;
}

bool TQRSysData::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Data") {
        static const std::pair<const char *, TQRSysDataType> kinds[] = {{"qrsTime", qrsTime},
                                                                        {"qrsDate", qrsDate},
                                                                        {"qrsDateTime", qrsDateTime},
                                                                        {"qrsPageNumber", qrsPageNumber},
                                                                        {"qrsReportTitle", qrsReportTitle}};
        for (const auto &[text, kind] : kinds)
            if (value.text == text) {
                m_data = kind;
                return true;
            }
        context.raiseError(value, "unknown system data '" + value.text + "'");
    }
    if (name == "Text") {
        m_text = value.toString();
        return true;
    }
    return TQRCustomLabel::SetStoredProperty(name, value, context);
}
