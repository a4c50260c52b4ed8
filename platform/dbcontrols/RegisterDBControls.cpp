// Registers the data-aware controls with the stored-layout reader.
#include "DBCtrls.h"
#include "DBGrids.h"

void RegisterDBControlsClasses()
{
    RegisterComponentClass<TDBGrid>("TDBGrid");
    RegisterComponentClass<TDBEdit>("TDBEdit");
    RegisterComponentClass<TDBNavigator>("TDBNavigator");
}
