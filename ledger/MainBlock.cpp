// Start-up order: the main window first (its layout opens the stock table, and
// the first window created is the main window), then the report layout before
// its data module, so its references to DataModule5.Query1 bind when the module
// is created. An error while a layout loads escapes to RunProgram, which shows
// the start-up error box and ends the run with exit code 1.
#include "ledger/MainBlock.h"

#include "about/Unit3.h"
#include "about/Unit9.h"
#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"
#include "report/Unit4.h"
#include "report/Unit5.h"

void ZorvelMainBlock()
{
    Application->Initialize();
    ZorvelCreateForms();
    Application->Run();
}

void ZorvelCreateForms()
{
    Application->CreateForm(Form1);
    Application->CreateForm(Form4);
    Application->CreateForm(DataModule5);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form8);
    Application->CreateForm(Form9);
}
