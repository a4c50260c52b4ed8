// Geometry and painting of the data-aware grid.
//
// Painting walks only the data link's window of record buffers: for each screen
// row it makes that buffer the one the fields read, draws the cells, and puts the
// current buffer back. No row outside the screen is ever touched.
#include "DBGrids.h"

#include "DBGridView.h"
#include "platform/forms/Forms.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>
#include <memory>

namespace {
constexpr int IndicatorColumnWidth = 11;
constexpr int CellMargin = 2;

// Restores the link's active record however painting ends.
class ActiveRecordGuard {
  public:
    explicit ActiveRecordGuard(TDataLink *link) : m_link(link), m_saved(link->ActiveRecord()) {}
    ~ActiveRecordGuard() { m_link->SetActiveRecord(m_saved); }
    ActiveRecordGuard(const ActiveRecordGuard &) = delete;
    ActiveRecordGuard &operator=(const ActiveRecordGuard &) = delete;

  private:
    TDataLink *m_link;
    int m_saved;
};

// A text wider than its cell keeps its start and ends in an elision mark. Cut
// plainly, a right-aligned number would lose its sign and leading digits and
// read as another number: -2147483648 as 2147483648.
QString fittedCellText(const QFontMetrics &metrics, const QString &text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
}

// The current row's mark: a triangle while browsing, an I-beam while the row is
// edited, a star while it is a new row.
void drawIndicatorMark(QPainter &painter, const QRect &cell, TDataSetState state)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c = QRectF(cell).center();
    switch (state) {
    case dsEdit:
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 4));
        painter.drawLine(QPointF(c.x() - 2, c.y() - 4), QPointF(c.x() + 2, c.y() - 4));
        painter.drawLine(QPointF(c.x() - 2, c.y() + 4), QPointF(c.x() + 2, c.y() + 4));
        break;
    case dsInsert:
        painter.setPen(QPen(Qt::black, 1.2));
        for (int i = 0; i < 3; ++i) {
            QTransform turn;
            turn.translate(c.x(), c.y());
            turn.rotate(60.0 * i + 90);
            painter.drawLine(turn.map(QPointF(-3.5, 0)), turn.map(QPointF(3.5, 0)));
        }
        break;
    default: {
        QPainterPath path;
        path.moveTo(c.x() - 2, c.y() - 4);
        path.lineTo(c.x() + 2.5, c.y());
        path.lineTo(c.x() - 2, c.y() + 4);
        path.closeSubpath();
        painter.fillPath(path, Qt::black);
        break;
    }
    }
    painter.restore();
}

} // namespace

int TDBGrid::rowHeight() const
{
    return QFontMetrics(const_cast<TDBGrid *>(this)->Font().toQFont()).height() + 4 +
           ((m_options & dgRowLines) ? 1 : 0);
}

int TDBGrid::titleHeight() const
{
    if (!(m_options & dgTitles))
        return 0;
    return QFontMetrics(m_titleFont.toQFont()).height() + 4 + ((m_options & dgRowLines) ? 1 : 0);
}

int TDBGrid::indicatorWidth() const
{
    return (m_options & dgIndicator) ? IndicatorColumnWidth + ((m_options & dgColLines) ? 1 : 0) : 0;
}

// Left edge, in viewport coordinates, of a column (hidden columns take no room).
int TDBGrid::columnLeft(int column) const
{
    const int line = (m_options & dgColLines) ? 1 : 0;
    int x = indicatorWidth() - m_horizontalOffset;
    for (int i = 0; i < column && i < m_columns->Count(); ++i)
        if (m_columns->Items(i)->Visible())
            x += m_columns->Items(i)->Width() + line;
    return x;
}

QRect TDBGrid::cellRect(int column, int row) const
{
    const int top = row < 0 ? 0 : titleHeight() + row * rowHeight();
    const int height = (row < 0 ? titleHeight() : rowHeight()) - ((m_options & dgRowLines) ? 1 : 0);
    if (column < 0)
        return QRect(0, top, indicatorWidth() - ((m_options & dgColLines) ? 1 : 0), height);
    const int width = column < m_columns->Count() ? m_columns->Items(column)->Width() : 0;
    return QRect(columnLeft(column), top, width, height);
}

// -1: the indicator column; -2: no column there.
int TDBGrid::columnAt(int x) const
{
    if (x < indicatorWidth())
        return -1;
    const int line = (m_options & dgColLines) ? 1 : 0;
    int left = indicatorWidth() - m_horizontalOffset;
    for (int i = 0; i < m_columns->Count(); ++i) {
        if (!m_columns->Items(i)->Visible())
            continue;
        const int right = left + m_columns->Items(i)->Width() + line;
        if (x >= left && x < right)
            return i;
        left = right;
    }
    return -2;
}

// -1: the title row; otherwise the screen row (which may lie below the last row).
int TDBGrid::rowAt(int y) const
{
    if (y < titleHeight())
        return -1;
    return (y - titleHeight()) / rowHeight();
}

