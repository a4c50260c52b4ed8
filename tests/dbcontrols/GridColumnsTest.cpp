// The grid's columns: persistent columns bound by field name in whichever dataset
// the source holds, default columns made anew from the fields on every switch or
// change of fields, titles and default widths, resizing, and the stored layout.
#include "DBControlsFixture.h"

#include <QFontMetrics>

namespace {

class GridColumns : public StockWindowTest {
  protected:
    // The query takes the form as owner, so callers must not delete it. It is returned already
    // open, with its fields available.
    TQuery *openQuery(const QStringList &sql)
    {
        auto *query = new TQuery(form.get());
        query->SetName("Query1");
        query->SetDatabaseName("Zakaz");
        query->SQL()->Assign(sql);
        query->Open();
        return query;
    }
    static QStringList columnNames(TDBGrid *target)
    {
        QStringList names;
        for (int i = 0; i < target->Columns()->Count(); ++i)
            names << target->Columns()->Items(i)->FieldName();
        return names;
    }
    // Lists the dataset's own fields in order, so the expected default columns are taken from the
    // dataset and not written out by hand.
    static QStringList fieldNames(TDataSet *dataSet)
    {
        QStringList names;
        for (TField *field : dataSet->Fields().list())
            names << field->FieldName();
        return names;
    }
};

} // namespace

TEST_F(GridColumns, PersistentColumnsFollowTheSourceByFieldName)
{
    // The same names in the same order as buildWindow adds them; switching datasets must change
    // neither.
    const QStringList stored = {"Cena", "№", "Name", "Vsego", "prodali", "Ostalos"};
    TQuery *query = openQuery({"select * from zakaz", "order by Name desc"});
    // Goes to the query and then back to the table, so the columns must rebind in both directions
    // to fields of the dataset now in the source.
    for (TDataSet *dataSet : std::vector<TDataSet *>{query, table}) {
        SCOPED_TRACE(dataSet->Name().toStdString());
        source->SetDataSet(dataSet);
        EXPECT_EQ(grid->Columns()->State(), csCustomized);
        EXPECT_EQ(columnNames(grid), stored);
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            TField *field = grid->Columns()->Items(i)->Field();
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->DataSet(), dataSet);
            EXPECT_EQ(field->FieldName(), stored[i]);
        }
    }
    source->SetDataSet(query);
    // The selected column is still the first one, Cena, and the stored price 2.0 is shown without
    // a fraction.
    EXPECT_EQ(grid->SelectedField()->AsString(), "2"); // Cena of "Шайба Ё", first by name descending
}

TEST_F(GridColumns, DefaultColumnsAreMadeAnewFromTheFields)
{
    // No columns are added to this grid, which is what keeps it in csDefault; the fixture's own
    // grid is csCustomized.
    auto *plain = new TDBGrid(form.get());
    plain->SetParent(form.get());
    plain->SetBounds(0, 420, 600, 120);
    plain->SetDataSource(source);
    EXPECT_EQ(plain->Columns()->State(), csDefault);
    EXPECT_EQ(columnNames(plain), fieldNames(table));

    TQuery *query = openQuery({"select * from zakaz"});
    source->SetDataSet(query);
    EXPECT_EQ(columnNames(plain), fieldNames(query));
    EXPECT_EQ(plain->Columns()->Items(0)->Field()->DataSet(), query);

    // Other fields after a reopen with another statement: other columns.
    query->SQL()->Assign({"select Name, Cena from zakaz"});
    // Close is not called here: the new statement has to take effect through Open alone.
    query->Open();
    EXPECT_EQ(columnNames(plain), QStringList({"Name", "Cena"}));

    // A source without a dataset leaves no default columns, and they return as soon as the table
    // is set again.
    source->SetDataSet(nullptr);
    EXPECT_EQ(plain->Columns()->Count(), 0);
    source->SetDataSet(table);
    EXPECT_EQ(columnNames(plain), fieldNames(table));
}

TEST_F(GridColumns, TitlesAreFieldNamesAndWidthsComeFromDisplayWidths)
{
    const int digit = QFontMetrics(grid->Font().toQFont()).horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics titleMetrics(grid->TitleFont().toQFont());
    struct WidthCase {
        int column;
        const char *title;
        int characters;
    };
    // The character counts are display widths; 100 for Name is the size given to that field in
    // buildWindow.
    for (const WidthCase c : {WidthCase{ColCena, "Cena", 10}, WidthCase{ColNumber, "№", 10},
                              WidthCase{ColName, "Name", 100}, WidthCase{ColOstalos, "Ostalos", 10}}) {
        SCOPED_TRACE(c.title);
        TColumn *column = grid->Columns()->Items(c.column);
        EXPECT_EQ(column->Title(), QString::fromUtf8(c.title));
        // The wider of content and title wins, each with 4 pixels added. If a digit were 7 pixels
        // wide, 10 characters would need 10 * 7 + 4 = 74.
        const int expected =
            std::max(c.characters * digit + 4, titleMetrics.horizontalAdvance(column->Title()) + 4);
        EXPECT_EQ(column->Width(), expected);
        // A computed width is not marked as stored; only an explicit one is, as after dragging a
        // border.
        EXPECT_FALSE(column->WidthStored());
    }
}

