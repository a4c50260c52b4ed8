// Opening a table: persistent fields bound by name and kind, the index the table
// is ordered by, the exclusive open, and the stored layout properties.
#include "StockDataSets.h"
#include "common/CaseNames.h"
#include "platform/engine/Engine.h"

#include <QFile>

#include <QProcess>
#include <any>
#include <map>

namespace {

// Tables are opened with wrong fields, missing files or no index, and the exact message and the
// closed state afterwards are checked; other tests confirm what a successful open gives. The
// exclusive test brings in a second process to see the lock from outside. The layout tests apply
// stored properties through a fake context in the reader's order: properties first, then child
// fields, then Loaded, which is where a stored Active takes effect.
struct BindingCase {
    const char *fieldName;
    TFieldType kind;
    const char *message;
};

// Gives the kind as it is written in the mismatch messages; it also serves the test names and
// failure reports.
const char *kindName(TFieldType kind)
{
    switch (kind) {
    case ftString:
        return "String";
    case ftInteger:
        return "Integer";
    case ftFloat:
        return "Float";
    case ftAutoInc:
        return "AutoInc";
    default:
        return "Unknown";
    }
}

void PrintTo(const BindingCase &c, std::ostream *os)
{
    *os << c.fieldName << " as " << kindName(c.kind);
}

class PersistentFieldBinding : public testing::TestWithParam<BindingCase> {};

TEST_P(PersistentFieldBinding, FailsWithTheDataSetsNameAndLeavesItClosed)
{
    const BindingCase c = GetParam();
    EngineFixture fixture;
    StockTable stock;
    TField *extra = nullptr;
    // The kind decides the class of the field, since a field's kind comes from its class. The
    // default branch makes the float field.
    switch (c.kind) {
    case ftInteger:
        // The owner passed here keeps the field and releases it, so the test does not delete it.
        extra = new TIntegerField(&stock.owner);
        break;
    case ftAutoInc:
        extra = new TAutoIncField(&stock.owner);
        break;
    case ftString:
        extra = new TStringField(&stock.owner);
        break;
    default:
        extra = new TFloatField(&stock.owner);
        break;
    }
    extra->SetFieldName(QString::fromUtf8(c.fieldName));
    // The field joins those the table already has, so Vsego may be bound twice; it is the extra
    // field that must make the open fail.
    extra->SetDataSet(stock.table);
    try {
        stock.table->Open();
        FAIL() << "opened";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
    }
    // A failed bind must not leave the table half open.
    EXPECT_FALSE(stock.table->Active());
}

// Vsego is refused as AutoInc because the column is a plain integer. The opposite direction, an
// integer field on the auto-increment column, is allowed and has its own test below.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersistentFieldBinding,
    testing::Values(BindingCase{"Nazvanie", ftInteger, "Table1: Field 'Nazvanie' not found"},
                    BindingCase{"Vsego", ftString,
                                "Table1: Type mismatch for field 'Vsego', expecting: String actual: Integer"},
                    BindingCase{
                        "Vsego", ftAutoInc,
                        "Table1: Type mismatch for field 'Vsego', expecting: AutoInc actual: Integer"},
                    BindingCase{"Cena", ftInteger,
                                "Table1: Type mismatch for field 'Cena', expecting: Integer actual: Float"},
                    BindingCase{"Name", ftFloat,
                                "Table1: Type mismatch for field 'Name', expecting: Float actual: String"}),
    [](const testing::TestParamInfo<BindingCase> &info) {
        // Vsego occurs twice, so the kind is needed to keep the names apart.
        return case_names::fromWords(info.param.fieldName) + "As" + kindName(info.param.kind);
    });

TEST(TableOpening, IntegerFieldReadsTheAutoIncrementColumn)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(2));
    StockTable stock;
    // A second field on the number column, of the plain integer class.
    auto *plain = new TIntegerField(&stock.owner);
    plain->SetFieldName("№");
    plain->SetDataSet(stock.table);
    stock.table->Open();
    EXPECT_EQ(plain->AsInteger(), 1);
    // Fields are found without regard to case: the column is spelled Ostalos.
    EXPECT_EQ(stock.table->FieldByName("ostalos"), stock.ostalos);
    try {
        stock.table->FieldByName("Nothing");
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QString("Table1: Field 'Nothing' not found"));
    }
}

TEST(TableOpening, NeedsAnIndexLedByTheOrderColumn)
{
    EngineFixture fixture;
    // The order column exists but has neither a key nor an index, so the failure is about the
    // index and not about a missing column.
    fixture.exec("CREATE TABLE plain (\"№\" INTEGER, Name TEXT)");
    TTable table(nullptr);
    table.SetName("Table1");
    table.SetDatabaseName("Zakaz");
    table.SetTableName("plain");
    table.SetIndexFieldNames("№");
    try {
        table.Open();
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QString("Table1: No index for fields '№'"));
    }
    EXPECT_FALSE(table.Active());
}

