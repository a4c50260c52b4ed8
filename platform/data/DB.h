// The database layer: datasets, their fields, data sources and data links.
//
// A dataset is a cursor over rows of the engine, never a copy of the table: it
// keeps a bounded window of record buffers around the current row, sized to what
// its data links (grids, edits, navigators) show, and reads further rows in pages
// as the cursor moves. Opening, moving and editing cost by what is read, not by
// the number of rows in the table.
//
// Invariants kept here:
//  - Closing a dataset never posts: a row being edited or inserted is dropped.
//  - Settling the current row (CheckBrowseMode) lives in one place: data links
//    write their typed text (UpdateData), then the row is posted when anything in
//    it changed, else cancelled.
//  - Calculated fields are computed for every row read into a buffer, on Edit, and
//    each time a stored field of the row being edited or inserted gets a value.
//  - Errors are EDatabaseError "<dataset name>: <text>" from this layer and
//    EDBEngineError with the engine's message from below.
#pragma once

#include "platform/components/Component.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataSet;
class TDataSource;
class TDataLink;
class DataCursor;
namespace engine {
class Connection;
}

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TFieldType { ftUnknown, ftString, ftInteger, ftFloat, ftAutoInc };
enum TFieldKind { fkData, fkCalculated };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;

// A row's identity rather than its place. Settling a row may move rows about (a
// posted new row takes its place at the end of the table, a dropped one shifts
// the rows after it up), but a bookmark still names the same row. Empty for a
// row that is not stored yet.
using TBookmark = std::optional<qint64>;

// A field of a dataset. Persistent fields are components stored in the window's
// layout and bound to their column by FieldName when the dataset opens; a dataset
// without persistent fields makes one field per column at open.
class TField : public TComponent {
  public:
    explicit TField(TComponent *Owner);
    ~TField() override;

    String FieldName() const { return m_fieldName; }
    void SetFieldName(const String &name);
    TFieldKind FieldKind() const { return m_kind; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return m_kind == fkCalculated; }
    void SetCalculated(bool calculated);
    String Origin() const { return m_origin; }
    void SetOrigin(const String &origin) { m_origin = origin; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    virtual TFieldType DataType() const = 0;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    int Index() const; // position among the dataset's fields

    // The display name (grid titles, messages): the field name, no label is kept.
    String DisplayName() const { return m_fieldName; }
    // Width in characters a grid column gives this field by default.
    virtual int DisplayWidth() const = 0;
    virtual TAlignment Alignment() const = 0;

    // Values of the dataset's active record buffer.
    bool IsNull() const;
    void Clear(); // makes the value empty
    virtual int AsInteger() const;
    virtual void SetAsInteger(int value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double value);
    virtual String AsString() const;
    virtual void SetAsString(const String &value);
    // The text a control shows and edits; SetText converts with the field's
    // message ("'%s' is not a valid integer value for field '%s'"); empty text
    // makes the field empty; the value is unchanged when conversion fails.
    virtual String Text() const { return DisplayText(); }
    virtual void SetText(const String &text);
    virtual String DisplayText() const = 0;
    // Whether a control may type this character into the field at all.
    virtual bool IsValidChar(Char c) const = 0;

    // Writing is allowed: the dataset can be modified and the field is not calculated.
    bool CanModify() const;
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Raw value (invalid QVariant = empty) of the active record.
    QVariant Value() const;
    void SetValue(const QVariant &value);

  protected:
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    [[noreturn]] void raiseConversion(const String &text, const char *kind) const;

  private:
    String m_fieldName;
    String m_origin;
    TFieldKind m_kind = fkData;
    int m_size = 0;
    bool m_readOnly = false;
    TDataSet *m_dataSet = nullptr;
    friend class TDataSet;
};

class TIntegerField : public TField {
  public:
    explicit TIntegerField(TComponent *Owner);
    TFieldType DataType() const override { return ftInteger; }
    int DisplayWidth() const override { return 10; }
    TAlignment Alignment() const override { return taRightJustify; }
    String DisplayText() const override;
    void SetText(const String &text) override;
    bool IsValidChar(Char c) const override; // digits, + and -
};

class TAutoIncField : public TIntegerField {
  public:
    explicit TAutoIncField(TComponent *Owner);
    TFieldType DataType() const override { return ftAutoInc; }
};

class TFloatField : public TField {
  public:
    explicit TFloatField(TComponent *Owner);
    TFieldType DataType() const override { return ftFloat; }
    int DisplayWidth() const override { return 10; }
    TAlignment Alignment() const override { return taRightJustify; }
    String DisplayText() const override; // FloatToStr
    void SetText(const String &text) override;
    bool IsValidChar(Char c) const override; // digits, + -, E e, the decimal separator
};

class TStringField : public TField {
  public:
    explicit TStringField(TComponent *Owner);
    TFieldType DataType() const override { return ftString; }
    int DisplayWidth() const override { return Size() > 0 ? Size() : 20; }
    TAlignment Alignment() const override { return taLeftJustify; }
    String DisplayText() const override;
    void SetAsString(const String &value) override; // keeps the first Size() characters
    // The first Size() characters of `text` as a reader counts them: a character
    // outside the Basic Multilingual Plane or a letter with its combining marks is
    // one character and is never split.
    String fitToSize(const String &text) const;
    bool IsValidChar(Char c) const override; // any printable character
};

// The dataset's fields in their order.
class TFields {
  public:
    int Count() const { return int(m_fields.size()); }
    TField *operator[](int index) const { return m_fields.at(index); }
    TField *FindField(const String &name) const; // case-insensitive, nullptr if absent
    const std::vector<TField *> &list() const { return m_fields; }

