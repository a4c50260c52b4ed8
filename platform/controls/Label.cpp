// The label: an opaque rectangle in its colour with its text, sized to the text.
#include "StdCtrls.h"

#include <QFontMetrics>
#include <QLabel>

// Shows a caption in a QLabel and keeps the control's bounds fitted to it. Changes of caption,
// font or AutoSize all lead to adjustSize(), which measures the text and calls SetBounds. While a
// layout is loading that step does nothing, and Loaded() makes up for it once. Colour and
// transparency only affect painting.
TLabel::TLabel(TComponent *Owner) : TControl(Owner), m_label(new QLabel)
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setAutoFillBackground(true);
    // Mouse events pass through to the widget beneath instead of stopping at the label.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setWidget(m_label);
    SetParentColor(true);
}

String TLabel::Caption() const
{
    return m_label->text();
}

void TLabel::SetCaption(const String &caption)
{
    if (caption == m_label->text())
        return;
    m_label->setText(caption);
    adjustSize();
}

void TLabel::SetAutoSize(bool value)
{
    m_autoSize = value;
    adjustSize();
}

void TLabel::SetTransparent(bool value)
{
    m_transparent = value;
    // Without the background fill, what lies behind the label shows between its letters.
    m_label->setAutoFillBackground(!value);
    m_label->update();
}

void TLabel::FontChanged()
{
    // The base class goes first because adjustSize() measures with the widget's current font.
    TControl::FontChanged();
    adjustSize();
}

void TLabel::SetColor(TColor color)
{
    TControl::SetColor(color);
    m_label->update();
}

void TLabel::adjustSize()
{
    // While the layout is read the stored size stands; Loaded() sizes the label.
    if (!m_autoSize || Loading())
        return;
    const QFontMetrics metrics(m_label->font());
    const QString text = m_label->text();
    if (m_wordWrap) {
        // Wrapping keeps the width and lets the height grow; 100000 is just a height no caption
        // should reach. The width is at least 1 so that the rectangle is never empty.
        const QRect box = metrics.boundingRect(QRect(0, 0, std::max(1, Width()), 100000),
                                               Qt::TextWordWrap | Qt::AlignLeft, text);
        // An empty caption still keeps the height of one line.
        SetBounds(Left(), Top(), Width(), std::max(box.height(), metrics.height()));
        return;
    }
    int width = 0;
    const QStringList lines = text.split('\n');
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The widest line sets the width and the line count the height: "One\nThree" is as wide as the
    // wider of the two and two lines high. An empty caption splits into one empty line, giving
    // width 0 and one line's height.
    SetBounds(Left(), Top(), width, metrics.height() * int(lines.size()));
}

void TLabel::Loaded()
{
    TControl::Loaded();
    adjustSize();
}

bool TLabel::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Caption") {
        SetCaption(value.toString());
    } else if (name == "AutoSize") {
        SetAutoSize(value.toBool());
    } else if (name == "Transparent") {
        SetTransparent(value.toBool());
    } else if (name == "WordWrap") {
        // Sets the wrapping only; the bounds follow at the next adjustSize(), after loading
        // through Loaded().
        m_wordWrap = value.toBool();
        m_label->setWordWrap(m_wordWrap);
    } else if (name == "Alignment") {
        const QString alignment = value.toString();
        // Left stands for "taLeftJustify"; the last branch below rejects names that are none of
        // the three.
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (alignment == "taCenter")
            horizontal = Qt::AlignHCenter;
        else if (alignment == "taRightJustify")
            horizontal = Qt::AlignRight;
        else if (alignment != "taLeftJustify")
            context.raiseError(value, "unknown alignment '" + alignment + "'");
        m_label->setAlignment(horizontal | Qt::AlignTop);
    } else if (name == "ShowAccelChar" || name == "Layout" || name == "FocusControl") {
        // Labels here show their text as it is and lead to no control.
    } else {
        return TControl::SetStoredProperty(name, value, context);
    }
    return true;
}
