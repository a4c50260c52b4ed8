// Push button and check box.
#include "StdCtrls.h"

#include "platform/forms/Forms.h"

#include <QCheckBox>
#include <QPushButton>

// Wraps a Qt push button and a Qt check box as controls. A user's press arrives as a Qt signal,
// goes through InvokeEvent and ends in Click() or OnClick, while code that calls Click() itself
// gets a handler's error directly. When a layout is read, SetStoredProperty turns each stored name
// into a setter call or field and hands names it doesn't know to TWinControl.
TButton::TButton(TComponent *Owner) : TWinControl(Owner), m_button(new QPushButton)
{
    // Enter on a focused button presses it, as Space does.
    m_button->setAutoDefault(true);
    setWidget(m_button);
    // Caught here: an error must not unwind through Qt's signal code (undefined behaviour).
    QObject::connect(m_button, &QPushButton::clicked, m_button, [this] { InvokeEvent([this] { Click(); }); });
}

String TButton::Caption() const
{
    return m_button->text();
}
void TButton::SetCaption(const String &caption)
{
    m_button->setText(caption);
}

// The form gets its modal result before OnClick runs, so the handler sees it already set and can
// still change it. With mrNone or no parent form, only the handler runs.
void TButton::Click()
{
    if (m_modalResult != mrNone)
        if (TForm *form = ParentForm())
            form->SetModalResult(m_modalResult);
    if (OnClick)
        OnClick(this);
}

bool TButton::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Caption") {
        SetCaption(value.toString());
    } else if (name == "OnClick") {
        OnClick = context.handler<TNotifyEvent>(value);
    } else if (name == "ModalResult") {
        static const QStringList results{"mrNone", "mrOk", "mrCancel"};
        // A number is taken as it stands; a name becomes its position in the list, so "mrCancel"
        // gives 2 and the list order must match the mr constants. An unknown name gives -1 and
        // ends in the error below, as does a negative number.
        const int index =
            value.kind == LayoutValue::Integer ? value.toInt() : int(results.indexOf(value.text));
        if (index < 0)
            context.raiseError(value, "unknown modal result '" + value.text + "'");
        m_modalResult = index;
    } else if (name == "Default") {
        m_default = value.toBool();
        m_button->setDefault(m_default);
    } else if (name == "Cancel") {
        m_cancel = value.toBool();
    } else {
        return TWinControl::SetStoredProperty(name, value, context);
    }
    return true;
}

TCheckBox::TCheckBox(TComponent *Owner) : TWinControl(Owner), m_box(new QCheckBox)
{
    setWidget(m_box);
    // Caught here: an error must not unwind through Qt's signal code (undefined behaviour).
    QObject::connect(m_box, &QCheckBox::toggled, m_box, [this] {
        if (OnClick)
            InvokeEvent([this] { OnClick(this); });
    });
}

String TCheckBox::Caption() const
{
    return m_box->text();
}
void TCheckBox::SetCaption(const String &caption)
{
    m_box->setText(caption);
}
bool TCheckBox::Checked() const
{
    return m_box->isChecked();
}
// Qt emits toggled for a change made from code too, so OnClick also runs here when the state
// really changes; setting the present state again calls nothing.
void TCheckBox::SetChecked(bool checked)
{
    m_box->setChecked(checked);
}

// "State" knows only two outcomes: "cbChecked" checks the box, every other value clears it. If
// OnClick is stored ahead of a property that changes the state, the handler already runs during
// reading.
bool TCheckBox::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Caption")
        SetCaption(value.toString());
    else if (name == "Checked")
        SetChecked(value.toBool());
    else if (name == "State")
        SetChecked(value.toString() == "cbChecked");
    else if (name == "OnClick")
        OnClick = context.handler<TNotifyEvent>(value);
    else if (name == "Alignment" || name == "AllowGrayed")
        ; // the box stands left of its text and has two states
    else
        return TWinControl::SetStoredProperty(name, value, context);
    return true;
}
