// The pick list: the current list of the shared data source in a read-only
// grid. A click on an item's cell makes it the current item, closes the list
// and leaves the caret in the search window's add field for the total.
#pragma once

#include "platform/dbcontrols/DBGrids.h"
#include "platform/forms/Forms.h"

class TForm8 : public TForm {
  public:
    TDBGrid *DBGrid1 = nullptr;

    explicit TForm8(TComponent *Owner);

    void DBGrid1CellClick(TColumn *Column);
};

extern TForm8 *Form8;
