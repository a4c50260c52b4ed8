// Data-aware grid: shows the rows of its data source's dataset in columns and
// edits them in place.
//
// The grid is a cursor view, never a model with one entry per row: its data link
// asks the dataset for as many record buffers as rows fit on screen, and painting
// walks those buffers only. The vertical scroll bar is driven by the dataset's
// approximate position, so a table of a million rows costs what a screenful costs.
#pragma once

#include "platform/data/DB.h"
#include "platform/forms/Controls.h"

#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPainter;
class QAbstractScrollArea;
class TDBGrid;
class TDBGridColumns;

enum TDBGridOption {
    dgEditing = 1 << 0,
    dgAlwaysShowEditor = 1 << 1,
    dgTitles = 1 << 2,
    dgIndicator = 1 << 3,
    dgColumnResize = 1 << 4,
    dgColLines = 1 << 5,
    dgRowLines = 1 << 6,
    dgTabs = 1 << 7,
    dgRowSelect = 1 << 8,
    dgAlwaysShowSelection = 1 << 9,
    dgConfirmDelete = 1 << 10,
    dgCancelOnExit = 1 << 11,
    dgMultiSelect = 1 << 12,
};
using TDBGridOptions = int;
constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize |
                                                dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                                                dgCancelOnExit;

// One column of a grid, bound by field name to the field of that name in
// whichever dataset the grid's data source holds.
class TColumn {
  public:
    explicit TColumn(TDBGridColumns *collection);

    String FieldName() const { return m_fieldName; }
    void SetFieldName(const String &name);
    TField *Field() const { return m_field; } // nullptr when the dataset has no such field
    int Index() const;
    TDBGridColumns *Collection() const { return m_collection; }
    TDBGrid *Grid() const;

    // The title: the stored caption, else the field's display name, else FieldName.
    String Title() const;
    void SetTitleCaption(const String &caption);
    // The stored width, else the default that the field's display width gives.
    int Width() const;
    void SetWidth(int pixels);
    bool WidthStored() const { return m_width >= 0; }
    int DefaultWidth() const;
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Whether typing into this column may change its field.
    bool CanModify() const;

    // ---- platform internals ----
    void bindField(TDataSet *dataSet);

  private:
    friend class TDBGridColumns;
    TDBGridColumns *m_collection;
    String m_fieldName;
    String m_titleCaption;
    TField *m_field = nullptr;
    int m_width = -1;
    bool m_visible = true;
    bool m_readOnly = false;
};

enum TDBGridColumnsState { csDefault, csCustomized };

// The grid's columns: persistent ones (stored in the layout, csCustomized) or, when
// none are stored, one per field of the dataset (csDefault), made anew whenever the
// data source's dataset or its fields change.
class TDBGridColumns {
  public:
    explicit TDBGridColumns(TDBGrid *grid);
    ~TDBGridColumns();

    int Count() const { return int(m_columns.size()); }
    TColumn *Items(int index) const { return m_columns.at(index).get(); }
    TColumn *operator[](int index) const { return Items(index); }
    TColumn *Add(); // makes the columns persistent
    void Clear();
    TDBGridColumnsState State() const { return m_state; }
    // Back to default columns made from the fields.
    void RebuildColumns();
    TDBGrid *Grid() const { return m_grid; }

    // ---- platform internals ----
    void setState(TDBGridColumnsState state) { m_state = state; }
    void rebind(TDataSet *dataSet); // default: columns from the fields; persistent: rebind by name
    int indexOf(const TColumn *column) const;
    void changed();

  private:
    TDBGrid *m_grid;
    std::vector<std::unique_ptr<TColumn>> m_columns;
    TDBGridColumnsState m_state = csDefault;
};

using TDBGridClickEvent = std::function<void(TColumn *Column)>;

class TDBGrid : public TWinControl {
  public:
    explicit TDBGrid(TComponent *Owner);
    ~TDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    TFont &TitleFont() { return m_titleFont; }
    void TitleFontChanged();
    void FontChanged() override;
    TDBGridColumns *Columns() const { return m_columns.get(); }

    // The current column (an index into Columns) and its field. Changing the
    // column writes the in-place editor's text first.
    int SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int index);
    TField *SelectedField() const;
    // The in-place editor over the current cell.
    bool EditorMode() const;
    void SetEditorMode(bool on);
    // Rows that fit on screen: the data link's BufferCount.
    int VisibleRowCount() const;

    // Runs when the left button is released over a data cell (not the title row nor
    // the indicator column) unless that click opened the in-place editor.
    TDBGridClickEvent OnCellClick;

    // Writes the in-place editor's text into its field when the focus leaves; an
    // untouched new row is dropped instead when dgCancelOnExit is set.
    void DoExit() override;

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void Loaded() override;

    // ---- platform internals (painting, tests) ----
    class View;
    class Link;
    class InplaceEditor;
    QAbstractScrollArea *view() const;
    QWidget *viewport() const;
    QLineEdit *inplaceEditor() const;
    TDataLink *dataLink() const;
    // Rectangle, in viewport coordinates, of the cell of column `column` (-1: the
    // indicator) and screen row `row` (-1: the title row).
    QRect cellRect(int column, int row) const;
    int rowHeight() const;
    int titleHeight() const;
    int indicatorWidth() const;
    // Screen rows whose record buffer the last paint read.
    int paintedRowCount() const { return m_paintedRows; }
    void columnsChanged();
    void layoutChanged(); // after a geometry, font or option change

  private:
    friend class View;
    friend class Link;
    friend class InplaceEditor;
    // Key and mouse handling, always inside the application's error handling.
    bool handleKey(int key, int modifiers, const String &text);
    bool editorKey(int key, int modifiers, const String &text);
    void handleMousePress(const QPoint &pos, int button);
    void handleMouseRelease(const QPoint &pos, int button);
    void moveRows(int distance);
    bool stepDown();
    void moveColumn(int delta, bool wrap);
    bool canEditGrid() const;
    bool rowUntouched() const;
    void appendRow();
    void deleteRow();
    void typeCharacter(const String &text);
    void scrollToColumn(int column);
    void updateScrollBars();
    void scrollBarAction(int action);
    int columnAt(int x) const;
    int resizeBorderAt(const QPoint &pos) const;
    int rowAt(int y) const;
    int columnLeft(int column) const;
    int viewportWidth() const;
    void paint(QPainter &painter, const QRect &area);

    std::unique_ptr<Link> m_link;
    std::unique_ptr<TDBGridColumns> m_columns;
    View *m_view;
    std::unique_ptr<InplaceEditor> m_editor;
    TFont m_titleFont;
    TDBGridOptions m_options = DefaultDBGridOptions;
    int m_selectedIndex = 0;
    int m_horizontalOffset = 0;
    int m_paintedRows = 0;
    int m_resizingColumn = -1; // column whose right border is being dragged
    int m_resizeStartX = 0;
    int m_resizeStartWidth = 0;
    bool m_readOnly = false;
    bool m_destroying = false; // notifications of the link are ignored from here on
};