TEST_F(GridColumns, DraggingATitleBorderResizesTheColumn)
{
    TColumn *column = grid->Columns()->Items(ColNumber);
    const int before = column->Width();
    // Row -1 is the title row.
    const QRect title = grid->cellRect(ColNumber, -1);
    // QRect::right() is the last pixel inside the title, so adding 1 lands on the line between the
    // two columns.
    const QPoint border(title.right() + 1, title.center().y());
    input::drag(grid->viewport(), border, border + QPoint(25, 0));
    EXPECT_EQ(column->Width(), before + 25);
    EXPECT_TRUE(column->WidthStored());
    // One pixel of grid line separates the cells: it lies at right() + 1 and the next column
    // starts at right() + 2.
    EXPECT_EQ(grid->cellRect(ColName, 0).left(), grid->cellRect(ColNumber, 0).right() + 2);
    EXPECT_EQ(currentName(), "Болт М6"); // a title drag moves no row
}

TEST_F(GridColumns, StoredPropertiesAreRead)
{
    auto *stored = new TDBGrid(form.get());
    TestLayoutContext context;
    context.components["DataSource1"] = source;
    int clicks = 0;
    // Wrapped in the event type because std::any gives a value back only as the exact type put in;
    // a bare lambda would have a type of its own.
    context.handlers["DBGrid1CellClick"] = TDBGridClickEvent([&](TColumn *) { ++clicks; });

    LayoutValue columns;
    columns.kind = LayoutValue::Collection;
    // Each property is a name, a value and a line number. The items leave out most properties on
    // purpose: whatever is not listed keeps its default.
    columns.collection.push_back({{"Expanded", identifier("False"), 1},
                                  {"FieldName", stringValue("Name"), 2},
                                  {"Width", integerValue(50), 3}});
    columns.collection.push_back(
        {{"FieldName", stringValue("Vsego"), 5}, {"Visible", identifier("False"), 6}});
    const std::vector<std::pair<QString, LayoutValue>> properties = {
        {"DataSource", identifier("DataSource1")},
        {"ReadOnly", identifier("True")},
        {"Options", setOf({"dgTitles", "dgIndicator", "dgColLines"})},
        {"TitleFont.Height", integerValue(-16)},
        {"TitleFont.Name", stringValue("MS Sans Serif")},
        {"OnCellClick", identifier("DBGrid1CellClick")},
        {"Columns", columns},
    };
    for (const auto &[name, value] : properties)
        EXPECT_TRUE(stored->SetStoredProperty(name, value, context)) << name.toStdString();

    EXPECT_EQ(stored->DataSource(), source);
    EXPECT_TRUE(stored->ReadOnly());
    // The stored set replaces the default options and is not added to them.
    EXPECT_EQ(stored->Options(), dgTitles | dgIndicator | dgColLines);
    EXPECT_EQ(stored->TitleFont().Height, -16);
    ASSERT_EQ(stored->Columns()->Count(), 2);
    EXPECT_EQ(stored->Columns()->State(), csCustomized);
    // Here name is the fixture's string field again; the loop variable of the same name hid it
    // only inside the loop.
    EXPECT_EQ(stored->Columns()->Items(0)->Field(), name);
    EXPECT_EQ(stored->Columns()->Items(0)->Width(), 50);
    EXPECT_FALSE(stored->Columns()->Items(1)->Visible());
    ASSERT_TRUE(stored->OnCellClick);
    stored->OnCellClick(stored->Columns()->Items(0));
    EXPECT_EQ(clicks, 1);

    // An unknown column property and an unknown option name must both throw and not be skipped
    // silently.
    LayoutValue wrong;
    wrong.kind = LayoutValue::Collection;
    wrong.collection.push_back({{"Colour", identifier("clRed"), 9}});
    EXPECT_THROW(stored->SetStoredProperty("Columns", wrong, context), Exception);
    EXPECT_THROW(stored->SetStoredProperty("Options", setOf({"dgSomething"}), context), Exception);
}

TEST_F(GridColumns, DefaultOptionsAreTheEditableSet)
{
    // Compares the whole set, so adding a default option breaks this test just as removing one
    // does.
    EXPECT_EQ(grid->Options(), dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                                   dgTabs | dgConfirmDelete | dgCancelOnExit);
    EXPECT_FALSE(grid->ReadOnly());
}

TEST_F(GridColumns, TheCurrentColumnIsScrolledIntoView)
{
    const QRect view = grid->viewport()->rect();
    // Goes to the last column, back to the first, then right again, so scrolling is needed in both
    // directions. The cell must also clear the indicator strip at the left, not just lie within
    // the viewport.
    for (int column : {int(ColOstalos), int(ColCena), int(ColProdali)}) {
        SCOPED_TRACE(column);
        grid->SetSelectedIndex(column);
        const QRect cell = grid->cellRect(column, 0);
        EXPECT_GE(cell.left(), grid->indicatorWidth());
        EXPECT_LE(cell.right(), view.right());
    }
}

TEST_F(GridColumns, TheLayoutReaderKnowsTheDataAwareControls)
{
    for (const char *className : {"TDBGrid", "TDBEdit", "TDBNavigator"}) {
        SCOPED_TRACE(className);
        // Created without an owner, so the unique_ptr alone is responsible for deleting the
        // component.
        std::unique_ptr<TComponent> created(ComponentRegistry::create(className, nullptr));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->ClassName(), QString(className));
    }
}
