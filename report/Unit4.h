// The stock list layout: the report QuickRep1 with its page header (date and
// time), title (column titles, first page only), one framed detail line per
// item of DataModule5.Query1 and page footer. The window carries the layout and
// is never shown; the main window's print command previews QuickRep1.
#pragma once

#include "platform/forms/Forms.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QuickRpt.h"

class TForm4 : public TForm {
  public:
    TQuickRep *QuickRep1 = nullptr;
    TQRBand *QRBand1 = nullptr;
    TQRBand *QRBand2 = nullptr;
    TQRBand *QRBand3 = nullptr;
    TQRBand *QRBand5 = nullptr;
    TQRSysData *QRSysData1 = nullptr;
    TQRDBText *QRDBText1 = nullptr;
    TQRDBText *QRDBText2 = nullptr;
    TQRDBText *QRDBText3 = nullptr;
    TQRDBText *QRDBText4 = nullptr;
    TQRLabel *QRLabel2 = nullptr;
    TQRLabel *QRLabel1 = nullptr;
    TQRLabel *QRLabel3 = nullptr;
    TQRLabel *QRLabel4 = nullptr;
    TQRLabel *QRLabel5 = nullptr;
    TQRLabel *QRLabel6 = nullptr;
    TQRLabel *QRLabel7 = nullptr;
    TQRLabel *QRLabel8 = nullptr;
    TQRDBText *QRDBText5 = nullptr;

    explicit TForm4(TComponent *Owner);
};

extern TForm4 *Form4;
