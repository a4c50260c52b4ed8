// What the grid paints into its cells: a text that does not fit its column is
// cut at its end with an elision mark and never painted past the cell, so a
// narrow column shows a number's sign and first digits, never a shorter number;
// the current cell's mark is painted again as the focus comes and goes.
#include "DBControlsFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <algorithm>

namespace {

// A paint device that keeps every text run painted on it, in device coordinates.
class TextRecorder : public QPaintDevice {
  public:
    // One piece of text as it reached the engine. A cell's text may come in several runs, so the
    // test joins them before comparing.
    struct Run {
        QPointF start; // on the base line
        QString text;
        qreal width;
    };

    explicit TextRecorder(QSize size) : m_engine(this), m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const std::vector<Run> &runs() const { return m_engine.runs; }

    // The runs on a base line within `cell`'s height that reach into `cell`, left to right.
    std::vector<Run> runsIn(const QRect &cell) const
    {
        // QRect's bottom() and right() lie one pixel inside the true edge, hence the + 1. Overlap
        // is enough: with a cell from 100, a run starting at 95 and 10 wide reaches 105 and is
        // found, so that text spilling in from a neighbour is noticed.
        std::vector<Run> found;
        for (const Run &run : runs())
            if (run.start.y() > cell.top() && run.start.y() <= cell.bottom() + 1 &&
                run.start.x() < cell.right() + 1 && run.start.x() + run.width > cell.left())
                found.push_back(run);
        // Runs are kept in the order they were painted, which need not be the order they are read
        // in.
        std::sort(found.begin(), found.end(),
                  [](const Run &a, const Run &b) { return a.start.x() < b.start.x(); });
        return found;
    }

  protected:
    // QPainter asks the device for its size and resolution before it can lay out text. The fixed
    // 96 dots per inch and ratio of 1 keep one unit equal to one pixel, so run positions can be
    // compared with cell rectangles.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this ratio as a whole number multiplied by its own scale, so a ratio of 1
            // is returned as that scale.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    // Receives what QPainter draws and keeps the text. It claims all features so that QPainter
    // passes text on as text items, with the transform beside them, and does not work around
    // something the engine lacks.
    class Engine : public QPaintEngine {
      public:
        explicit Engine(TextRecorder *) : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            // The state carries a value for the transform when its flag is set, so the last one is
            // kept for the text that follows.
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        // Pixmaps, lines and shapes are dropped: these overrides keep them from reaching the base
        // class.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            // The position comes in the painter's coordinates and is mapped to the device's. The
            // width is measured from the font and not mapped, so it is right as long as the
            // painting is not scaled.
            runs.push_back({m_transform.map(at), item.text(),
                            QFontMetricsF(item.font()).horizontalAdvance(item.text())});
        }
        Type type() const override { return QPaintEngine::User; }

        std::vector<Run> runs;

      private:
        QTransform m_transform;
    };

    // paintEngine() is const but has to hand out an engine that can be written to, hence mutable.
    mutable Engine m_engine;
    QSize m_size;
};

// Whether the grid held the focus when its cells were last painted.
class PaintWatch : public QObject {
  public:
    // Paint events go to the viewport, while the focus belongs to the view around it, so one is
    // watched and the other asked. Qt removes the filter by itself when this object is destroyed.
    explicit PaintWatch(TDBGrid *grid) : m_grid(grid) { grid->viewport()->installEventFilter(this); }
    int paints() const { return m_paints; }
    bool lastMarked() const { return m_marked; }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++m_paints;
            // The filter runs before the viewport handles the event, so this is the focus the
            // painting is about to see.
            m_marked = m_grid->view()->hasFocus();
        }
        // False lets the event go on; returning true would stop the grid from painting.
        return false;
    }

  private:
    TDBGrid *m_grid;
    int m_paints = 0;
    bool m_marked = false;
};

