// The report data module has no code of its own: its query and fields are its
// stored layout.
#include "report/Unit5.h"

TDataModule5 *DataModule5 = nullptr;

TDataModule5::TDataModule5(TComponent *Owner) : TDataModule(Owner, "report/Unit5.layout")
{
    Member("Query1", Query1);
    Member("Query1BDEDesigner", Query1BDEDesigner);
    Member("Query1Name", Query1Name);
    Member("Query1Vsego", Query1Vsego);
    Member("Query1prodali", Query1prodali);
    Member("Query1Ostalos", Query1Ostalos);
    Member("Query1Cena", Query1Cena);
}