  private:
    friend class TDataSet;
    friend class TField;
    std::vector<TField *> m_fields;
};

class TDataSet : public TComponent {
  public:
    explicit TDataSet(TComponent *Owner);
    ~TDataSet() override;

    bool Active() const;
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return m_state; }

    // Beginning and end flags: after Open and First the dataset stands at its
    // beginning only, after Last at its end only, an empty dataset at both; any
    // other move clears both, and a move that finds no further row in its
    // direction sets the flag of that side.
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    virtual bool CanModify() const;
    bool Modified() const { return m_modified; }

    // Every move settles the current row first (CheckBrowseMode).
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // returns the distance actually moved
    // The bookmark of the row the fields read (the current row, unless a data link
    // has made another of its rows active for painting).
    TBookmark GetBookmark() const;
    // Settles the current row, then makes the bookmarked row current, wherever the
    // settling has moved it; "Record not found" when it is gone.
    void GotoBookmark(const TBookmark &bookmark);

    void Insert();  // settle, then a new empty row before the current one
    void Append();  // settle, then a new empty row after the last one
    void Edit();    // nothing while editing or inserting; on an empty dataset, Insert
    void Post();    // writes the row; on failure the row stays in editing with its values
    void Cancel();  // drops the row's changes; nothing unless editing or inserting
    void Delete();  // a row being inserted is only dropped
    void Refresh(); // settle, then read the rows again, the current row staying current
    // Settling: links write their typed text, then Post if modified, else Cancel.
    void CheckBrowseMode();
    // Tells every data link to write its control's pending text into the row.
    void UpdateRecord();

