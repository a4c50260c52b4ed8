// The data-aware edit: one field of the current row, typed into in place.
//
// The text follows the field until the user changes it; from then on it is the
// user's until it is written into the field (focus leaves, the row is settled) or
// thrown away (Esc, the row is cancelled or another row becomes current).
#include "DBCtrls.h"

#include "Beep.h"
#include "platform/forms/Forms.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

// Keys that change the text without being a typed character (Delete, paste and cut
// by their shortcuts) must first put the row into editing; refused, they are dropped.
class TDBEdit::KeyFilter : public QObject {
  public:
    explicit KeyFilter(TDBEdit *edit) : QObject(edit->lineEdit()), m_edit(edit) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        const bool changesText = key->key() == Qt::Key_Delete || key->matches(QKeySequence::Paste) ||
                                 key->matches(QKeySequence::Cut);
        if (!changesText)
            return false;
        bool allowed = false;
        // Caught here: a key whose edit could not start is filtered out, not typed.
        InvokeEvent([&] { allowed = m_edit->beginEdit(); });
        return !allowed;
    }

  private:
    TDBEdit *m_edit;
};

TDBEdit::TDBEdit(TComponent *Owner) : TCustomEdit(Owner), m_link(std::make_unique<TFieldDataLink>())
{
    m_link->OnDataChange = [this] { loadFromField(); };
    m_link->OnEditingChange = [this] { updateReadOnly(); };
    m_link->OnUpdateData = [this] { writeToField(); };
    m_link->OnActiveChange = [this] { updateReadOnly(); };
    lineEdit()->installEventFilter(new KeyFilter(this)); // owned by the line edit
    updateReadOnly();
}

TDBEdit::~TDBEdit()
{
    m_link->OnDataChange = nullptr;
    m_link->OnEditingChange = nullptr;
    m_link->OnUpdateData = nullptr;
    m_link->OnActiveChange = nullptr;
    m_link->SetDataSource(nullptr);
}

TDataSource *TDBEdit::DataSource() const
{
    return m_link->DataSource();
}

void TDBEdit::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
    loadFromField();
}

String TDBEdit::DataField() const
{
    return m_link->FieldName();
}

void TDBEdit::SetDataField(const String &name)
{
    m_link->SetFieldName(name);
    loadFromField();
}

TField *TDBEdit::Field() const
{
    return m_link->Active() ? m_link->Field() : nullptr;
}

void TDBEdit::loadFromField()
{
    TField *field = Field();
    const String text = field ? field->Text() : String();
    m_loading = true;
    // An equal text is left alone so the caret and selection stay where they are.
    if (Text() != text)
        SetText(text);
    m_loading = false;
    m_textModified = false;
    updateReadOnly();
}

bool TDBEdit::canModify() const
{
    TField *field = Field();
    return field && field->CanModify() && !m_link->ReadOnly();
}

void TDBEdit::updateReadOnly()
{
    SetReadOnly(!canModify());
}

bool TDBEdit::beginEdit()
{
    return canModify() && m_link->Edit();
}

void TDBEdit::writeToField()
{
    TField *field = Field();
    if (!field || !m_textModified)
        return;
    field->SetText(Text());
    m_textModified = false;
}

void TDBEdit::DoExit()
{
    if (!m_textModified || !Field())
        return;
    try {
        m_link->UpdateRecord();
    } catch (...) {
        SelectAll();
        throw;
    }
}

bool TDBEdit::acceptKey(Char &key)
{
    const ushort code = key.unicode();
    if (code == 27) {
        // Esc: the field's value comes back; cancelling the row is not ours to do.
        loadFromField();
        SelectAll();
        return false;
    }
    if (code == 13)
        return true;
    const bool changesText = code == 8 || code == 22 || code == 24 || code >= 32;
    if (!changesText)
        return true;
    TField *field = Field();
    if (code >= 32 && field && !field->IsValidChar(key)) {
        DataControlBeep();
        return false;
    }
    return beginEdit();
}

void TDBEdit::textEdited()
{
    if (m_loading)
        return;
    TCustomEdit::textEdited();
    if (!m_link->Editing()) {
        // A change that did not come through a key (the context menu's paste): the
        // row must go into editing first, and putting it there may reload the text.
        const String typed = Text();
        bool editing = false;
        // Caught here: a failed start puts the field's text back.
        InvokeEvent([&] { editing = beginEdit(); });
        if (!editing) {
            loadFromField();
            return;
        }
        if (Text() != typed) {
            m_loading = true;
            SetText(typed);
            m_loading = false;
        }
    }
    m_textModified = true;
}

bool TDBEdit::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "DataSource") {
        context.bindReference(
            value, [this](TComponent *component) { SetDataSource(dynamic_cast<TDataSource *>(component)); });
        return true;
    }
    if (name == "DataField") {
        SetDataField(value.toString());
        return true;
    }
    return TCustomEdit::SetStoredProperty(name, value, context);
}
