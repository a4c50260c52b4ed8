// Visual controls: bounds, visibility, fonts and colours, alignment, focus and tab order.
#include "Controls.h"

#include "FocusTracker.h"
#include "Forms.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace {
// Keeps a tree of controls in step with the Qt widgets they wrap: the control's fields hold the
// bounds, flags, font and colour, and each setter records its value first and then passes it to
// the widget if there is one. Parents hold plain pointers to their children, so SetParent and the
// destructors must keep both sides of that link in agreement. Changes flow down the tree (fonts,
// colours, the layout of aligned children), while a resized or hidden aligned child asks its
// parent to lay out again. Layout files enter through SetStoredProperty and InsertStoredChild,
// which use the same setters as code does. This property on the widget leads back from Qt to the
// control.
const char *const kControlProperty = "zorvelControl";

// Accepts a colour by name or as a plain number. A number is returned unchanged: 8388608 is
// 0x800000 and so clNavy, and the negative system colours such as -16777201 (clBtnFace) pass
// through the same way.
TColor readColor(const LayoutValue &value, LayoutContext &context)
{
    if (value.kind == LayoutValue::Identifier) {
        bool ok = false;
        const TColor color = ColorFromIdentifier(value.text, &ok);
        if (!ok)
            context.raiseError(value, "unknown colour '" + value.text + "'");
        return color;
    }
    if (value.kind != LayoutValue::Integer)
        context.raiseError(value, "colour expected");
    return value.integer;
}

// Designer settings with no effect here: the layouts are laid out at the screen's
// own size, and hints and help are not offered.
bool isIgnoredProperty(const QString &name)
{
    static const QStringList names{"Ctl3D",          "ParentCtl3D", "ParentShowHint", "ShowHint",
                                   "Hint",           "HelpType",    "HelpKeyword",    "HelpContext",
                                   "Anchors",        "DragKind",    "DragMode",       "DragCursor",
                                   "ParentBiDiMode", "BiDiMode",    "ImeMode",        "ImeName"};
    return names.contains(name);
}
} // namespace

// ---- TControl ----

TControl::TControl(TComponent *Owner) : TComponent(Owner) {}

// The control leaves its parent's list before it goes, or the parent would keep a dangling pointer
// in m_controls and lay it out later. m_widget is a QPointer, so when Qt has already deleted the
// widget along with its parent widget, the delete gets null and does nothing.
TControl::~TControl()
{
    DestroyComponents();
    if (m_parent)
        m_parent->removeControl(this);
    m_parent = nullptr;
    delete m_widget.data();
}

// Climbs from the given widget to the first one that carries the property, so an inner widget of a
// compound one (the line edit in a combo box, say) still leads to its control. Null or a widget
// outside any control gives nullptr.
TControl *TControl::controlFor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kControlProperty);
        if (value.isValid())
            return static_cast<TControl *>(value.value<void *>());
    }
    return nullptr;
}

void TControl::setWidget(QWidget *widget)
{
    m_widget = widget;
    // The pointer is stored as exactly a TControl *, because controlFor casts the void * straight
    // back to that type; storing a subclass pointer could yield a wrong address.
    widget->setProperty(kControlProperty, QVariant::fromValue<void *>(this));
    FocusTracker::ensureInstalled();
    // Font and colour may have been set while there was no widget, when applyFont and applyColor
    // return early, so both are applied now. Bounds are not: they reach the widget through
    // SetBounds or SetParent.
    applyFont();
    applyColor();
}

int TControl::Left() const
{
    return m_left;
}
int TControl::Top() const
{
    return m_top;
}
int TControl::Width() const
{
    return m_width;
}
int TControl::Height() const
{
    return m_height;
}
void TControl::SetLeft(int value)
{
    SetBounds(value, m_top, m_width, m_height);
}
void TControl::SetTop(int value)
{
    SetBounds(m_left, value, m_width, m_height);
}
void TControl::SetWidth(int value)
{
    SetBounds(m_left, m_top, value, m_height);
}
void TControl::SetHeight(int value)
{
    SetBounds(m_left, m_top, m_width, value);
}

// All four single setters end here. Negative sizes become 0, and unchanged bounds return at once,
// which spares the widget a needless geometry change and the children a new layout.
void TControl::SetBounds(int left, int top, int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    const bool resized = width != m_width || height != m_height;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    boundsChanged();
    // Only a new size makes the parent lay out again, a mere move does not. When the parent's own
    // Realign is what set these bounds, its m_realigning flag turns this call into a no-op.
    if (resized && m_parent && m_align != alNone && !Loading())
        m_parent->Realign();
}

