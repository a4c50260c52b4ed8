// Colours and fonts as the stored layouts give them.
#include "Controls.h"

#include <QApplication>
#include <QPalette>

// Translates stored colours and fonts into Qt's. A colour that is not negative holds red in its
// lowest byte, then green, then blue, so 0xF0CAA6 gives red 0xA6, green 0xCA and blue 0xF0.
// Negative values stand for system colours and are looked up in the application's palette at each
// call, with the window colour for those not listed. TFont::setStoredProperty fills the font one
// property at a time, using ColorFromIdentifier for named colours, and toQFont builds a QFont from
// the result.
QColor ColorToQColor(TColor color)
{
    if (color < 0) {
        const QPalette palette = QApplication::palette();
        switch (color) {
        case clBtnFace:
            return palette.color(QPalette::Button);
        case clWindow:
            return palette.color(QPalette::Base);
        case clWindowText:
            return palette.color(QPalette::Text);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor ColorFromIdentifier(const QString &name, bool *ok)
{
    // Values have blue in the high byte, the reverse of the usual RRGGBB: clRed is 0x0000FF.
    static const struct {
        const char *name;
        TColor color;
    } colors[] = {
        {"clBlack", clBlack},    {"clMaroon", 0x000080},
        {"clGreen", clGreen},    {"clOlive", 0x008080},
        {"clNavy", clNavy},      {"clPurple", 0x800080},
        {"clTeal", 0x808000},    {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},  {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},    {"clWhite", clWhite},
        {"clCream", clCream},    {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6}, {"clBtnFace", clBtnFace},
        {"clWindow", clWindow},  {"clWindowText", clWindowText},
    };
    for (const auto &entry : colors)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return entry.color;
        }
    // Black is also a valid result, so only ok tells an unknown name from clBlack.
    if (ok)
        *ok = false;
    return clBlack;
}

// Builds a new font at each call. Color is not carried over, as a QFont has none.
QFont TFont::toQFont() const
{
    QFont font;
    // The layouts were made with the Windows bitmap sans-serif; Liberation Sans is
    // a comparable face here and has Arial's metrics.
    if (Name.compare("MS Sans Serif", Qt::CaseInsensitive) == 0 ||
        Name.compare("Arial", Qt::CaseInsensitive) == 0)
        font.setFamily("Liberation Sans");
    else
        font.setFamily(Name);
    // A negative Height is the pixel size itself: -11 gives 11. A positive one is cut to four
    // fifths, so 16 gives 12; qMax keeps Height 1 from becoming 0, which Qt does not accept. Zero
    // leaves the default size.
    if (Height < 0)
        font.setPixelSize(-Height);
    else if (Height > 0)
        font.setPixelSize(qMax(1, Height * 4 / 5)); // a positive height includes the internal leading
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

bool TFont::setStoredProperty(const QString &subName, const LayoutValue &value, LayoutContext &context)
{
    if (subName == "Name") {
        Name = value.toString();
    } else if (subName == "Height") {
        Height = value.toInt();
    } else if (subName == "Size") {
        // Points become pixels at 96 per inch, and adding 36, half of 72, rounds to the nearest:
        // Size 8 gives 804 / 72, so Height is -11. Size and Height share this field, so the one
        // read last wins.
        Height = -(value.toInt() * 96 + 36) / 72;
    } else if (subName == "Style") {
        if (value.kind != LayoutValue::Set)
            context.raiseError(value, "set of font styles expected");
        // Starts from no styles, so the stored set replaces the earlier one and an empty set
        // clears it.
        int style = 0;
        for (const QString &item : value.toStringList()) {
            if (item == "fsBold")
                style |= fsBold;
            else if (item == "fsItalic")
                style |= fsItalic;
            else if (item == "fsUnderline")
                style |= fsUnderline;
            else if (item == "fsStrikeOut")
                style |= fsStrikeOut;
            else
                context.raiseError(value, "unknown font style '" + item + "'");
        }
        Style = style;
    } else if (subName == "Color") {
        if (value.kind == LayoutValue::Identifier) {
            bool ok = false;
            Color = ColorFromIdentifier(value.text, &ok);
            if (!ok)
                context.raiseError(value, "unknown colour '" + value.text + "'");
        } else {
            Color = value.toInt();
        }
    } else if (subName == "Charset") {
        // Texts are Unicode here; every character set reads the same.
    } else {
        // Tells the caller that the name is not a font property; bad values go to raiseError
        // instead.
        return false;
    }
    return true;
}
