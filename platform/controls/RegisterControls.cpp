// The standard controls, by the class names the stored layouts use.
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"

void RegisterControlsClasses()
{
    RegisterComponentClass<TLabel>("TLabel");
    RegisterComponentClass<TEdit>("TEdit");
    RegisterComponentClass<TButton>("TButton");
    RegisterComponentClass<TCheckBox>("TCheckBox");
    RegisterComponentClass<TPanel>("TPanel");
    RegisterComponentClass<TMemo>("TMemo");
    RegisterComponentClass<TTimer>("TTimer");
    RegisterComponentClass<TMainMenu>("TMainMenu");
    RegisterComponentClass<TMenuItem>("TMenuItem");
}
