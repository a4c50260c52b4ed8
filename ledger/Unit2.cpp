// The search window's handlers: name search, in-stock and sold-out lists, all
// records, the pick list, the quantity adjustment and the item entry keys.
#include "ledger/Unit2.h"

#include "ledger/Unit1.h"
#include "ledger/Unit8.h"

#include <cstdint>
#include <limits>

TForm2 *Form2 = nullptr;

namespace {

const Char Enter = Char(13);

// Our own refusal of a sum that a 32-bit quantity cannot hold: storing it
// would wrap it into a wrong (often negative) stock figure.
const char *const SumOutOfRange = "The sum %s is outside the range of field '%s'";

// The quantity a field would hold after adding the amount, refused with
// EConvertError before anything is written when it leaves the 32-bit range.
int CheckedSum(TIntegerField *field, int current, int amount)
{
    const std::int64_t sum = std::int64_t(current) + std::int64_t(amount);
    if (sum < std::numeric_limits<int>::min() || sum > std::numeric_limits<int>::max())
        throw EConvertError(Format(SumOutOfRange, {String::number(sum), field->FieldName()}));
    return int(sum);
}

void ReopenMainTable()
{
    Form1->Table1->SetActive(false);
    Form1->Table1->SetActive(true);
}

// One adjustment on the dataset of the current view: Edit first, then the
// current value, then the amount's conversion; nothing is written before both
// succeeded. Ends with the main table reopened.
void AddToQuantity(TDataSet *dataSet, TIntegerField *quantity, TEdit *amountEdit)
{
    dataSet->Edit();
    const int current = quantity->AsInteger();
    const int amount = StrToInt(amountEdit->Text());
    quantity->SetAsInteger(CheckedSum(quantity, current, amount));
    dataSet->Post();
    ReopenMainTable();
}

// The in-stock and sold-out lists differ only in their condition line.
void ShowList(TQuery *query, const String &condition)
{
    ReopenMainTable();
    query->Cancel();
    query->SQL()->Clear();
    query->SQL()->Add("SELECT *");
    query->SQL()->Add("from zakaz");
    query->SQL()->Add(condition);
    query->SQL()->Add("order by name");
    query->ExecSQL();
    Form1->DataSource1->SetDataSet(query);
    query->SetActive(true);
    ReopenMainTable();
}

} // namespace

TForm2::TForm2(TComponent *Owner) : TForm(Owner, "ledger/Unit2.layout")
{
    Member("Label1", Label1);
    Member("Edit1", Edit1);
    Member("Button1", Button1);
    Member("Query1", Query1);
    Member("Query1Cena", Query1Cena);
    Member("Query1BDEDesigner", Query1BDEDesigner);
    Member("Query1Name", Query1Name);
    Member("Query1Vsego", Query1Vsego);
    Member("Query1prodali", Query1prodali);
    Member("Query1Ostalos", Query1Ostalos);
    Member("Label2", Label2);
    Member("DBEdit1", DBEdit1);
    Member("Label3", Label3);
    Member("DBEdit2", DBEdit2);
    Member("Edit2", Edit2);
    Member("Label4", Label4);
    Member("DBEdit3", DBEdit3);
    Member("Edit3", Edit3);
    Member("Label6", Label6);
    Member("Button3", Button3);
    Member("Button4", Button4);
    Member("Label5", Label5);
    Member("DBEdit4", DBEdit4);
    Member("CheckBox1", CheckBox1);
    Member("DBNavigator1", DBNavigator1);
    Member("MainMenu1", MainMenu1);
    Member("N1", N1);
    Member("N2", N2);
    Member("N3", N3);
    Member("N4", N4);
    Member("N5", N5);

    Handler("Button1Click", &TForm2::Button1Click);
    Handler("Edit1KeyPress", &TForm2::Edit1KeyPress);
    Handler("N2Click", &TForm2::N2Click);
    Handler("N3Click", &TForm2::N3Click);
    Handler("N4Click", &TForm2::N4Click);
    Handler("N5Click", &TForm2::N5Click);
    Handler("Query1CalcFields", &TForm2::Query1CalcFields);
    Handler("Button3Click", &TForm2::Button3Click);
    Handler("Button4Click", &TForm2::Button4Click);
    Handler("Edit2KeyPress", &TForm2::Edit2KeyPress);
    Handler("Edit3KeyPress", &TForm2::Edit3KeyPress);
    Handler("DBEdit1KeyPress", &TForm2::DBEdit1KeyPress);
    Handler("DBEdit2KeyPress", &TForm2::DBEdit2KeyPress);
    Handler("DBEdit3KeyPress", &TForm2::DBEdit3KeyPress);
    Handler("DBEdit4KeyPress", &TForm2::DBEdit4KeyPress);
    Handler("DBNavigator1Click", &TForm2::DBNavigator1Click);
}

