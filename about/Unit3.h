// The about box: four credit lines that scroll up through the window one pixel
// a tick, and eight digit labels that show a new random 0 or 1 every tick.
// Both timers run from creation to the end of the run, shown or hidden.
#pragma once

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"

class TForm3 : public TForm {
  public:
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *Label4 = nullptr;
    TTimer *Timer1 = nullptr;
    TLabel *Label5 = nullptr;
    TLabel *Label6 = nullptr;
    TLabel *Label7 = nullptr;
    TLabel *Label8 = nullptr;
    TLabel *Label9 = nullptr;
    TLabel *Label10 = nullptr;
    TLabel *Label11 = nullptr;
    TLabel *Label12 = nullptr;
    TTimer *Timer2 = nullptr;

    explicit TForm3(TComponent *Owner);

    void FormCreate(TObject *Sender);
    void Timer1Timer(TObject *Sender);
    void Timer2Timer(TObject *Sender);
};

extern TForm3 *Form3;
