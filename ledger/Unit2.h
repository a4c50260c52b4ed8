// The search window: finds items by the start of their name or by any part of
// it, narrows the list to items in stock or sold out, leads back to all records
// and to the pick list, and carries the item fields with their navigator and
// the two add fields for received and sold quantities.
//
// It decides the mode of the whole ledger: the shared data source Form1.DataSource1
// shows either Form1.Table1 (table mode) or this window's Query1 (query mode).
#pragma once

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/DB.h"
#include "platform/dbcontrols/DBCtrls.h"
#include "platform/forms/Forms.h"

class TForm2 : public TForm {
  public:
    TLabel *Label1 = nullptr;
    TEdit *Edit1 = nullptr;
    TButton *Button1 = nullptr;
    TQuery *Query1 = nullptr;
    TFloatField *Query1Cena = nullptr;
    TIntegerField *Query1BDEDesigner = nullptr;
    TStringField *Query1Name = nullptr;
    TIntegerField *Query1Vsego = nullptr;
    TIntegerField *Query1prodali = nullptr;
    TIntegerField *Query1Ostalos = nullptr;
    TLabel *Label2 = nullptr;
    TDBEdit *DBEdit1 = nullptr;
    TLabel *Label3 = nullptr;
    TDBEdit *DBEdit2 = nullptr;
    TEdit *Edit2 = nullptr;
    TLabel *Label4 = nullptr;
    TDBEdit *DBEdit3 = nullptr;
    TEdit *Edit3 = nullptr;
    TLabel *Label6 = nullptr;
    TButton *Button3 = nullptr;
    TButton *Button4 = nullptr;
    TLabel *Label5 = nullptr;
    TDBEdit *DBEdit4 = nullptr;
    TCheckBox *CheckBox1 = nullptr;
    TDBNavigator *DBNavigator1 = nullptr;
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem *N1 = nullptr;
    TMenuItem *N2 = nullptr;
    TMenuItem *N3 = nullptr;
    TMenuItem *N4 = nullptr;
    TMenuItem *N5 = nullptr;

    explicit TForm2(TComponent *Owner);

    void Button1Click(TObject *Sender);
    void Edit1KeyPress(TObject *Sender, Char &Key);
    void N2Click(TObject *Sender);
    void N3Click(TObject *Sender);
    void N4Click(TObject *Sender);
    void N5Click(TObject *Sender);
    void Query1CalcFields(TDataSet *DataSet);
    void Button3Click(TObject *Sender);
    void Button4Click(TObject *Sender);
    void Edit2KeyPress(TObject *Sender, Char &Key);
    void Edit3KeyPress(TObject *Sender, Char &Key);
    void DBEdit1KeyPress(TObject *Sender, Char &Key);
    void DBEdit2KeyPress(TObject *Sender, Char &Key);
    void DBEdit3KeyPress(TObject *Sender, Char &Key);
    void DBEdit4KeyPress(TObject *Sender, Char &Key);
    void DBNavigator1Click(TObject *Sender, TNavigateBtn Button);
};

extern TForm2 *Form2;