// Bypasses boundsChanged, so the widget is not moved again and aligned children are not laid out
// from here.
void TControl::noteBounds(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void TControl::boundsChanged()
{
    if (m_widget)
        m_widget->setGeometry(m_left, m_top, m_width, m_height);
}

void TControl::SetVisible(bool visible)
{
    m_visible = visible;
    // Qt would open a widget without a parent as a window of its own, so until there is a parent
    // only the flag is kept; SetParent applies it later.
    if (m_widget && m_parent)
        m_widget->setVisible(visible);
    // Realign skips hidden controls, so their room goes to the others and is taken back when they
    // show again.
    if (m_parent && m_align != alNone)
        m_parent->Realign();
}

void TControl::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void TControl::SetAlign(TAlign align)
{
    if (align == m_align)
        return;
    // A change to alNone also realigns: the control keeps its present bounds while its siblings
    // take up the room.
    m_align = align;
    if (m_parent)
        m_parent->Realign();
}

// Moves the control between parents, or off all of them with nullptr. The old parent lets go
// first, while m_parent still points to it, so the control is never in two lists.
void TControl::SetParent(TWinControl *parent)
{
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->removeControl(this);
    m_parent = parent;
    if (m_parent) {
        m_parent->insertControl(this);
        if (m_widget) {
            m_widget->setParent(m_parent->containerWidget());
            m_widget->setGeometry(m_left, m_top, m_width, m_height);
            // Qt hides a widget when its parent changes, so the visibility has to be set again
            // after setParent.
            m_widget->setVisible(m_visible);
        }
        // A control that follows its parent takes over font and colour at this moment; for a
        // window control both calls also carry them on to its own children.
        if (m_parentFont) {
            m_font = m_parent->Font();
            FontChanged();
        }
        if (m_parentColor)
            SetColor(m_parent->Color());
        if (m_align != alNone)
            m_parent->Realign();
    } else if (m_widget) {
        // Hidden before it loses its parent, so that it does not remain as a separate window.
        m_widget->hide();
        m_widget->setParent(nullptr);
    }
}

// The search starts with the control itself, so a form returns itself; SetFocus relies on this to
// recognise a form. A control not placed on any form gives nullptr.
TForm *TControl::ParentForm() const
{
    for (const TControl *control = this; control; control = control->m_parent)
        if (auto *form = dynamic_cast<TForm *>(const_cast<TControl *>(control)))
            return form;
    return nullptr;
}

void TControl::FontChanged()
{
    applyFont();
}

void TControl::applyFont()
{
    if (!m_widget)
        return;
    m_widget->setFont(m_font.toQFont());
    // A QFont carries no colour, so the font's colour goes into the palette, under the role the
    // widget draws its text with.
    QPalette palette = m_widget->palette();
    palette.setColor(m_widget->foregroundRole(), ColorToQColor(m_font.Color));
    m_widget->setPalette(palette);
}

void TControl::SetColor(TColor color)
{
    m_color = color;
    applyColor();
}

void TControl::applyColor()
{
    if (!m_widget)
        return;
    QPalette palette = m_widget->palette();
    palette.setColor(m_widget->backgroundRole(), ColorToQColor(m_color));
    m_widget->setPalette(palette);
}

void TControl::SetCursor(TCursor cursor)
{
    m_cursor = cursor;
    if (m_widget)
        m_widget->setCursor(cursor == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TControl::SetParentFont(bool value)
{
    m_parentFont = value;
    if (value && m_parent) {
        m_font = m_parent->Font();
        FontChanged();
    }
}

void TControl::SetParentColor(bool value)
{
    m_parentColor = value;
    if (value && m_parent)
        SetColor(m_parent->Color());
}

// Returns true when the name was handled. The setters called here are the ones code uses, so a
// stored value has the same side effects, such as passing a font on to children.
bool TControl::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Left") {
        SetLeft(value.toInt());
    } else if (name == "Top") {
        SetTop(value.toInt());
    } else if (name == "Width") {
        SetWidth(value.toInt());
    } else if (name == "Height") {
        SetHeight(value.toInt());
    } else if (name == "Visible") {
        SetVisible(value.toBool());
    } else if (name == "Enabled") {
        SetEnabled(value.toBool());
    } else if (name == "Align") {
        // The index found is cast to TAlign, so this list must keep the order of the enum:
        // "alBottom" stands at 2, the value of alBottom.
        static const QStringList aligns{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
        SetAlign(TAlign(context.identifierIndex(value, aligns, "alignment")));
    } else if (name == "Color") {
        // An own colour ends following the parent; otherwise the next SetColor on the parent would
        // overwrite it.
        m_parentColor = false;
        SetColor(readColor(value, context));
    } else if (name.startsWith("Font.")) {
        // mid(5) cuts off "Font.", so "Font.Height" arrives as "Height". ParentFont is switched
        // off only once the font has accepted the property.
        if (!m_font.setStoredProperty(name.mid(5), value, context))
            return false;
        m_parentFont = false;
        FontChanged();
    } else if (name == "ParentFont") {
        SetParentFont(value.toBool());
    } else if (name == "ParentColor") {
        SetParentColor(value.toBool());
    } else if (name == "Cursor") {
        if (value.text == "crHandPoint")
            SetCursor(crHandPoint);
        else if (value.text == "crDefault")
            SetCursor(crDefault);
        else
            context.raiseError(value, "unknown cursor '" + value.text + "'");
    } else {
        // Ignored names count as handled although nothing is stored; the rest is left to
        // TComponent.
        return isIgnoredProperty(name) || TComponent::SetStoredProperty(name, value, context);
    }
    return true;
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent *Owner) : TControl(Owner) {}

// Children that outlive this control lose their parent pointer here, or their destructors would
// call removeControl on a destroyed object.
TWinControl::~TWinControl()
{
    DestroyComponents();
    for (TControl *control : m_controls)
        control->m_parent = nullptr;
    m_controls.clear();
}

void TWinControl::insertControl(TControl *control)
{
    m_controls.push_back(control);
}

void TWinControl::removeControl(TControl *control)
{
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
    // The form must not keep a control that is leaving or being destroyed as its active one. The
    // control is only compared by address, so this also works from its destructor.
    if (TForm *form = ParentForm(); form && form->ActiveControl() == control)
        form->noteFocused(nullptr);
}

void TWinControl::SetTabOrder(int order)
{
    auto *parent = Parent();
    // While loading, the stored number is kept as it is, since siblings still to come bring their
    // own; tabOrderedChildren sorts them later.
    if (Loading() || !parent) {
        m_tabOrder = order;
        return;
    }
    // From code the control moves to that place among its siblings, which are
    // numbered again from 0 so that every tab order stays distinct.
    std::vector<TWinControl *> siblings = parent->tabOrderedChildren();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Places beyond either end are clamped. With A, B, C at 0, 1, 2, moving C to 0 gives C 0, A 1,
    // B 2; moving A to 9 puts it last, at 2.
    const size_t place = std::min(size_t(std::max(0, order)), siblings.size());
    siblings.insert(siblings.begin() + place, this);
    for (size_t i = 0; i < siblings.size(); ++i)
        siblings[i]->m_tabOrder = int(i);
    if (TForm *form = ParentForm())
        form->applyTabOrder();
}

void TWinControl::SetTabStop(bool value)
{
    m_tabStop = value;
    if (QWidget *w = widget()) {
        const Qt::FocusPolicy policy = w->focusPolicy();
        // Only the Tab part of the focus policy is taken away: a widget that also accepted clicks
        // still does, while one reached by Tab alone ends with no focus at all.
        if (!value && (policy & Qt::TabFocus))
            w->setFocusPolicy(policy == Qt::StrongFocus || policy == Qt::WheelFocus ? Qt::ClickFocus
                                                                                    : Qt::NoFocus);
        else if (value && policy == Qt::ClickFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    }
}

// Every control up the chain must be enabled and visible, as a disabled or hidden panel shuts off
// what stands on it.
bool TWinControl::CanFocus() const
{
    if (!widget() || widget()->focusPolicy() == Qt::NoFocus)
        return false;
    for (const TControl *control = this; control; control = control->Parent()) {
        if (!control->Enabled())
            return false;
        // A window that is not showing yet still has controls that can take the focus.
        if (!control->Visible() && !dynamic_cast<const TForm *>(control))
            return false;
    }
    return true;
}

bool TWinControl::Focused() const
{
    return widget() && widget()->hasFocus();
}

void TWinControl::SetFocus()
{
    TForm *form = ParentForm();
    if (!form || form == this)
        return;
    // The check stops below the form, so the form's own state does not matter and a control can be
    // chosen on a window that is not showing yet.
    for (const TControl *control = this; control && control != form; control = control->Parent())
        if (!control->Visible() || !control->Enabled())
            throw EInvalidOperation("Cannot focus a disabled or invisible window");
    QWidget *window = form->widget();
    const bool active = window && window->isVisible() && window->isActiveWindow();
    if (!active) {
        form->SetActiveControl(this);
        return;
    }
    TWinControl *current = form->ActiveControl();
    // The exit step runs before anything has changed, so an error leaves both the form's record
    // and the real focus as they were. It is skipped when the current control does not really have
    // the focus.
    if (current && current != this && current->Focused())
        current->DoExit(); // may raise: the focus stays where it is
    FocusTracker::Suppress suppress;
    // The form is told first, so its ActiveControl() already names this control when Qt sends the
    // focus events. The guard above lasts for both calls.
    form->noteFocused(this);
    widget()->setFocus(Qt::OtherFocusReason);
}

// The child window controls by tab order; unset tab orders (-1) go after the set
// ones, each group in creation order.
std::vector<TWinControl *> TWinControl::tabOrderedChildren() const
{
    std::vector<TWinControl *> children;
    for (TControl *control : m_controls)
        if (auto *winControl = dynamic_cast<TWinControl *>(control))
            children.push_back(winControl);
    // As unsigned, -1 becomes the largest value and sorts last: orders -1, 1, 0 come out as 0, 1,
    // -1. The stable sort keeps equal orders in the sequence of m_controls.
    std::stable_sort(children.begin(), children.end(), [](TWinControl *a, TWinControl *b) {
        return unsigned(a->m_tabOrder) < unsigned(b->m_tabOrder);
    });
    return children;
}

// Goes depth first, each control before its own children: a panel at 0 holding two edits and a
// button at 1 give panel, edit, edit, button. Results are appended to `out`, and CanFocus() is not
// consulted here.
void TWinControl::collectTabOrder(std::vector<TWinControl *> &out) const
{
    for (TWinControl *child : tabOrderedChildren()) {
        out.push_back(child);
        child->collectTabOrder(out);
    }
}

QRect TWinControl::alignRect() const
{
    return QRect(0, 0, Width(), Height());
}

// The widget is placed first, then the children are laid out in the new size; resized window
// controls among them do the same in turn.
void TWinControl::boundsChanged()
{
    TControl::boundsChanged();
    Realign();
}

// Each pass cuts its strip off the remaining area, so top and bottom span the full width, left and
// right fit between them, and alClient gets the rest. In 200 x 100, a top control 20 high and a
// bottom one 10 high leave the client y 20, height 70. Within a pass, earlier children lie nearer
// the edge.
void TWinControl::Realign()
{
    if (m_realigning)
        return;
    m_realigning = true;
    // The guard clears the flag on every way out, including an exception; a flag left set would
    // block all later layouts.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_realigning};
    QRect area = alignRect();
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl *control : m_controls) {
            if (control->Align() != pass || !control->Visible())
                continue;
            switch (pass) {
            case alTop:
                control->SetBounds(area.left(), area.top(), area.width(), control->Height());
                area.setTop(area.top() + control->Height());
                break;
            case alBottom:
                // QRect::bottom() is the last row inside, hence the + 1: in a height of 100 it is
                // 99, and a control 10 high starts at 90. The right edge works alike.
                control->SetBounds(area.left(), area.bottom() + 1 - control->Height(), area.width(),
                                   control->Height());
                area.setBottom(area.bottom() - control->Height());
                break;
            case alLeft:
                control->SetBounds(area.left(), area.top(), control->Width(), area.height());
                area.setLeft(area.left() + control->Width());
                break;
            case alRight:
                control->SetBounds(area.right() + 1 - control->Width(), area.top(), control->Width(),
                                   area.height());
                area.setRight(area.right() - control->Width());
                break;
            case alClient:
                // The area is not reduced, so several alClient children share the same place.
                // Should the strips have used up more than there was, the negative size becomes 0
                // in SetBounds.
                control->SetBounds(area.left(), area.top(), area.width(), area.height());
                break;
            case alNone:
                break;
            }
        }
    }
}

// Copies the font down through the children that follow it; a child with its own font stops the
// change for everything below it. SetColor works the same way with ParentColor.
void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl *control : m_controls)
        if (control->ParentFont()) {
            control->Font() = Font();
            control->FontChanged();
        }
}

void TWinControl::SetColor(TColor color)
{
    TControl::SetColor(color);
    for (TControl *control : m_controls)
        if (control->ParentColor())
            control->SetColor(color);
}

bool TWinControl::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "TabOrder")
        SetTabOrder(value.toInt());
    else if (name == "TabStop")
        SetTabStop(value.toBool());
    else
        return TControl::SetStoredProperty(name, value, context);
    return true;
}

// Components without a place on a window are passed over. For the others SetParent does the whole
// hook-up: widget, inherited font and colour, and layout.
void TWinControl::InsertStoredChild(TComponent *child)
{
    if (auto *control = dynamic_cast<TControl *>(child))
        control->SetParent(this);
}
