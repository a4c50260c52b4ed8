// Every character of the Windows-1251 code page (the Cyrillic one the program's
// texts were made for) goes into the table and comes back unchanged, is stored
// as UTF-8 that other tools read, and is found by a case-insensitive search.
#include "StockDataSets.h"

namespace {

// The printable characters of Windows-1251 above ASCII, in code order
// (0x98 is unassigned; 0xA0 and 0xAD are the no-break space and the soft hyphen).
const char16_t UpperHalf[] = u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
                             u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";

QString everyCharacter()
{
    QString text;
    for (char c = 0x20; c < 0x7F; ++c)
        text += QChar(c);
    return text + QString::fromUtf16(UpperHalf);
}

// The text in pieces that fit the 100-character name field.
QStringList pieces(const QString &text)
{
    QStringList parts;
    for (int i = 0; i < text.size(); i += 100)
        parts << text.mid(i, 100);
    return parts;
}

TEST(CodePage, EveryCharacterRoundTripsThroughTheTable)
{
    ASSERT_EQ(QString::fromUtf16(UpperHalf).size(), 127); // 0x80..0xFF without 0x98
    EngineFixture fixture;
    const QStringList names = pieces(everyCharacter());
    {
        StockTable stock;
        stock.table->Open();
        for (const QString &name : names) {
            stock.table->Append();
            stock.name->SetAsString(name);
            stock.table->Post();
        }
    }
    // Stored as UTF-8 text that a tool outside the engine reads back.
    const auto stored = fixture.query("SELECT Name FROM zakaz ORDER BY \"№\"");
    ASSERT_EQ(int(stored.size()), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(stored[size_t(i)][0].toString(), names[i]);
    // And through a fresh open of the table.
    StockTable again;
    again.table->Open();
    for (const QString &name : names) {
        EXPECT_EQ(again.name->AsString(), name);
        again.table->Next();
    }
}

TEST(CodePage, SearchIgnoresTheCaseOfEveryCyrillicLetter)
{
    EngineFixture fixture;
    const QString upper = QString::fromUtf16(u"ЂЃЉЊЌЋЏЎЈҐЁЄЇІЅАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    std::vector<StockRow> rows;
    for (QChar letter : upper)
        rows.push_back({QString(letter) + "-деталь", 1, 0, 1.0, 1});
    fixture.insertRows(rows);
    StockQuery stock;
    for (QChar letter : upper) {
        SCOPED_TRACE(QString(letter).toStdString());
        stock.query->Close();
        stock.query->SQL()->Clear();
        stock.query->SQL()->Add("SELECT * FROM zakaz WHERE Name LIKE :Name");
        stock.query->ParamByName("Name")->SetAsString(QString(letter).toLower() + "%");
        stock.query->Open();
        ASSERT_FALSE(stock.query->IsEmpty());
        EXPECT_EQ(stock.name->AsString(), QString(letter) + "-деталь");
        stock.query->Next();
        EXPECT_TRUE(stock.query->Eof());
    }
}

} // namespace
