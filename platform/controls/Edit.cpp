// The one-line edit: typed characters pass OnKeyPress before the edit sees them.
#include "StdCtrls.h"

#include "platform/forms/Forms.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

class StdEditWidget : public QLineEdit {
  public:
    explicit StdEditWidget(TCustomEdit *owner) : m_owner(owner) {}

  protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        Char key;
        const QString text = event->text();
        // Ctrl+M types the character 13 on the desktop, as Enter does; handlers and
        // the line edit take it as Enter.
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        const bool controlM = event->key() == Qt::Key_M && (modifiers & Qt::ControlModifier) &&
                              !(modifiers & (Qt::AltModifier | Qt::MetaModifier));
        if (controlM) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            keyPressEvent(&enter);
            event->setAccepted(enter.isAccepted());
            return;
        }
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = Char(13);
            break;
        case Qt::Key_Backspace:
            key = Char(8);
            break;
        case Qt::Key_Escape:
            key = Char(27);
            break;
        default:
            if (text.size() == 1 && text.at(0) >= QChar(' ') && text.at(0) != QChar(0x7F))
                key = text.at(0);
            break;
        }
        if (key.isNull()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const Char typed = key;
        bool pass = false;
        // Caught here: a key whose handler failed is spent, not passed on to the line edit.
        InvokeEvent([&] { pass = m_owner->handleTypedKey(key); });
        if (!pass) {
            event->accept();
            return;
        }
        if (key == typed)
            QLineEdit::keyPressEvent(event);
        else if (key == Char(8))
            backspace();
        else if (key >= QChar(' '))
            insert(QString(key));
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (m_owner->AutoSelect() && isEntry(event->reason()))
            selectAll();
        m_keptFocus = false;
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        // A popup menu (the field's own context menu, a menu of the window) or
        // another window taking the input leaves the field its window's focus:
        // when the focus comes back the user is still in the field.
        m_keptFocus =
            event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
        QLineEdit::focusOutEvent(event);
    }

  public:
    void enteredFromCode() { m_keptFocus = false; }

  private:
    // Only entering the field other than by a mouse click (Tab, from code)
    // selects its text; the focus coming back to it keeps the caret and
    // selection as they were.
    bool isEntry(Qt::FocusReason reason) const
    {
        switch (reason) {
        case Qt::MouseFocusReason:
        case Qt::PopupFocusReason:
            return false;
        case Qt::ActiveWindowFocusReason:
            return !m_keptFocus;
        default:
            return true;
        }
    }

    TCustomEdit *m_owner;
    bool m_keptFocus = false;
};

TCustomEdit::TCustomEdit(TComponent *Owner) : TWinControl(Owner), m_edit(new StdEditWidget(this))
{
    setWidget(m_edit);
    SetColor(clWindow);
    // Both slots catch: an error must not unwind through Qt's signal code (undefined behaviour).
    QObject::connect(m_edit, &QLineEdit::textEdited, m_edit,
                     [this] { InvokeEvent([this] { textEdited(); }); });
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [this] {
        if (OnChange)
            InvokeEvent([this] { OnChange(this); });
    });
}

bool TCustomEdit::handleTypedKey(Char &key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key.isNull())
        return false;
    return acceptKey(key);
}

bool TCustomEdit::acceptKey(Char &)
{
    return true;
}

void TCustomEdit::enteredFromCode()
{
    static_cast<StdEditWidget *>(m_edit)->enteredFromCode();
}

void TCustomEdit::textEdited()
{
    m_modified = true;
}

String TCustomEdit::Text() const
{
    return m_edit->text();
}

void TCustomEdit::SetText(const String &text)
{
    m_edit->setText(text);
    m_modified = false;
}

bool TCustomEdit::ReadOnly() const
{
    return m_edit->isReadOnly();
}
void TCustomEdit::SetReadOnly(bool value)
{
    m_edit->setReadOnly(value);
}
int TCustomEdit::MaxLength() const
{
    return m_edit->maxLength() == 32767 ? 0 : m_edit->maxLength();
}
void TCustomEdit::SetMaxLength(int value)
{
    m_edit->setMaxLength(value > 0 ? value : 32767);
}
void TCustomEdit::SelectAll()
{
    m_edit->selectAll();
}
int TCustomEdit::SelStart() const
{
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}
int TCustomEdit::SelLength() const
{
    return int(m_edit->selectedText().size());
}

bool TCustomEdit::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Text")
        SetText(value.toString());
    else if (name == "AutoSelect")
        SetAutoSelect(value.toBool());
    else if (name == "ReadOnly")
        SetReadOnly(value.toBool());
    else if (name == "MaxLength")
        SetMaxLength(value.toInt());
    else if (name == "OnKeyPress")
        OnKeyPress = context.handler<TKeyPressEvent>(value);
    else if (name == "OnChange")
        OnChange = context.handler<TNotifyEvent>(value);
    else
        return TWinControl::SetStoredProperty(name, value, context);
    return true;
}

TEdit::TEdit(TComponent *Owner) : TCustomEdit(Owner) {}