class GridPaint : public StockWindowTest {
  protected:
    void fillTable() override
    {
        // The first row holds the largest and smallest int and a long price, texts too wide for a
        // narrow column; the second holds short ones. The smallest int is written as a subtraction
        // because 2147483648 does not fit an int before the minus is applied.
        engine->insertRows({{QString("Болт"), 2147483647, -2147483647 - 1, -123456789012.345, std::nullopt},
                            {QString("Гайка"), 10, -5, 12.5, std::nullopt}});
    }

    std::vector<TextRecorder::Run> paintedIn(int column, int row)
    {
        // A new recorder for each call, so the runs come from this painting alone. The whole
        // viewport is painted and the cell picked out afterwards, which lets text from other cells
        // show up in it.
        TextRecorder recorder(grid->viewport()->size());
        grid->viewport()->render(&recorder);
        return recorder.runsIn(grid->cellRect(column, row));
    }
};

} // namespace

TEST_F(GridPaint, ATextWiderThanItsColumnKeepsItsStartAndShowsItIsCut)
{
    struct Case {
        int column;
        int row;
        int width;
        QString full;
    };
    // The same number appears at 40 and at 200 pixels, so both a cut and a whole text can be met.
    // The test does not fix which it is, but works it out from the font.
    const Case cases[] = {
        {ColProdali, 0, 40, "-2147483648"},
        {ColProdali, 0, 200, "-2147483648"},
        {ColVsego, 0, 30, "2147483647"},
        {ColCena, 1, 24, "12.5"},
        {ColCena, 0, 50, "-123456789012.345"},
        {ColProdali, 1, 40, "-5"},
        {ColName, 1, 30, "Гайка"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.full.toStdString() + " in " + std::to_string(c.width) + " pixels");
        // The width goes first: both the cell's rectangle and the painting depend on it.
        grid->Columns()->Items(c.column)->SetWidth(c.width);
        const QRect cell = grid->cellRect(c.column, c.row);
        const std::vector<TextRecorder::Run> runs = paintedIn(c.column, c.row);
        ASSERT_FALSE(runs.empty());
        QString shown;
        for (const TextRecorder::Run &run : runs) {
            shown += run.text;
            EXPECT_GE(run.start.x(), cell.left()) << "painted past the cell's left edge";
            // One pixel because right() is the last pixel inside the cell, and half a pixel for a
            // text width that is not whole.
            EXPECT_LE(run.start.x() + run.width, cell.right() + 1.5) << "painted past the cell's right edge";
        }
        // Four pixels are kept for the margins, so a cell 40 wide has room for 36 of text.
        const bool fits = QFontMetrics(grid->Font().toQFont()).horizontalAdvance(c.full) <= cell.width() - 4;
        if (fits) {
            EXPECT_EQ(shown, c.full);
        } else {
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_GE(shown.size(), 2) << "at least the first character shows";
            // Without the mark, what is left must be the start of the full text: \"-21\" passes
            // for \"-2147483648\", while its last digits would not.
            EXPECT_TRUE(c.full.startsWith(shown.chopped(1))) << shown.toStdString();
        }
    }
}

TEST_F(GridPaint, TheCurrentCellsMarkFollowsTheFocus)
{
    QApplication::processEvents(); // the window's first paint
    PaintWatch watch(grid);
    struct Step {
        const char *what;
        TWinControl *focus;
        bool marked;
    };
    // The steps build on each other: the second needs the focus to be outside the grid, the third
    // needs it inside.
    const Step steps[] = {{"to an edit", editName, false},
                          {"back to the grid", grid, true},
                          {"to another edit", editVsego, false}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Checked along with the mark, because without a new painting lastMarked() would still
        // hold the answer of the step before.
        const int before = watch.paints();
        step.focus->SetFocus();
        // A widget's update is queued, so the painting happens here and not within SetFocus.
        QApplication::processEvents();
        EXPECT_GT(watch.paints(), before) << "not painted again";
        EXPECT_EQ(watch.lastMarked(), step.marked);
    }
}
