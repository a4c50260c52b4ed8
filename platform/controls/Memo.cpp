// The memo: several lines of editable text, kept in step with its Lines.
#include "StdCtrls.h"

#include "platform/forms/Forms.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

class StdMemoWidget : public QPlainTextEdit {
  public:
    explicit StdMemoWidget(TMemo *owner) : m_owner(owner) {}

  protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_owner->WantReturns()) {
            event->ignore(); // left to the window (its default button)
            return;
        }
        if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && !m_owner->WantTabs()) {
            // Tab moves the focus on instead of typing a tab character.
            focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

  private:
    TMemo *m_owner;
};

namespace {
QStringList splitLines(const QString &text)
{
    // The lines each end in a line break, so a final break starts no line of its own.
    QStringList lines = text.isEmpty() ? QStringList() : text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

TMemo::TMemo(TComponent *Owner) : TWinControl(Owner), m_text(new StdMemoWidget(this))
{
    setWidget(m_text);
    SetColor(clWindow);
    m_text->setTabChangesFocus(!m_wantTabs);
    updateWrapping();
    m_lines.OnChange = [this] {
        if (m_syncing)
            return;
        m_syncing = true;
        m_text->setPlainText(m_lines.Text());
        m_syncing = false;
    };
    QObject::connect(m_text, &QPlainTextEdit::textChanged, m_text, [this] {
        if (m_syncing)
            return;
        m_syncing = true;
        // Caught here: inside a slot, and m_syncing must be reset after a failure too.
        InvokeEvent([this] { m_lines.Assign(splitLines(m_text->toPlainText())); });
        m_syncing = false;
    });
}

TStrings *TMemo::Lines()
{
    return &m_lines;
}

String TMemo::Text() const
{
    return m_text->toPlainText();
}

void TMemo::SetText(const String &text)
{
    m_text->setPlainText(text);
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    updateWrapping();
}

void TMemo::SetWordWrap(bool value)
{
    m_wordWrap = value;
    updateWrapping();
}

void TMemo::SetWantTabs(bool value)
{
    m_wantTabs = value;
    m_text->setTabChangesFocus(!value);
}

void TMemo::updateWrapping()
{
    const bool horizontal = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    const bool vertical = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    m_text->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar means long lines scroll instead of wrapping.
    m_text->setLineWrapMode(m_wordWrap && !horizontal ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool TMemo::ReadOnly() const
{
    return m_text->isReadOnly();
}
void TMemo::SetReadOnly(bool value)
{
    m_text->setReadOnly(value);
}

void TMemo::Loaded()
{
    TWinControl::Loaded();
    m_text->moveCursor(QTextCursor::Start);
}

bool TMemo::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Lines.Strings") {
        m_lines.Assign(value.toStringList());
    } else if (name == "ScrollBars") {
        static const QStringList styles{"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
        SetScrollBars(TScrollStyle(context.identifierIndex(value, styles, "scroll bar style")));
    } else if (name == "WordWrap") {
        SetWordWrap(value.toBool());
    } else if (name == "ReadOnly") {
        SetReadOnly(value.toBool());
    } else if (name == "WantReturns") {
        SetWantReturns(value.toBool());
    } else if (name == "WantTabs") {
        SetWantTabs(value.toBool());
    } else if (name == "MaxLength" || name == "Alignment") {
        // No limit and left-aligned text: the memos here hold fixed texts.
    } else {
        return TWinControl::SetStoredProperty(name, value, context);
    }
    return true;
}
