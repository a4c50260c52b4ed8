// The stock list layout has no code of its own: the report, its bands and texts
// are its stored layout; its data references bind when DataModule5 is created.
#include "report/Unit4.h"

TForm4 *Form4 = nullptr;

TForm4::TForm4(TComponent *Owner) : TForm(Owner, "report/Unit4.layout")
{
    Member("QuickRep1", QuickRep1);
    Member("QRBand1", QRBand1);
    Member("QRBand2", QRBand2);
    Member("QRBand3", QRBand3);
    Member("QRBand5", QRBand5);
    Member("QRSysData1", QRSysData1);
    Member("QRDBText1", QRDBText1);
    Member("QRDBText2", QRDBText2);
    Member("QRDBText3", QRDBText3);
    Member("QRDBText4", QRDBText4);
    Member("QRLabel2", QRLabel2);
    Member("QRLabel1", QRLabel1);
    Member("QRLabel3", QRLabel3);
    Member("QRLabel4", QRLabel4);
    Member("QRLabel5", QRLabel5);
    Member("QRLabel6", QRLabel6);
    Member("QRLabel7", QRLabel7);
    Member("QRLabel8", QRLabel8);
    Member("QRDBText5", QRDBText5);
}
