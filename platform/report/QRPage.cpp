// Page records: building, the compact binary form and replaying onto a painter.
#include "platform/report/QRPage.h"
#include "platform/forms/ApplicationScoped.h"

#include <QDataStream>
#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

constexpr quint8 RecordTag = 0x51; // first byte of every serialised record
// The largest sheet side a record may name, in tenths of a millimetre (ten
// metres, past any roll): the preview sizes its view in pixels from it.
constexpr float MaxPaperSide = 100000;

QFont qtFont(const QRFontSpec &spec)
{
    QFont font(QRFontFamily(spec.family));
    font.setBold(spec.style & 1);
    font.setItalic(spec.style & 2);
    font.setUnderline(spec.style & 4);
    font.setStrikeOut(spec.style & 8);
    // Unhinted outlines keep text widths proportional at every resolution, so
    // the boxes measured at generation fit the text on screen and on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

void writeText(QDataStream &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out << quint16(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

bool readText(QDataStream &in, QString &text)
{
    quint16 length = 0;
    in >> length;
    QByteArray utf8(length, Qt::Uninitialized);
    if (in.readRawData(utf8.data(), length) != length)
        return false;
    text = QString::fromUtf8(utf8);
    return in.status() == QDataStream::Ok;
}

} // namespace

QString QRFontFamily(const QString &name)
{
    if (name.isEmpty() || name.compare("Arial", Qt::CaseInsensitive) == 0 ||
        name.compare("MS Sans Serif", Qt::CaseInsensitive) == 0)
        return "Liberation Sans";
    return name;
}

double QRTextWidth(const QRFontSpec &spec, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // Reports use one or two fonts: the application keeps the metrics of the last
    // one, measured on a device of 254 dots per inch, one dot per tenth of a millimetre.
    struct Measure {
        QImage device;
        QRFontSpec spec;
        std::unique_ptr<QFontMetricsF> metrics;
    };
    static ApplicationScoped<Measure> scoped;
    Measure &measure = scoped.get([] {
        Measure made;
        made.device = QImage(1, 1, QImage::Format_ARGB32);
        made.device.setDotsPerMeterX(10000);
        made.device.setDotsPerMeterY(10000);
        return made;
    });
    if (!measure.metrics || !(measure.spec == spec)) {
        QFont font = qtFont(spec);
        font.setPointSizeF(spec.pointSize);
        measure.metrics = std::make_unique<QFontMetricsF>(font, &measure.device);
        measure.spec = spec;
    }
    return measure.metrics->horizontalAdvance(text);
}

int QRPageRecord::fontIndex(const QRFontSpec &font)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

void QRPageRecord::addFill(const QRectF &rect, QRgb color)
{
    QRPageOp op;
    op.kind = QRPageOp::Fill;
    op.rect = rect;
    op.color = color;
    ops.push_back(std::move(op));
}

void QRPageRecord::addFrame(const QRectF &rect, quint8 sides, float penWidth, QRgb color)
{
    QRPageOp op;
    op.kind = QRPageOp::Frame;
    op.rect = rect;
    op.sides = sides;
    op.penWidth = penWidth;
    op.color = color;
    ops.push_back(std::move(op));
}

void QRPageRecord::addText(const QRectF &rect, quint16 font, QRgb color, const QString &text)
{
    QRPageOp op;
    op.kind = QRPageOp::Text;
    op.rect = rect;
    op.font = font;
    op.color = color;
    op.text = text;
    ops.push_back(std::move(op));
}

QStringList QRPageRecord::texts() const
{
    QStringList result;
    for (const QRPageOp &op : ops)
        if (op.kind == QRPageOp::Text)
            result << op.text;
    return result;
}

QByteArray QRPageRecord::serialize() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << RecordTag << float(paperWidth) << float(paperLength);
    out << quint16(fonts.size());
    for (const QRFontSpec &font : fonts) {
        writeText(out, font.family);
        out << float(font.pointSize) << quint8(font.style);
    }
    out << quint32(ops.size());
    for (const QRPageOp &op : ops) {
        out << quint8(op.kind) << float(op.rect.x()) << float(op.rect.y()) << float(op.rect.width())
            << float(op.rect.height()) << quint32(op.color);
        if (op.kind == QRPageOp::Frame) {
            out << op.sides << op.penWidth;
        } else if (op.kind == QRPageOp::Text) {
            out << op.font;
            writeText(out, op.text);
        }
    }
    return bytes;
}

bool QRPageRecord::deserialize(const QByteArray &bytes, QRPageRecord &record)
{
    QDataStream in(bytes);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    quint8 tag = 0;
    float width = 0, length = 0;
    in >> tag >> width >> length;
    if (in.status() != QDataStream::Ok || tag != RecordTag || !(width > 0) || !(length > 0) ||
        !std::isfinite(width) || !std::isfinite(length) || width > MaxPaperSide || length > MaxPaperSide)
        return false;
    record = QRPageRecord();
    record.paperWidth = width;
    record.paperLength = length;
    quint16 fontCount = 0;
    in >> fontCount;
    for (int i = 0; i < fontCount; ++i) {
        QRFontSpec font;
        float size = 0;
        quint8 style = 0;
        if (!readText(in, font.family))
            return false;
        in >> size >> style;
        if (!(size > 0) || size > 1000)
            return false;
        font.pointSize = size;
        font.style = style;
        record.fonts.push_back(font);
    }
    quint32 opCount = 0;
    in >> opCount;
    if (in.status() != QDataStream::Ok || opCount > quint32(bytes.size()))
        return false;
    record.ops.reserve(opCount);
    for (quint32 i = 0; i < opCount; ++i) {
        QRPageOp op;
        quint8 kind = 0;
        float x = 0, y = 0, w = 0, h = 0;
        quint32 color = 0;
        in >> kind >> x >> y >> w >> h >> color;
        // A damaged record may hold anything; a coordinate that is not a number
        // or is infinite would have the painter draw nonsense or nothing at all.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
            return false;
        op.rect = QRectF(x, y, w, h);
        op.color = color;
        switch (kind) {
        case QRPageOp::Fill:
            op.kind = QRPageOp::Fill;
            break;
        case QRPageOp::Frame:
            op.kind = QRPageOp::Frame;
            in >> op.sides >> op.penWidth;
            if (!std::isfinite(op.penWidth))
                return false;
            break;
        case QRPageOp::Text:
            op.kind = QRPageOp::Text;
            in >> op.font;
            if (op.font >= record.fonts.size() || !readText(in, op.text))
                return false;
            break;
        default:
            return false;
        }
        if (in.status() != QDataStream::Ok)
            return false;
        record.ops.push_back(std::move(op));
    }
    return in.status() == QDataStream::Ok && in.atEnd();
}

void QRPageRecord::replay(QPainter &painter, double dotsPerTenth) const
{
    painter.save();
    painter.scale(dotsPerTenth, dotsPerTenth);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A point size resolves against the device's resolution and then the scale
    // applies again; dividing the resolution out leaves the size in tenths of a
    // millimetre, as the page measures it.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    std::vector<QFont> qtFonts;
    for (const QRFontSpec &spec : fonts) {
        QFont font = qtFont(spec);
        font.setPointSizeF(spec.pointSize * 254.0 / deviceDpi);
        qtFonts.push_back(font);
    }
    for (const QRPageOp &op : ops) {
        switch (op.kind) {
        case QRPageOp::Fill:
            painter.fillRect(op.rect, QColor::fromRgb(op.color));
            break;
        case QRPageOp::Frame: {
            const QColor color = QColor::fromRgb(op.color);
            const QRectF &r = op.rect;
            const double t = op.penWidth;
            if (op.sides & Top)
                painter.fillRect(QRectF(r.left(), r.top(), r.width(), t), color);
            if (op.sides & Bottom)
                painter.fillRect(QRectF(r.left(), r.bottom() - t, r.width(), t), color);
            if (op.sides & Left)
                painter.fillRect(QRectF(r.left(), r.top(), t, r.height()), color);
            if (op.sides & Right)
                painter.fillRect(QRectF(r.right() - t, r.top(), t, r.height()), color);
            break;
        }
        case QRPageOp::Text: {
            painter.setFont(qtFonts.at(op.font));
            painter.setPen(QColor::fromRgb(op.color));
            // The baseline sits one ascent below the box's top (Liberation Sans: 0.905 em).
            const double ascent = fonts.at(op.font).pointSize * QRTenthsPerPoint * 0.905;
            painter.drawText(QPointF(op.rect.left(), op.rect.top() + ascent), op.text);
            break;
        }
        }
    }
    painter.restore();
}