    TFields &Fields() { return m_fields; }
    TField *FieldByName(const String &name) const; // EDatabaseError "Field '%s' not found"
    TField *FindField(const String &name) const;
    int FieldCount() const { return m_fields.Count(); }

    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool value) { m_autoCalcFields = value; }
    TDataSetNotifyEvent OnCalcFields;

    // Scroll-bar support without counting the table: an estimate in 0..1 of where
    // the current row stands in the dataset's order, and a jump to such a place.
    double ApproxPosition() const;
    void MoveToApproxPosition(double fraction);
    // Number of rows when the cursor knows it cheaply, else -1.
    int KnownRecordCount() const;

    // Raises "<Name>: Cannot perform this operation on a closed dataset".
    void CheckActive() const;

    // ---- platform internals (data links, fields, derived datasets) ----
    class Impl;
    Impl *impl() const { return m_impl.get(); }
    void addDataSource(TDataSource *source);
    void removeDataSource(TDataSource *source);
    // Makes buffer `index` of the window the one fields read (painting of grid rows).
    int activeBuffer() const;
    void setActiveBuffer(int index);
    // GotoBookmark for a control that names a row of its link's window: when the
    // row has to be read anew, it is put at `linkRow` of that link's window.
    void gotoBookmark(const TBookmark &bookmark, const TDataLink *link, int linkRow);

  protected:
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void Loaded() override;
    // A data source that goes leaves the dataset's list.
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Fields stored inside the dataset's object in the layout join it in order.
    void InsertStoredChild(TComponent *child) override;
    // The cursor the dataset reads through, made when it opens; raises when the
    // rows cannot be reached. The dataset binds its fields to the cursor's columns.
    virtual std::unique_ptr<DataCursor> openCursor();
    // Called after the dataset has closed.
    virtual void afterClose() {}

    std::unique_ptr<Impl> m_impl;
    TFields m_fields;
    TDataSetState m_state = dsInactive;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_autoCalcFields = true;
    bool m_activeAtLoad = false; // stored Active, applied in Loaded()

    friend class TField;
    friend class TDataLink;
};

// Datasets that reach the engine through an alias in a session.
class TDBDataSet : public TDataSet {
  public:
    explicit TDBDataSet(TComponent *Owner);
    String DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const String &alias) { m_databaseName = alias; }
    String SessionName() const { return m_sessionName; }
    void SetSessionName(const String &session) { m_sessionName = session; }

  protected:
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    // The connection of DatabaseName in the dataset's session, opened on first use.
    std::shared_ptr<engine::Connection> databaseConnection() const;
    String m_databaseName;
    String m_sessionName = "Default";
};

class TTable : public TDBDataSet {
  public:
    explicit TTable(TComponent *Owner);
    String TableName() const { return m_tableName; }
    void SetTableName(const String &name) { m_tableName = name; }
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool exclusive) { m_exclusive = exclusive; }
    String IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const String &names) { m_indexFieldNames = names; }

  protected:
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    std::unique_ptr<DataCursor> openCursor() override;

  private:
    String m_tableName;
    String m_indexFieldNames;
    bool m_exclusive = false;
};

// A named parameter of a query (":Name" in the statement text).
class TParam {
  public:
    String Name() const { return m_name; }
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant &value) { m_value = value; }
    String AsString() const { return m_value.toString(); }
    void SetAsString(const String &value) { m_value = value; }
    void SetAsInteger(int value) { m_value = value; }

  private:
    friend class TParams;
    String m_name;
    QVariant m_value;
};

class TParams {
  public:
    int Count() const { return int(m_params.size()); }
    TParam *operator[](int index) const { return m_params.at(index).get(); }
    TParam *FindParam(const String &name) const;
    // Rebuilt from the statement text; values of parameters that keep their name stay.
    void parseFrom(const String &sql);

  private:
    std::vector<std::unique_ptr<TParam>> m_params;
};

class TQuery : public TDBDataSet {
  public:
    explicit TQuery(TComponent *Owner);
    ~TQuery() override;

    // Any change of the lines closes the query and discards its prepared statement.
    TStrings *SQL() { return &m_sql; }
    TParams *Params() { return &m_params; }
    TParam *ParamByName(const String &name); // "<Name>: Parameter '%s' not found"
    // Requires the query closed; prepares and runs the statement once without
    // opening a result. A rejected statement raises the engine's error. A
    // selecting statement is kept on its first row for the next Open to take
    // over while the text, the parameter values and RequestLive stay the same.
    void ExecSQL();

    bool RequestLive() const { return m_requestLive; }
    void SetRequestLive(bool live) { m_requestLive = live; }
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered) { m_filtered = filtered; }
    bool AutoRefresh() const { return m_autoRefresh; }
    void SetAutoRefresh(bool value) { m_autoRefresh = value; }

  protected:
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    std::unique_ptr<DataCursor> openCursor() override;

  private:
    struct RanStatement;
    void sqlChanged();
    TStrings m_sql;
    TParams m_params;
    std::unique_ptr<RanStatement> m_ran;
    bool m_requestLive = false;
    bool m_filtered = false;
    bool m_autoRefresh = false;
};

