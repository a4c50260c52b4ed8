// The main window's handlers: the menu commands, the creation handler and the
// remaining-quantity rule of the stock table.
#include "ledger/Unit1.h"

#include "about/Unit3.h"
#include "about/Unit9.h"
#include "ledger/Unit2.h"
#include "report/Unit4.h"
#include "report/Unit5.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1(TComponent *Owner) : TForm(Owner, "ledger/Unit1.layout")
{
    Member("MainMenu1", MainMenu1);
    Member("N1", N1);
    Member("DataSource1", DataSource1);
    Member("Table1", Table1);
    Member("Panel1", Panel1);
    Member("DBNavigator1", DBNavigator1);
    Member("N2", N2);
    Member("N3", N3);
    Member("N4", N4);
    Member("N5", N5);
    Member("N6", N6);
    Member("N7", N7);
    Member("N8", N8);
    Member("DBGrid1", DBGrid1);
    Member("Table1Cena", Table1Cena);
    Member("Table1BDEDesigner", Table1BDEDesigner);
    Member("Table1Name", Table1Name);
    Member("Table1Vsego", Table1Vsego);
    Member("Table1prodali", Table1prodali);
    Member("Table1Ostalos", Table1Ostalos);

    Handler("N2Click", &TForm1::N2Click);
    Handler("N4Click", &TForm1::N4Click);
    Handler("FormCreate", &TForm1::FormCreate);
    Handler("Table1CalcFields", &TForm1::Table1CalcFields);
    Handler("N7Click", &TForm1::N7Click);
    Handler("N6Click", &TForm1::N6Click);
    Handler("N8Click", &TForm1::N8Click);
}

// Exit: the main window's close ends the run without a question; a row still
// being edited is dropped when the table closes.
void TForm1::N2Click(TObject * /*Sender*/)
{
    Close();
}

void TForm1::N4Click(TObject * /*Sender*/)
{
    Form2->ShowModal();
}

// The table is already open from the stored layout; Open then changes nothing.
void TForm1::FormCreate(TObject * /*Sender*/)
{
    Table1->Open();
}

// Remaining quantity: total minus sold, an empty value counting as 0. The
// difference wraps like the 32-bit arithmetic it stands for, so that reading
// rows never stops on quantities near the limits.
void TForm1::Table1CalcFields(TDataSet * /*DataSet*/)
{
    const unsigned vsego = unsigned(Table1Vsego->AsInteger());
    const unsigned prodali = unsigned(Table1prodali->AsInteger());
    Table1Ostalos->SetAsInteger(int(vsego - prodali));
}

// Print: refresh the report query, then show the stock list in the preview.
void TForm1::N7Click(TObject * /*Sender*/)
{
    DataModule5->Query1->SetActive(false);
    DataModule5->Query1->SetActive(true);
    Form4->QuickRep1->Preview();
}

void TForm1::N6Click(TObject * /*Sender*/)
{
    Form3->ShowModal();
}

void TForm1::N8Click(TObject * /*Sender*/)
{
    Form9->ShowModal();
}
