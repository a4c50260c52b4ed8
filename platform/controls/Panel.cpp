// The panel: a raised (or lowered, or flat) area that holds other controls.
#include "StdCtrls.h"

#include <QFrame>
#include <QPainter>

namespace {
// Draws a bevelled frame with a centred caption and works out the area left for the controls
// inside. The frame widget reads the caption through a pointer to the panel's own string, so a new
// caption needs only a repaint, and that string must live as long as the frame may paint. Bevel
// and border changes go through updateFrame(), which restyles the frame and realigns the children
// within alignRect().
class PanelFrame : public QFrame {
  public:
    explicit PanelFrame(const String *caption) : m_caption(caption) {}

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        if (m_caption->isEmpty())
            return;
        QPainter painter(this);
        painter.drawText(contentsRect(), Qt::AlignCenter, *m_caption);
    }

  private:
    const String *m_caption;
};
} // namespace

TPanel::TPanel(TComponent *Owner) : TWinControl(Owner), m_frame(new PanelFrame(&m_caption))
{
    m_frame->setAutoFillBackground(true);
    setWidget(m_frame);
    SetTabStop(false);
    updateFrame();
}

void TPanel::SetCaption(const String &caption)
{
    m_caption = caption;
    m_frame->update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    m_bevelOuter = bevel;
    updateFrame();
}

void TPanel::updateFrame()
{
    if (m_bevelOuter == bvNone) {
        m_frame->setFrameStyle(QFrame::NoFrame);
    } else {
        // Any bevel other than bvNone and bvRaised is drawn sunken.
        m_frame->setFrameStyle(QFrame::Panel | (m_bevelOuter == bvRaised ? QFrame::Raised : QFrame::Sunken));
        m_frame->setLineWidth(m_bevelWidth);
    }
    // Children are placed within alignRect(), which depends on the bevels and border, so they must
    // be laid out again after each change.
    Realign();
}

// Each bevel in use adds its width to the border: border 2, bevel width 1 and both bevels give an
// inset of 4, leaving 92 by 42 of a 100 by 50 panel. A panel smaller than its insets yields size
// 0, not a negative one.
QRect TPanel::alignRect() const
{
    int inset = m_borderWidth;
    if (m_bevelOuter != bvNone)
        inset += m_bevelWidth;
    if (m_bevelInner != bvNone)
        inset += m_bevelWidth;
    return QRect(inset, inset, std::max(0, Width() - 2 * inset), std::max(0, Height() - 2 * inset));
}

bool TPanel::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    // Called only in the bevel branches, so other properties' values are never looked up as bevel
    // names. The list order must match TBevelCut, as the index is cast to it.
    auto bevel = [&]() {
        static const QStringList cuts{"bvNone", "bvLowered", "bvRaised"};
        return TBevelCut(context.identifierIndex(value, cuts, "bevel"));
    };
    if (name == "Caption") {
        SetCaption(value.toString());
    } else if (name == "BevelOuter") {
        SetBevelOuter(bevel());
    } else if (name == "BevelInner") {
        m_bevelInner = bevel();
        updateFrame();
    } else if (name == "BevelWidth") {
        m_bevelWidth = std::max(1, value.toInt());
        updateFrame();
    } else if (name == "BorderWidth") {
        m_borderWidth = std::max(0, value.toInt());
        updateFrame();
    } else if (name == "BorderStyle" || name == "Alignment" || name == "FullRepaint") {
        // The panel draws its bevels only; its caption, when it has one, is centred.
    } else {
        return TWinControl::SetStoredProperty(name, value, context);
    }
    return true;
}
