// Visual controls: the common base of everything that has a place on a window.
// Each control wraps one Qt widget; positions are pixels of the stored layout.
#pragma once

#include "platform/components/Component.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QWidget;
class TWinControl;
class TForm;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TCursor { crDefault, crHandPoint };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// Colours as 0x00BBGGRR like the stored layouts give them; the system colours
// (clBtnFace, clWindow, clWindowText) are mapped to the palette.
using TColor = qint64;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clNavy = 0x800000, clGreen = 0x008000,
                 clCream = 0xF0FBFF, clBtnFace = -16777201, clWindowText = -16777208, clWindow = -16777211;
QColor ColorToQColor(TColor color);                        // declared here, defined in forms
TColor ColorFromIdentifier(const QString &name, bool *ok); // "clNavy" -> clNavy

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as the layouts give it: "MS Sans Serif" is replaced by a comparable
// sans-serif and "Arial" by Liberation Sans; a negative height is pixels.
struct TFont {
    QString Name = "MS Sans Serif";
    int Height = -11;
    int Style = 0; // TFontStyle bits
    TColor Color = clWindowText;
    QFont toQFont() const;
    // Handles Font.Name, Font.Height, Font.Size, Font.Style, Font.Color, Font.Charset.
    bool setStoredProperty(const QString &subName, const LayoutValue &value, LayoutContext &context);
};

class TControl : public TComponent {
  public:
    explicit TControl(TComponent *Owner);
    ~TControl() override;

    int Left() const;
    void SetLeft(int value);
    int Top() const;
    void SetTop(int value);
    int Width() const;
    void SetWidth(int value);
    int Height() const;
    void SetHeight(int value);
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    TWinControl *Parent() const { return m_parent; }
    virtual void SetParent(TWinControl *parent);
    TForm *ParentForm() const; // the window the control stands on
    TFont &Font() { return m_font; }
    virtual void FontChanged();
    TColor Color() const { return m_color; }
    virtual void SetColor(TColor color);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);

    QWidget *widget() const { return m_widget; }
    // The control that wraps `widget` or the nearest widget above it (platform internals).
    static TControl *controlFor(const QWidget *widget);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool value);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  protected:
    // Subclasses create their widget in the constructor and hand it over here.
    void setWidget(QWidget *widget);
    // Places the widget at the control's bounds; windows override it for their frame.
    virtual void boundsChanged();
    // Records bounds the widget already has (a window resized by the user).
    void noteBounds(int left, int top, int width, int height);
    void setVisibleFlag(bool visible) { m_visible = visible; }
    void applyFont();
    void applyColor();

  private:
    friend class TWinControl;
    QPointer<QWidget> m_widget;
    TWinControl *m_parent = nullptr;
    TFont m_font;
    TColor m_color = clBtnFace;
    TAlign m_align = alNone;
    TCursor m_cursor = crDefault;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_parentFont = true;
    bool m_parentColor = false;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

class TWinControl : public TControl {
  public:
    explicit TWinControl(TComponent *Owner);
    ~TWinControl() override;

    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);
    // Moves the input focus here. The control that loses it first runs its exit
    // step (a data-aware edit writes its text into its field); an error there
    // propagates and the focus does not move. On a window that is not active this
    // makes the control the window's active control instead.
    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;
    int ControlCount() const { return int(m_controls.size()); }
    TControl *Controls(int index) const { return m_controls.at(index); }

    // Exit step run before the focus leaves this control; may raise.
    virtual void DoExit() {}
    // The window gives this control the focus from code (SetFocus on a window that
    // is not active, the focus on showing), which counts as entering it even when
    // the focus reaches it only once the window is active again.
    virtual void enteredFromCode() {}
    // Lays out the aligned children (alClient, alBottom, ...) in the client area.
    void Realign();

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void InsertStoredChild(TComponent *child) override;
    void FontChanged() override;
    void SetColor(TColor color) override;

    // ---- platform internals ----
    // Where child controls' widgets go (a window's client area).
    virtual QWidget *containerWidget() const { return widget(); }
    // The area aligned children share, inside any border of this control.
    virtual QRect alignRect() const;
    // The focusable controls inside this one, in tab order.
    void collectTabOrder(std::vector<TWinControl *> &out) const;

  protected:
    void boundsChanged() override;

  private:
    friend class TControl;
    void insertControl(TControl *control);
    void removeControl(TControl *control);
    std::vector<TWinControl *> tabOrderedChildren() const;
    std::vector<TControl *> m_controls;
    int m_tabOrder = -1;
    bool m_tabStop = true;
    bool m_realigning = false;
};