TEST(TableOpening, MissingTableOrAliasRaisesTheEnginesError)
{
    EngineFixture fixture;
    // One pair has a good alias with an unknown table, the other an unknown alias with a good
    // table; both errors come from the engine.
    for (const auto &[alias, tableName] :
         std::vector<std::pair<QString, QString>>{{"Zakaz", "nosuch"}, {"Nowhere", "zakaz"}}) {
        TTable table(nullptr);
        table.SetDatabaseName(alias);
        table.SetTableName(tableName);
        EXPECT_THROW(table.Open(), EDBEngineError);
        EXPECT_FALSE(table.Active());
    }
}

TEST(TableOpening, EachFailureToOpenGivesItsMessageAndLeavesTheTableClosed)
{
    EngineFixture fixture;
    fixture.exec("CREATE TABLE plain (\"№\" INTEGER, Name TEXT)");
    // A path in the fixture's folder where no file exists; the alias added below points to it.
    const QString missingFile = fixture.folder() + "/gone.db";
    fixture.exec("SELECT 1"); // the fixture's own alias stays as it is
    {
        // The block closes the file at its end, so the new section is on disk before a table looks
        // up the alias.
        QFile config(fixture.configPath());
        // Appending keeps the fixture's own alias, which two of the cases still need.
        ASSERT_TRUE(config.open(QIODevice::Append));
        config.write(("\n[Gone]\nDriver=SQLITE\nDatabase=" + missingFile + "\n").toUtf8());
    }
    struct OpenCase {
        QString alias;
        QString tableName;
        QString message;
    };
    // The cases go from the outside in: unknown alias, alias without its file, missing table,
    // table without the index. The last message comes from the dataset and therefore starts with
    // its name.
    const std::vector<OpenCase> cases = {
        {"Nowhere", "zakaz", engine::messages::aliasNotFound("Nowhere")},
        {"Gone", "zakaz", engine::messages::databaseMissing(missingFile)},
        {"Zakaz", "sklad", engine::messages::tableNotFound("sklad")},
        {"Zakaz", "plain", "Table1: No index for fields '№'"},
    };
    for (const OpenCase &c : cases) {
        // A new table for each case, so nothing is carried over from the failure before.
        StockTable stock(true);
        stock.table->SetDatabaseName(c.alias);
        stock.table->SetTableName(c.tableName);
        try {
            stock.table->Open();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "opened " << c.tableName.toStdString();
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        EXPECT_FALSE(stock.table->Active());
        EXPECT_EQ(stock.table->State(), dsInactive);
    }
}

TEST(TableOpening, ExclusiveKeepsOthersOutWhileTheSessionsQueriesGoOn)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(3));
    StockTable stock(true);
    stock.table->Open();
    // Another program (the sqlite3 tool) is refused while the table is held.
    QProcess tool;
    tool.start("sqlite3", {fixture.databasePath(), "SELECT count(*) FROM zakaz"});
    // This fails as well when the sqlite3 tool cannot be started, so a missing tool is not taken
    // for a refusal.
    ASSERT_TRUE(tool.waitForFinished());
    // A failing exit code alone could have other causes; the error text must also say that the
    // database is locked.
    EXPECT_NE(tool.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError()).contains("locked"));

    StockQuery search;
    search.search("Деталь%");
    // The query edits and posts while the table is still open, which works because both belong to
    // the same session.
    search.query->Edit();
    search.vsego->SetAsInteger(99);
    search.query->Post();
    // The table is reopened to read the row as the query stored it.
    stock.table->Close();
    stock.table->Open();
    EXPECT_EQ(stock.vsego->AsInteger(), 99);
}

// A layout context over a fixed set of components and handlers.
class FakeLayout : public LayoutContext {
  public:
    // Both maps are looked up by the text of the stored value; a name that is missing raises
    // std::out_of_range and so fails the test.
    std::map<QString, TComponent *> components;
    std::map<QString, std::any> handlers;
    void bindReference(const LayoutValue &value, std::function<void(TComponent *)> bind) override
    {
        // The reference is bound at once, so the component has to be in the map before the
        // property is set.
        bind(components.at(value.text));
    }
    [[noreturn]] void raiseError(const LayoutValue &, const QString &message) override
    {
        throw Exception(message);
    }
    QString fileName() const override { return "Unit1.layout"; }

  protected:
    // The std::any must hold exactly the handler type the property asks for; a lambda stored
    // without conversion would not match.
    std::any findHandler(const LayoutValue &value) override { return handlers.at(value.text); }
};

// Builds an unquoted word of the layout: true, false, a constant, or the name of a component or
// handler.
LayoutValue identifier(const QString &text)
{
    LayoutValue v;
    v.kind = LayoutValue::Identifier;
    v.text = text;
    return v;
}

// Builds a quoted text of the layout, such as a table or field name.
LayoutValue string(const QString &text)
{
    LayoutValue v;
    v.kind = LayoutValue::String;
    v.text = text;
    return v;
}

