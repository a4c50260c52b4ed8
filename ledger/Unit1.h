// The main window: the current list of stock items in an editable grid with a
// record navigator below it, and the main menu (print, exit, search window,
// about box, help). It owns the stock table Table1 and the shared data source
// DataSource1 that every data-aware control of the ledger shows.
#pragma once

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/DB.h"
#include "platform/dbcontrols/DBCtrls.h"
#include "platform/dbcontrols/DBGrids.h"
#include "platform/forms/Forms.h"

class TForm1 : public TForm {
  public:
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem *N1 = nullptr;
    TDataSource *DataSource1 = nullptr;
    TTable *Table1 = nullptr;
    TPanel *Panel1 = nullptr;
    TDBNavigator *DBNavigator1 = nullptr;
    TMenuItem *N2 = nullptr;
    TMenuItem *N3 = nullptr;
    TMenuItem *N4 = nullptr;
    TMenuItem *N5 = nullptr;
    TMenuItem *N6 = nullptr;
    TMenuItem *N7 = nullptr;
    TMenuItem *N8 = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    TFloatField *Table1Cena = nullptr;
    TAutoIncField *Table1BDEDesigner = nullptr;
    TStringField *Table1Name = nullptr;
    TIntegerField *Table1Vsego = nullptr;
    TIntegerField *Table1prodali = nullptr;
    TIntegerField *Table1Ostalos = nullptr;

    explicit TForm1(TComponent *Owner);

    void N2Click(TObject *Sender);
    void N4Click(TObject *Sender);
    void FormCreate(TObject *Sender);
    void Table1CalcFields(TDataSet *DataSet);
    void N7Click(TObject *Sender);
    void N6Click(TObject *Sender);
    void N8Click(TObject *Sender);
};

extern TForm1 *Form1;
