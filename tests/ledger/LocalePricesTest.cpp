// Prices on a Russian or German desktop, where the C library itself writes and
// reads numbers with a decimal comma: every stored price shows in the grid and
// the item fields with the user's separator, goes through the cell editor and
// back unchanged, a price typed with the comma is stored as that number, and
// editing another field of the row leaves the stored price bit for bit.
#include "LedgerFixture.h"

#include "common/UserLocale.h"
#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "platform/dbcontrols/Beep.h"
#include "platform/rtl/SysUtils.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <memory>

namespace {

enum GridColumn { ColCena, ColNumber, ColName };

struct PriceCase {
    double value;
    const char *shown; // with the comma of both locales
};

const PriceCase Prices[] = {
    {0.3, "0,3"},     {12.5, "12,5"},       {1050.6, "1050,6"},     {2190, "2190"},
    {4507, "4507"},   {1e15, "1E15"},       {1.5e-300, "1,5E-300"}, {123456789012.345, "123456789012,345"},
    {-12.5, "-12,5"}, {-1050.6, "-1050,6"}, {-2190, "-2190"},
};

::testing::AssertionResult sameBits(double stored, double expected)
{
    if (std::memcmp(&stored, &expected, sizeof stored) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "stored " << QString::number(stored, 'g', 17).toStdString()
                                         << ", expected " << QString::number(expected, 'g', 17).toStdString();
}

class LocalePrices : public LedgerRun, public ::testing::WithParamInterface<const char *> {
  protected:
    void SetUp() override
    {
        LedgerRun::SetUp();
        m_locale = std::make_unique<UserLocale>(GetParam(), ',');
        ASSERT_EQ(m_locale->failure(), "");
        testing_hooks::SetBeepHandler([this] { ++m_beeps; });
    }
    void TearDown() override
    {
        testing_hooks::SetBeepHandler(nullptr);
        LedgerRun::TearDown();
        m_locale.reset();
    }

    // One row a price, named after its position.
    void startWithEveryPrice()
    {
        std::vector<StockRow> rows;
        for (size_t i = 0; i < std::size(Prices); ++i)
            rows.push_back(Item(QStringLiteral("Деталь %1").arg(i), 10, 3, Prices[i].value));
        start(rows);
    }
    std::vector<double> storedPrices()
    {
        std::vector<double> prices;
        for (const auto &row : m_db->query(QStringLiteral("SELECT Cena FROM zakaz ORDER BY \"№\"")))
            prices.push_back(row.at(0).toDouble());
        return prices;
    }

    TDBGrid *grid() const { return Form1->DBGrid1; }
    QWidget *gridTarget() const
    {
        return grid()->EditorMode() ? static_cast<QWidget *>(grid()->inplaceEditor()) : grid()->view();
    }
    void key(int code, const QString &text = {}) { sendKey(gridTarget(), code, Qt::NoModifier, text); }
    void typeInGrid(const QString &text)
    {
        for (const QChar c : text)
            key(0, QString(c));
    }
    void post() { QTest::mouseClick(Form1->DBNavigator1->buttonWidget(nbPost), Qt::LeftButton); }

    int m_beeps = 0;
    std::unique_ptr<UserLocale> m_locale;
};

} // namespace

TEST_P(LocalePrices, EveryStoredPriceShowsAndStaysAsStoredThroughTheCellEditorAndOtherEdits)
{
    startWithEveryPrice();
    for (size_t i = 0; i < std::size(Prices); ++i) {
        const PriceCase &c = Prices[i];
        SCOPED_TRACE(c.shown);
        ASSERT_EQ(Form1->Table1Name->Text(), QStringLiteral("Деталь %1").arg(i));
        EXPECT_EQ(Form1->Table1Cena->Text(), QString::fromUtf8(c.shown));
        grid()->SetSelectedIndex(ColCena);
        grid()->SetEditorMode(true);
        EXPECT_EQ(grid()->inplaceEditor()->text(), QString::fromUtf8(c.shown));
        // The user changes the last character and types it again: the editor's
        // text is written back into the row as it was loaded.
        key(Qt::Key_End);
        key(Qt::Key_Backspace);
        typeInGrid(QString::fromUtf8(c.shown).right(1));
        EXPECT_EQ(grid()->inplaceEditor()->text(), QString::fromUtf8(c.shown));
        post();
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.front().text.toStdString());
        m_boxes.clear();
        EXPECT_TRUE(sameBits(storedPrices().at(i), c.value));
        EXPECT_EQ(Form1->Table1Cena->Text(), QString::fromUtf8(c.shown));
        // Another field of the row edited and posted leaves the price as stored.
        grid()->SetSelectedIndex(ColName);
        grid()->SetEditorMode(false);
        typeInGrid(QStringLiteral("Шайба %1").arg(i));
        post();
        EXPECT_EQ(storedRow(QStringLiteral("Шайба %1").arg(i)).at(0).toString(),
                  QStringLiteral("Шайба %1").arg(i));
        EXPECT_TRUE(sameBits(storedPrices().at(i), c.value));
        key(Qt::Key_Down);
    }
    EXPECT_EQ(m_beeps, 0);
}

TEST_P(LocalePrices, APriceTypedWithTheCommaIsStoredAsTheNumber)
{
    start({Item("Болт", 10, 3, 3.0)});
    for (const PriceCase &c : Prices) {
        SCOPED_TRACE(c.shown);
        grid()->SetSelectedIndex(ColCena);
        grid()->SetEditorMode(false); // typing into the cell then replaces its text
        typeInGrid(QString::fromUtf8(c.shown));
        post();
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.front().text.toStdString());
        m_boxes.clear();
        EXPECT_TRUE(sameBits(storedPrices().at(0), c.value));
        EXPECT_EQ(Form1->Table1Cena->Text(), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(m_beeps, 0);
}

TEST_P(LocalePrices, TheSearchWindowsPriceFieldShowsThePriceAndOtherItemFieldsKeepIt)
{
    startWithEveryPrice();
    inSearchWindow([&] {
        for (size_t i = 0; i < std::size(Prices); ++i) {
            const PriceCase &c = Prices[i];
            SCOPED_TRACE(c.shown);
            EXPECT_EQ(Form2->DBEdit4->Text(), QString::fromUtf8(c.shown));
            // A new total in the item field, then on to the next row: the row is posted.
            retype(Form2->DBEdit2, "11");
            event([] { Form1->DataSource1->DataSet()->Next(); });
        }
    });
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.front().text.toStdString());
    const std::vector<double> stored = storedPrices();
    ASSERT_EQ(stored.size(), std::size(Prices));
    for (size_t i = 0; i < std::size(Prices); ++i)
        EXPECT_TRUE(sameBits(stored[i], Prices[i].value)) << Prices[i].shown;
    EXPECT_EQ(storedRow("Деталь 0").at(1).toInt(), 11);
}

INSTANTIATE_TEST_SUITE_P(CommaLocales, LocalePrices, ::testing::Values("ru_RU.UTF-8", "de_DE.UTF-8"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).substr(0, 5);
                         });