// The reader reaches components through TComponent, as these helpers do.
bool setProperty(TComponent *component, const QString &name, const LayoutValue &value, LayoutContext &layout)
{
    return component->SetStoredProperty(name, value, layout);
}

void insertChild(TComponent *parent, TComponent *child)
{
    parent->InsertStoredChild(child);
}

void loaded(TComponent *component)
{
    component->Loaded();
}

TEST(StoredLayout, PropertiesAreAppliedAndActiveOpensInLoaded)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(2));
    TComponent owner(nullptr);
    FakeLayout layout;
    int calculated = 0;
    // Wrapped in the event type on purpose, since std::any remembers the exact type it is given.
    // The counter shows that the handler was really connected.
    layout.handlers["Table1CalcFields"] = TDataSetNotifyEvent([&](TDataSet *) { ++calculated; });

    auto *table = new TTable(&owner);
    table->SetName("Table1");
    // Active comes before OnCalcFields and before the fields exist, so opening the table at once
    // would be too early; the value has to wait for Loaded.
    const std::vector<std::pair<QString, LayoutValue>> properties = {
        {"TableName", string("zakaz")},
        {"DatabaseName", string("Zakaz")},
        {"SessionName", string("Default")},
        {"IndexFieldNames", string("№")},
        {"Exclusive", identifier("false")},
        {"Active", identifier("true")},
        {"OnCalcFields", identifier("Table1CalcFields")}};
    for (const auto &[name, value] : properties)
        EXPECT_TRUE(setProperty(table, name, value, layout)) << name.toStdString();
    // An unknown property is reported by false and not by an error, leaving the caller to decide.
    EXPECT_FALSE(setProperty(table, "NoSuchProperty", string("x"), layout));

    auto *number = new TAutoIncField(&owner);
    EXPECT_TRUE(setProperty(number, "FieldName", string("№"), layout));
    // Makes the field one of the table's persistent fields; being owned by the same component is
    // not enough.
    insertChild(table, number);
    auto *rest = new TIntegerField(&owner);
    EXPECT_TRUE(setProperty(rest, "FieldName", string("Ostalos"), layout));
    EXPECT_TRUE(setProperty(rest, "FieldKind", identifier("fkCalculated"), layout));
    EXPECT_TRUE(setProperty(rest, "Calculated", identifier("true"), layout));
    insertChild(table, rest);

    auto *source = new TDataSource(&owner);
    // The table is registered under its name first, so the DataSet reference below can be
    // resolved.
    layout.components["Table1"] = table;
    EXPECT_TRUE(setProperty(source, "DataSet", identifier("Table1"), layout));
    EXPECT_TRUE(setProperty(source, "AutoEdit", identifier("false"), layout));
    EXPECT_EQ(source->DataSet(), table);
    EXPECT_FALSE(source->AutoEdit());

    // Active was stored as true some steps ago, yet the table is still closed.
    EXPECT_FALSE(table->Active());
    loaded(table);
    EXPECT_TRUE(table->Active());
    // Two fields were inserted, so the table has just these two, in order of insertion, although
    // zakaz has more columns.
    EXPECT_EQ(table->FieldCount(), 2);
    EXPECT_EQ(table->Fields()[0], number);
    EXPECT_TRUE(rest->Calculated());
    EXPECT_EQ(number->AsInteger(), 1);
    // At least once, because how often the rows are calculated while opening is not part of the
    // rule.
    EXPECT_GE(calculated, 1);
}

TEST(StoredLayout, QueryLinesAndFlags)
{
    EngineFixture fixture;
    FakeLayout layout;
    TQuery query(nullptr);
    LayoutValue lines;
    lines.kind = LayoutValue::List;
    // The statement is stored as a list of lines; the parameter :Name in the second line must be
    // found without a separate declaration, which gives the count of 1 below.
    lines.items = {string("SELECT *"), string("from zakaz where Name like :Name")};
    EXPECT_TRUE(setProperty(&query, "SQL.Strings", lines, layout));
    EXPECT_TRUE(setProperty(&query, "RequestLive", identifier("true"), layout));
    EXPECT_TRUE(setProperty(&query, "Filtered", identifier("true"), layout));
    EXPECT_TRUE(setProperty(&query, "AutoRefresh", identifier("true"), layout));
    EXPECT_EQ(query.SQL()->Count(), 2);
    EXPECT_EQ(query.Params()->Count(), 1);
    EXPECT_TRUE(query.RequestLive());
    EXPECT_TRUE(query.Filtered());
    EXPECT_TRUE(query.AutoRefresh());
}

TEST(StoredLayout, RegisteredClassesAreKnownToTheReader)
{
    // This layer's test main registers nothing: the data layer registers its own.
    RegisterDataClasses();
    // These are the class names a layout may use for data components; each one must be known once
    // the registration has run.
    for (const char *name :
         {"TTable", "TQuery", "TDataSource", "TIntegerField", "TAutoIncField", "TStringField", "TFloatField"})
        EXPECT_TRUE(ComponentRegistry::knows(name)) << name;
}

} // namespace
