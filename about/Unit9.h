// The help window: a short help text in an editable memo. Everything it holds
// comes from its stored layout; edits last until the end of the run.
#pragma once

#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"

class TForm9 : public TForm {
  public:
    TMemo *Memo1 = nullptr;

    explicit TForm9(TComponent *Owner);
};

extern TForm9 *Form9;
