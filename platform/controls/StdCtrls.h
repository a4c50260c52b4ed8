// Standard controls: label, edit, button, check box, panel, memo.
// RegisterControlsClasses() registers them (and the timer and menus) for the layout reader.
#pragma once

#include "platform/forms/Controls.h"

class QLineEdit;
class QLabel;
class QPushButton;
class QCheckBox;
class QFrame;
class QPlainTextEdit;
class StdEditWidget;
class StdMemoWidget;

void RegisterControlsClasses();

// Opaque label that sizes itself to its text (AutoSize) and fills its rectangle
// with its colour before drawing the text.
class TLabel : public TControl {
  public:
    explicit TLabel(TComponent *Owner);
    String Caption() const;
    void SetCaption(const String &caption); // an equal text changes nothing
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    void FontChanged() override;
    void SetColor(TColor color) override;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void Loaded() override;

  private:
    void adjustSize();
    QLabel *m_label;
    bool m_autoSize = true;
    bool m_transparent = false;
    bool m_wordWrap = false;
};

// One-line edit. OnKeyPress runs for every typed character (Enter is code 13)
// before the edit's own handling; a handler may set Key to 0 to consume it.
class TCustomEdit : public TWinControl {
  public:
    explicit TCustomEdit(TComponent *Owner);
    String Text() const;
    virtual void SetText(const String &text);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    int MaxLength() const;
    void SetMaxLength(int value);
    void SelectAll();
    int SelStart() const;
    int SelLength() const;
    bool Modified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }

    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnChange;

    QLineEdit *lineEdit() const { return m_edit; }
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  protected:
    // Hooks for derived edits (the data-aware edit): acceptKey sees each typed
    // character after OnKeyPress has run and before the line edit does; return false
    // to drop it. textEdited runs when the user has changed the text.
    virtual bool acceptKey(Char &key);
    virtual void textEdited();
    void enteredFromCode() override;

  private:
    friend class StdEditWidget;
    bool handleTypedKey(Char &key);
    QLineEdit *m_edit;
    bool m_autoSelect = true;
    bool m_modified = false;
};

class TEdit : public TCustomEdit {
  public:
    explicit TEdit(TComponent *Owner);
};

class TButton : public TWinControl {
  public:
    explicit TButton(TComponent *Owner);
    String Caption() const;
    void SetCaption(const String &caption);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    bool Default() const { return m_default; }
    bool Cancel() const { return m_cancel; }
    // What a mouse click does, also on a hidden button: the window's modal result
    // becomes the button's own (when not mrNone), then OnClick. Errors propagate.
    void Click();
    TNotifyEvent OnClick;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  private:
    QPushButton *m_button;
    int m_modalResult = 0;
    bool m_default = false;
    bool m_cancel = false;
};

class TCheckBox : public TWinControl {
  public:
    explicit TCheckBox(TComponent *Owner);
    String Caption() const;
    void SetCaption(const String &caption);
    bool Checked() const;
    void SetChecked(bool checked);
    TNotifyEvent OnClick;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  private:
    QCheckBox *m_box;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
  public:
    explicit TPanel(TComponent *Owner);
    String Caption() const { return m_caption; }
    void SetCaption(const String &caption);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut bevel);
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    QRect alignRect() const override;

  private:
    void updateFrame();
    QFrame *m_frame;
    String m_caption;
    TBevelCut m_bevelOuter = bvRaised;
    TBevelCut m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Multi-line editable text. Lines holds the text; edits by the user go into it.
class TMemo : public TWinControl {
  public:
    explicit TMemo(TComponent *Owner);
    TStrings *Lines(); // kept in step with the text the user edits
    String Text() const;
    void SetText(const String &text);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool value) { m_wantReturns = value; }
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool value);
    QPlainTextEdit *textEdit() const { return m_text; }
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void Loaded() override;

  private:
    friend class StdMemoWidget;
    void updateWrapping();
    QPlainTextEdit *m_text;
    TStrings m_lines;
    bool m_syncing = false; // Lines and the widget's text are being brought in step
    TScrollStyle m_scrollBars = ssNone;
    bool m_wordWrap = true;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
};
