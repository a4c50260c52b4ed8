// Glyphs of the navigator: arrows with bars, plus, minus, an upward triangle for
// edit, a check mark, a cross and a circular arrow. Each is drawn in a square of
// at most 16 pixels so a tall navigator keeps small, crisp faces.
#include "NavigatorGlyphs.h"

#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <algorithm>

namespace {

// Draws one button face as simple vector shapes in a single colour. The glyph function fits a
// square box into the given area, and each face places its corners at fractions of the box side,
// so all of them scale together. Arrows, bars and signs are filled without an outline, while the
// check mark, the cross and the arc switch to a pen instead.
QPolygonF triangle(QPointF a, QPointF b, QPointF c)
{
    return QPolygonF(QList<QPointF>{a, b, c});
}

} // namespace

void drawNavigatorGlyph(QPainter &painter, TNavigateBtn button, const QRect &area, const QColor &ink)
{
    // Keeps two pixels free on each side: a 25 by 25 area gives the full 16, a height of 18 gives
    // 14, and a height of 7 gives 3, which is too small to draw.
    const qreal side = std::min<qreal>(16, std::min(area.width(), area.height()) - 4);
    if (side < 4)
        return;
    // QRect's centre is a whole pixel number, and the added half moves it to the middle of that
    // pixel. In an area 25 wide starting at 0 the centre is 12, so a 16 pixel box runs from 4.5 to
    // 20.5.
    const QRectF box(area.center().x() - side / 2 + 0.5, area.center().y() - side / 2 + 0.5, side, side);
    const qreal l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    const qreal cx = box.center().x(), cy = box.center().y();
    const qreal bar = std::max<qreal>(2, side / 7);

    // Paired with the restore at the end, so the caller's pen, brush and hints survive. Any return
    // added in between must restore first.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const QPen stroke(ink, std::max<qreal>(2, side / 6), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);

    switch (button) {
    case nbFirst:
        painter.drawRect(QRectF(l + side * 0.15, t + side * 0.2, bar, side * 0.6));
        // The extra 1 leaves a gap between bar and arrow tip: at side 16 the bar ends about 4.7
        // from the left edge and the tip starts at about 5.7. nbLast mirrors this.
        painter.drawPolygon(triangle({r - side * 0.15, t + side * 0.2}, {r - side * 0.15, b - side * 0.2},
                                     {l + side * 0.15 + bar + 1, cy}));
        break;
    case nbPrior:
        painter.drawPolygon(triangle({r - side * 0.3, t + side * 0.2}, {r - side * 0.3, b - side * 0.2},
                                     {l + side * 0.3, cy}));
        break;
    case nbNext:
        painter.drawPolygon(triangle({l + side * 0.3, t + side * 0.2}, {l + side * 0.3, b - side * 0.2},
                                     {r - side * 0.3, cy}));
        break;
    case nbLast:
        painter.drawPolygon(triangle({l + side * 0.15, t + side * 0.2}, {l + side * 0.15, b - side * 0.2},
                                     {r - side * 0.15 - bar - 1, cy}));
        painter.drawRect(QRectF(r - side * 0.15 - bar, t + side * 0.2, bar, side * 0.6));
        break;
    case nbInsert:
        painter.drawRect(QRectF(cx - bar / 2, t + side * 0.15, bar, side * 0.7));
        painter.drawRect(QRectF(l + side * 0.15, cy - bar / 2, side * 0.7, bar));
        break;
    case nbDelete:
        painter.drawRect(QRectF(l + side * 0.15, cy - bar / 2, side * 0.7, bar));
        break;
    case nbEdit:
        painter.drawPolygon(triangle({l + side * 0.2, b - side * 0.3}, {r - side * 0.2, b - side * 0.3},
                                     {cx, t + side * 0.25}));
        break;
    case nbPost:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(stroke);
        painter.drawPolyline(QPolygonF(QList<QPointF>{
            {l + side * 0.15, cy}, {l + side * 0.42, b - side * 0.2}, {r - side * 0.12, t + side * 0.2}}));
        break;
    case nbCancel:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(stroke);
        painter.drawLine(QPointF(l + side * 0.2, t + side * 0.2), QPointF(r - side * 0.2, b - side * 0.2));
        painter.drawLine(QPointF(r - side * 0.2, t + side * 0.2), QPointF(l + side * 0.2, b - side * 0.2));
        break;
    case nbRefresh: {
        // Three quarters of a circle with an arrow head at its open end.
        const qreal radius = side * 0.32;
        const QRectF circle(cx - radius, cy - radius, radius * 2, radius * 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ink, std::max<qreal>(1.5, side / 8), Qt::SolidLine, Qt::FlatCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc thus starts at the top and runs through left and bottom to the right, leaving the
        // upper right quarter open.
        painter.drawArc(circle, 90 * 16, 270 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // The head sits on the arc's top end and points right into the open quarter.
        const QPointF tip(cx, cy - radius);
        const qreal head = side * 0.22;
        painter.drawPolygon(triangle({tip.x() + head, tip.y()}, {tip.x() - head * 0.2, tip.y() - head},
                                     {tip.x() - head * 0.2, tip.y() + head}));
        break;
    }
    }
    painter.restore();
}