void TDBGrid::paint(QPainter &painter, const QRect &area)
{
    const QColor base = ColorToQColor(Color());
    const QColor face = ColorToQColor(clBtnFace);
    const QColor lineColor = face.darker(130);
    const QColor text = ColorToQColor(Font().Color);
    const QPalette &palette = m_view->palette();
    const bool colLines = m_options & dgColLines, rowLines = m_options & dgRowLines;
    const int viewWidth = viewport()->width();

    painter.fillRect(area, base);

    const bool active = m_link->Active();
    const int records = active ? m_link->RecordCount() : 0;
    const int current = active ? m_link->ActiveRecord() : -1;
    // An empty list still shows one blank row under the titles.
    const int screenRows = std::max(records, 1);
    const TDataSetState state = active ? DataSet()->State() : dsInactive;

    auto drawLines = [&](const QRect &cell) {
        painter.setPen(lineColor);
        if (colLines)
            painter.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, cell.bottom() + 1);
        if (rowLines)
            painter.drawLine(cell.left(), cell.bottom() + 1, cell.right() + 1, cell.bottom() + 1);
    };

    int painted = 0;
    {
        std::unique_ptr<ActiveRecordGuard> guard;
        if (records > 0)
            guard = std::make_unique<ActiveRecordGuard>(m_link.get());
        painter.setFont(Font().toQFont());
        for (int row = 0; row < screenRows; ++row) {
            const QRect rowArea(0, titleHeight() + row * rowHeight(), viewWidth, rowHeight());
            if (!rowArea.intersects(area))
                continue;
            const bool hasRecord = row < records;
            if (hasRecord) {
                m_link->SetActiveRecord(row);
                ++painted;
            }
            for (int column = 0; column < m_columns->Count(); ++column) {
                TColumn *col = m_columns->Items(column);
                if (!col->Visible())
                    continue;
                const QRect cell = cellRect(column, row);
                if (cell.right() < indicatorWidth() || cell.left() > viewWidth)
                    continue;
                const bool selected =
                    row == std::max(current, 0) && column == m_selectedIndex && m_view->hasFocus();
                if (selected) {
                    painter.fillRect(cell, palette.color(QPalette::Highlight));
                    painter.setPen(palette.color(QPalette::HighlightedText));
                } else {
                    painter.setPen(text);
                }
                TField *field = col->Field();
                if (hasRecord && field) {
                    String value;
                    try {
                        value = field->DisplayText();
                    } catch (const std::exception &) {
                        value.clear(); // a value that cannot be shown paints as empty
                    }
                    Qt::Alignment align = Qt::AlignLeft;
                    if (field->Alignment() == taRightJustify)
                        align = Qt::AlignRight;
                    else if (field->Alignment() == taCenter)
                        align = Qt::AlignHCenter;
                    const QRect textArea = cell.adjusted(CellMargin, 0, -CellMargin, 0);
                    painter.drawText(textArea, int(align | Qt::AlignVCenter),
                                     fittedCellText(painter.fontMetrics(), value, textArea.width()));
                }
                drawLines(cell);
            }
        }
    }
    m_paintedRows = painted;

    if (m_options & dgTitles) {
        painter.setFont(m_titleFont.toQFont());
        for (int column = 0; column < m_columns->Count(); ++column) {
            TColumn *col = m_columns->Items(column);
            if (!col->Visible())
                continue;
            const QRect cell = cellRect(column, -1);
            if (cell.right() < indicatorWidth() || cell.left() > viewWidth)
                continue;
            painter.fillRect(cell, face);
            painter.setPen(ColorToQColor(m_titleFont.Color));
            painter.drawText(cell.adjusted(CellMargin, 0, -CellMargin, 0),
                             int(Qt::AlignLeft | Qt::AlignVCenter), col->Title());
            drawLines(cell);
        }
    }

    if (m_options & dgIndicator) {
        for (int row = (m_options & dgTitles) ? -1 : 0; row < screenRows; ++row) {
            const QRect cell = cellRect(-1, row);
            painter.fillRect(cell, face);
            if (row >= 0 && row == current && records > 0)
                drawIndicatorMark(painter, cell, state);
            drawLines(cell);
        }
    }
}

// ---- showing and focus ----

// Each time its window opens, the grid is scrolled as far to the left as its
// current cell allows: a hidden window keeps its grid's current column, but a
// list that opens scrolled sideways, its first columns or its current cell out
// of sight, reads as a different list. Showing again after a minimise
// (spontaneous) keeps the place.
void TDBGrid::View::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (event->spontaneous())
        return;
    horizontalScrollBar()->setValue(0);
    m_grid->scrollToColumn(m_grid->SelectedIndex());
}

// The current cell is marked only while the grid has the focus, and on a real
// display the focus arrives after the window's first paint.
void TDBGrid::View::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TDBGrid::View::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
