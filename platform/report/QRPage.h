// One generated page as a compact record: white fills, frames and text runs in
// tenths of a millimetre, in the order they were drawn, with the page's fonts by
// index. A record is what the page store and the page files hold; replaying it
// onto any painter draws the page at that painter's resolution, so the preview,
// the printer and a PDF all show the same page.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

struct QRFontSpec {
    QString family;
    double pointSize = 10;
    int style = 0; // TFontStyle bits
    bool operator==(const QRFontSpec &other) const = default;
};

struct QRPageOp {
    enum Kind : quint8 { Fill = 1, Frame = 2, Text = 3 };
    Kind kind = Fill;
    QRectF rect;        // tenths of a millimetre on the sheet
    QRgb color = 0;     // fill, frame or text colour
    quint8 sides = 0;   // Frame: 1 top, 2 bottom, 4 left, 8 right
    float penWidth = 0; // Frame: line thickness, drawn inside the rectangle
    quint16 font = 0;   // Text: index into the page's fonts
    QString text;       // Text: one line, drawn from the rectangle's top-left
};

class QRPageRecord {
  public:
    enum Side : quint8 { Top = 1, Bottom = 2, Left = 4, Right = 8 };

    double paperWidth = 2100; // tenths of a millimetre
    double paperLength = 2970;
    std::vector<QRFontSpec> fonts;
    std::vector<QRPageOp> ops;

    int fontIndex(const QRFontSpec &font); // adds the font when it is new
    void addFill(const QRectF &rect, QRgb color);
    void addFrame(const QRectF &rect, quint8 sides, float penWidth, QRgb color);
    void addText(const QRectF &rect, quint16 font, QRgb color, const QString &text);

    // Every text run in drawing order.
    QStringList texts() const;

    QByteArray serialize() const;
    // False, leaving `record` unspecified, when the bytes are not a whole record.
    static bool deserialize(const QByteArray &bytes, QRPageRecord &record);

    // Draws the page with its top-left corner at the painter's origin; `dotsPerTenth`
    // is the painter's device pixels per tenth of a millimetre.
    void replay(QPainter &painter, double dotsPerTenth) const;
};

// Fonts as the report uses them: "Arial" and "MS Sans Serif" map to Liberation
// Sans, which has Arial's metrics.
QString QRFontFamily(const QString &name);
// Width in tenths of a millimetre of one line of text in the given font.
double QRTextWidth(const QRFontSpec &font, const QString &text);
// Tenths of a millimetre in one point.
constexpr double QRTenthsPerPoint = 254.0 / 72.0;