// Connects controls to a dataset. Its DataSet can be switched at run time; the
// switch neither posts, cancels, opens nor closes either dataset, and every data
// link on the source follows at once.
class TDataSource : public TComponent {
  public:
    explicit TDataSource(TComponent *Owner);
    ~TDataSource() override;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool value) { m_autoEdit = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    TDataSetState State() const;

    // ---- platform internals ----
    void addLink(TDataLink *link);
    void removeLink(TDataLink *link);
    const std::vector<TDataLink *> &links() const { return m_links; }

  protected:
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    // The dataset that goes (it may live in another window or data module) is
    // let go of, and every link follows as on a switch to no dataset.
    void Notification(TComponent *AComponent, TOperation Operation) override;

  private:
    void tellLinksActiveChanged();
    TDataSet *m_dataSet = nullptr;
    std::vector<TDataLink *> m_links;
    bool m_autoEdit = true;
    bool m_enabled = true;
};

// What a data-aware control sees of its data source. A link asks for a window of
// BufferCount rows (a grid: the rows on screen; an edit: 1); the dataset keeps
// the current row inside every link's window and reads only those rows.
class TDataLink {
  public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const; // the source's dataset, or nullptr
    bool Active() const;       // the dataset is open

    int BufferCount() const { return m_bufferCount; }
    void SetBufferCount(int count);
    // Rows in this link's window (<= BufferCount) and the current row's index in it.
    int RecordCount() const;
    int ActiveRecord() const;
    // Makes row `index` of this window the one the fields read, for painting;
    // the caller puts the old value back when it is done.
    void SetActiveRecord(int index);

    bool Editing() const; // dataset in dsEdit or dsInsert
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Puts the dataset into editing when the source allows automatic editing;
    // returns whether it is editing now.
    bool Edit();
    // Writes the control's pending text (calls UpdateData).
    void UpdateRecord();
    int MoveBy(int distance);

    // ---- notifications from the dataset and the data source ----
    virtual void ActiveChanged() {}  // opened, closed, or the source switched
    virtual void DataSetChanged() {} // rows re-read: open, refresh, post, insert, delete, cancel
    virtual void DataSetScrolled(int /*distance*/) {} // the current row moved
    virtual void RecordChanged(TField * /*field*/) {} // a value of the current row changed (nullptr: several)
    virtual void EditingChanged() {}                  // entered or left dsEdit/dsInsert
    virtual void UpdateData() {}                      // write the control's typed text into its field
    virtual void LayoutChanged() {}                   // fields added or removed

    // ---- platform internals ----
    int firstRecord() const { return m_firstRecord; }
    void setFirstRecord(int value) { m_firstRecord = value; }

  private:
    // The component that holds the link's free-notification on its data source,
    // since a link is a part of its control rather than a component of its own.
    class SourceWatch;
    friend class SourceWatch;
    void sourceGone();
    std::unique_ptr<SourceWatch> m_sourceWatch;
    TDataSource *m_dataSource = nullptr;
    int m_bufferCount = 1;
    int m_firstRecord = 0; // index of this link's first row in the dataset's window
    bool m_readOnly = false;
};

// A data link bound to one field by name, rebound whenever the dataset changes.
class TFieldDataLink : public TDataLink {
  public:
    String FieldName() const { return m_fieldName; }
    void SetFieldName(const String &name);
    TField *Field() const { return m_field; }

    std::function<void()> OnDataChange; // show the field's value anew
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData; // write the control's text into the field
    std::function<void()> OnActiveChange;

    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField *field) override;
    void EditingChanged() override;
    void UpdateData() override;
    void LayoutChanged() override;

  private:
    void rebind();
    String m_fieldName;
    TField *m_field = nullptr;
};

// Registers the data layer's classes with the stored-layout reader.
void RegisterDataClasses();
