// Page records: what goes in comes back out of the compact form, damaged bytes
// are refused, and replaying draws the boxes where the record puts them.
#include "platform/report/QRCtrls.h"
#include "platform/report/QRPage.h"
#include "platform/rtl/SysUtils.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QRPageRecord samplePage()
{
    QRPageRecord page;
    const int font = page.fontIndex({"Arial", 10, 0});
    page.addFill(QRectF(100, 100, 1899.71, 105.83), qRgb(255, 255, 255));
    page.addText(QRectF(184.67, 142.33, 120, 44.98), quint16(font), qRgb(0, 0, 0),
                 "Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ў Џ Ґ ђ ѓ є ѕ і ї ј љ њ ћ ќ ў џ ґ Ё ё №");
    page.addFrame(QRectF(100, 205.83, 1899.71, 105.83), QRPageRecord::Top | QRPageRecord::Bottom, 3.53f,
                  qRgb(0, 0, 0));
    return page;
}

TEST(PageRecord, SurvivesItsCompactForm)
{
    QRPageRecord page = samplePage();
    QRPageRecord back;
    ASSERT_TRUE(QRPageRecord::deserialize(page.serialize(), back));
    ASSERT_EQ(back.ops.size(), page.ops.size());
    EXPECT_EQ(back.texts(), page.texts());
    EXPECT_EQ(back.fonts, page.fonts);
    EXPECT_NEAR(back.ops[2].rect.top(), 205.83, 0.01);
    EXPECT_EQ(back.ops[2].sides, QRPageRecord::Top | QRPageRecord::Bottom);
    EXPECT_EQ(page.fontIndex({"Arial", 10, 0}), 0); // fonts are kept once, by index
    EXPECT_LT(page.serialize().size(), 200);        // compact: no picture, no glyphs
}

TEST(PageRecord, RefusesDamagedBytes)
{
    const QByteArray good = samplePage().serialize();
    QByteArray wrongTag = good;
    wrongTag[0] = 'x';
    QByteArray badKind = good;
    badKind[good.indexOf(char(QRPageOp::Fill), 20)] = char(9);
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {{"empty", {}},
                          {"truncated", good.left(good.size() - 3)},
                          {"wrong tag", wrongTag},
                          {"trailing bytes", good + "x"},
                          {"unknown operation", badKind}};
    for (const Case &c : cases) {
        QRPageRecord back;
        EXPECT_FALSE(QRPageRecord::deserialize(c.bytes, back)) << c.what;
    }
}

// A sheet no printer takes would have the preview size its view in pixels far
// past what an int holds; a record from a report file is not trusted with it.
TEST(PageRecord, RefusesAPaperSizeNoSheetHas)
{
    struct Case {
        const char *what;
        double width, length;
        bool accepted;
    };
    const Case cases[] = {{"A4", 2100, 2970, true},
                          {"A0 landscape", 11890, 8410, true},
                          {"ten metres wide", 100000, 2970, true},
                          {"wider", 100001, 2970, false},
                          {"longer", 2100, 1e6, false},
                          {"largest float wide", 3.4e38, 2970, false},
                          {"largest float long", 2100, 3.4e38, false}};
    for (const Case &c : cases) {
        QRPageRecord page = samplePage();
        page.paperWidth = c.width;
        page.paperLength = c.length;
        QRPageRecord back;
        EXPECT_EQ(QRPageRecord::deserialize(page.serialize(), back), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(back.paperWidth, c.width) << c.what;
        }
    }
}

TEST(PageRecord, ReplaysAtTheDevicesResolution)
{
    // 0.1 device pixels a tenth of a millimetre: an A4 sheet is 210 x 297 pixels.
    QRPageRecord page;
    page.addFill(QRectF(0, 0, 2100, 2970), qRgb(255, 255, 255));
    page.addFrame(QRectF(100, 100, 1000, 500), QRPageRecord::Top | QRPageRecord::Left, 10, qRgb(0, 0, 0));
    QImage image(210, 297, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    page.replay(painter, 0.1);
    painter.end();
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 10), qRgb(0, 0, 0)); // top line inside the frame's rectangle
    EXPECT_EQ(image.pixel(10, 40), qRgb(0, 0, 0)); // left line
    EXPECT_EQ(image.pixel(50, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(105, 40), qRgb(255, 255, 255)); // no right side asked for
}

TEST(TextMeasure, WidthGrowsWithTheTextAndTheSize)
{
    const QRFontSpec arial10{"Arial", 10, 0};
    const double one = QRTextWidth(arial10, "Наименование");
    EXPECT_GT(one, 150); // about 2 cm at 10 points
    EXPECT_LT(one, 300);
    EXPECT_NEAR(QRTextWidth(arial10, "Наименование Наименование"), 2 * one + QRTextWidth(arial10, " "), 1.0);
    EXPECT_NEAR(QRTextWidth({"Arial", 20, 0}, "Наименование"), 2 * one, 0.02 * 2 * one);
    EXPECT_EQ(QRTextWidth(arial10, ""), 0);
}

TEST(DateTimeText, ShortDateThenLongTimeUnlessMidnight)
{
    FormatSettings().ShortDateFormat = "%d.%m.%Y";
    FormatSettings().LongTimeFormat = "%-H:%M:%S";
    struct Case {
        QDateTime moment;
        const char *text;
    };
    const Case cases[] = {{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "05.03.2024 14:07:09"},
                          {QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1)), "31.12.2024 0:00:01"},
                          {QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "31.12.2024"}};
    for (const Case &c : cases)
        EXPECT_EQ(QRDateTimeText(c.moment), QString::fromUtf8(c.text));
    FormatSettings().ShortDateFormat.clear();
    FormatSettings().LongTimeFormat.clear();
}

} // namespace