// Name search. The typed text goes in as the parameter's value, never into the
// statement, so quotes, colons and semicolons are plain characters; % and _
// keep their LIKE meaning. The run step lets the engine refuse the statement
// before the mode changes; the open that follows takes over what it ran.
void TForm2::Button1Click(TObject * /*Sender*/)
{
    if (Edit1->Text().isEmpty())
        return;
    Query1->Cancel();
    Query1->SQL()->Clear();
    Query1->SQL()->Add("SELECT *");
    Query1->SQL()->Add("from zakaz");
    Query1->SQL()->Add("where Name like :Name");
    Query1->SQL()->Add("order by name");
    if (CheckBox1->Checked())
        Query1->ParamByName("Name")->SetAsString("%" + Edit1->Text() + "%");
    else
        Query1->ParamByName("Name")->SetAsString(Edit1->Text() + "%");
    Query1->ExecSQL();
    Form1->DataSource1->SetDataSet(Query1);
    Query1->SetActive(true);
    ReopenMainTable();
}

// Enter in the search text runs the search; the key itself goes on unchanged.
void TForm2::Edit1KeyPress(TObject * /*Sender*/, Char &Key)
{
    if (Key == Enter)
        Button1->Click();
}

// In-stock list: items whose total exceeds what was sold.
void TForm2::N2Click(TObject * /*Sender*/)
{
    ShowList(Query1, "where vsego>prodali");
}

// Sold-out list: items with nothing left, over-sold ones included.
void TForm2::N3Click(TObject * /*Sender*/)
{
    ShowList(Query1, "where vsego<=prodali");
}

void TForm2::N4Click(TObject * /*Sender*/)
{
    Form8->ShowModal();
}

// All records: back to table mode. The query keeps its last result.
void TForm2::N5Click(TObject * /*Sender*/)
{
    Form1->DataSource1->SetDataSet(Form1->Table1);
    ReopenMainTable();
}

// Remaining quantity of a search result row, as for the main table.
void TForm2::Query1CalcFields(TDataSet * /*DataSet*/)
{
    const unsigned vsego = unsigned(Query1Vsego->AsInteger());
    const unsigned prodali = unsigned(Query1prodali->AsInteger());
    Query1Ostalos->SetAsInteger(int(vsego - prodali));
}

// "Прибавить": adds Edit2's amount to the total of the current item and saves
// it. Nothing is written before the amount has been converted and the sum
// checked; an error leaves the row in editing.
void TForm2::Button3Click(TObject * /*Sender*/)
{
    if (Form1->DataSource1->DataSet() == Query1)
        AddToQuantity(Query1, Query1Vsego, Edit2);
    if (Form1->DataSource1->DataSet() == Form1->Table1)
        AddToQuantity(Form1->Table1, Form1->Table1Vsego, Edit2);
}

// "Вычесть" records a sale: Edit3's amount is added to the sold count.
void TForm2::Button4Click(TObject * /*Sender*/)
{
    if (Form1->DataSource1->DataSet() == Query1)
        AddToQuantity(Query1, Query1prodali, Edit3);
    if (Form1->DataSource1->DataSet() == Form1->Table1)
        AddToQuantity(Form1->Table1, Form1->Table1prodali, Edit3);
}

// Enter in an add field adjusts, then moves to the other add field; after an
// error the click propagates and the focus stays here.
void TForm2::Edit2KeyPress(TObject * /*Sender*/, Char &Key)
{
    if (Key == Enter) {
        Button3->Click();
        Edit3->SetFocus();
    }
}

void TForm2::Edit3KeyPress(TObject * /*Sender*/, Char &Key)
{
    if (Key == Enter) {
        Button4->Click();
        Edit2->SetFocus();
    }
}

// The Enter chain of a new or changed item: name, total, sold, price; Enter in
// the price saves the row through the navigator's Refresh.
void TForm2::DBEdit1KeyPress(TObject * /*Sender*/, Char &Key)
{
    if (Key == Enter)
        DBEdit2->SetFocus();
}

void TForm2::DBEdit2KeyPress(TObject * /*Sender*/, Char &Key)
{
    if (Key == Enter)
        DBEdit3->SetFocus();
}

void TForm2::DBEdit3KeyPress(TObject * /*Sender*/, Char &Key)
{
    if (Key == Enter)
        DBEdit4->SetFocus();
}

void TForm2::DBEdit4KeyPress(TObject * /*Sender*/, Char &Key)
{
    if (Key == Enter)
        DBNavigator1->BtnClick(nbRefresh);
}

void TForm2::DBNavigator1Click(TObject * /*Sender*/, TNavigateBtn Button)
{
    if (Button == nbInsert)
        DBEdit1->SetFocus();
}
