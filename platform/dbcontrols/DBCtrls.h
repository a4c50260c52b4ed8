// Data-aware edit and record navigator.
//
// Both follow their data source through a data link: the edit shows one field of
// the current row and writes what was typed into it back; the navigator's buttons
// act on the dataset the source holds at the moment of the press.
#pragma once

#include "platform/controls/StdCtrls.h"
#include "platform/data/DB.h"
#include "platform/forms/Controls.h"

#include <functional>
#include <memory>

class TDataSource;

// The navigator's buttons, left to right.
enum TNavigateBtn {
    nbFirst = 0,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
constexpr int NavigateButtonCount = 10;

// Set of buttons as bits (1 << TNavigateBtn).
using TButtonSet = int;
constexpr TButtonSet AllNavigateButtons = (1 << NavigateButtonCount) - 1;

using ENavClick = std::function<void(TObject *Sender, TNavigateBtn Button)>;

// One-line edit bound to a field of its data source's current row.
//
// Invariant: unless the user has changed the text since the last load, the edit
// shows the field's Text of the current row (empty while there is no field).
class TDBEdit : public TCustomEdit {
  public:
    explicit TDBEdit(TComponent *Owner);
    ~TDBEdit() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    String DataField() const;
    void SetDataField(const String &name);
    TField *Field() const; // the bound field of the source's open dataset, or nullptr

    // Writes the typed text into the field when the focus leaves; a conversion
    // error propagates (the focus then stays) with the text selected.
    void DoExit() override;

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

    // ---- platform internals ----
    // The text differs from the field's value because the user changed it.
    bool textModified() const { return m_textModified; }

  protected:
    bool acceptKey(Char &key) override;
    void textEdited() override;

  private:
    class KeyFilter;
    void loadFromField();
    void updateReadOnly();
    void writeToField();
    bool canModify() const; // a field that may change, through a link that may change it
    bool beginEdit();       // puts the row into editing; false when that is refused

    std::unique_ptr<TFieldDataLink> m_link;
    bool m_textModified = false;
    bool m_loading = false;
};

// Ten buttons that move through, insert, delete, edit, post, cancel and refresh
// the rows of the data source's dataset.
class TDBNavigator : public TWinControl {
  public:
    explicit TDBNavigator(TComponent *Owner);
    ~TDBNavigator() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    TButtonSet VisibleButtons() const { return m_visibleButtons; }
    void SetVisibleButtons(TButtonSet buttons);
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool confirm) { m_confirmDelete = confirm; }

    // What a press does, also on a disabled button: the button's action when the
    // source holds an open dataset, then OnClick. An error in the action
    // propagates and OnClick does not run.
    void BtnClick(TNavigateBtn Button);
    ENavClick OnClick;

    // Whether the button can be pressed with the mouse now.
    bool ButtonEnabled(TNavigateBtn Button) const;

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

    // ---- platform internals ----
    class Buttons;
    QWidget *buttonWidget(TNavigateBtn Button) const;
    void updateButtons(); // enabled states from the dataset

  private:
    class Link;
    std::unique_ptr<Link> m_link;
    Buttons *m_buttons;
    TButtonSet m_visibleButtons = AllNavigateButtons;
    bool m_flat = false;
    bool m_confirmDelete = true;
    bool m_destroying = false;
};

void RegisterDBControlsClasses();
