// The pick list's one handler.
#include "ledger/Unit8.h"

#include "ledger/Unit2.h"

TForm8 *Form8 = nullptr;

TForm8::TForm8(TComponent *Owner) : TForm(Owner, "ledger/Unit8.layout")
{
    Member("DBGrid1", DBGrid1);
    Handler("DBGrid1CellClick", &TForm8::DBGrid1CellClick);
}

// The press that led here has already made the clicked row current. Close only
// ends the modal loop once this handler returns; the focus lands in Edit2 as
// soon as the search window is active again.
void TForm8::DBGrid1CellClick(TColumn * /*Column*/)
{
    Form8->Close();
    Form2->Edit2->SetFocus();
}
