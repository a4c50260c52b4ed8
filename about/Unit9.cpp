// The help window has no code of its own: its memo and text come from the layout.
#include "Unit9.h"

TForm9 *Form9 = nullptr;

TForm9::TForm9(TComponent *Owner) : TForm(Owner, "about/Unit9.layout")
{
    Member("Memo1", Memo1);
}
