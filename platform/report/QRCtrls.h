// The texts of a report: fixed labels, data texts that print a field of the
// report's current row, and system data (the date and time a page is made).
// Each prints on one line in an opaque box as wide as its text.
#pragma once

#include "platform/report/QuickRpt.h"

#include <QDateTime>

// What a text may need while it prints.
struct QRPrintContext {
    QDateTime now; // the moment the band prints
    int pageNumber = 0;
    bool emptyRow = false; // the detail band of an empty dataset
};

class TQRCustomLabel : public TQRPrintable {
  public:
    explicit TQRCustomLabel(TComponent *Owner);
    TAlignment Alignment() const { return m_alignment; }
    bool AutoSize() const { return m_autoSize; }
    // Points; 0 takes the font's own size.
    int FontSize() const { return m_fontSize; }
    // The text the box shows for this printing.
    virtual String printText(const QRPrintContext &context) const = 0;

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  protected:
    void setSizeValues(const std::vector<double> &values) override;

  private:
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    bool m_autoStretch = false;
    bool m_wordWrap = true;
    bool m_alignToBand = false;
    int m_fontSize = 0;
};

class TQRLabel : public TQRCustomLabel {
  public:
    explicit TQRLabel(TComponent *Owner);
    String Caption() const { return m_caption; }
    void SetCaption(const String &caption) { m_caption = caption; }
    String printText(const QRPrintContext &context) const override;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  private:
    String m_caption;
};

class TQRDBText : public TQRCustomLabel {
  public:
    explicit TQRDBText(TComponent *Owner);
    // The dataset may live in another window or data module: when it goes, the
    // text's DataSet reads nullptr.
    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    String DataField() const { return m_dataField; }
    void SetDataField(const String &field) { m_dataField = field; }
    // The field's display text for the current row; empty for an empty value, an
    // empty dataset or a closed one.
    String printText(const QRPrintContext &context) const override;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

  private:
    TDataSet *m_dataSet = nullptr;
    String m_dataField;
};

enum TQRSysDataType { qrsTime, qrsDate, qrsDateTime, qrsPageNumber, qrsReportTitle };

class TQRSysData : public TQRCustomLabel {
  public:
    explicit TQRSysData(TComponent *Owner);
    TQRSysDataType Data() const { return m_data; }
    void SetData(TQRSysDataType data) { m_data = data; }
    String Text() const { return m_text; } // printed in front of the value
    void SetText(const String &text) { m_text = text; }
    String printText(const QRPrintContext &context) const override;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  private:
    TQRSysDataType m_data = qrsTime;
    String m_text;
};

// Date and time as the report prints them: the user's short date, then, unless
// the time is exactly midnight, a blank and the long time (DateToStr, TimeToStr).
String QRDateTimeText(const QDateTime &moment);
String QRDateText(const QDate &date);
String QRTimeText(const QTime &time);
