#include "platform/PlatformClasses.h"

#include <initializer_list>

// Each layer defines its registration function. The references are strong on
// purpose: they pull each layer's registration out of its static library.
void RegisterDataClasses();
void RegisterControlsClasses();
void RegisterDBControlsClasses();
void RegisterReportClasses();

void RegisterPlatformClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (auto registerLayer :
         {RegisterDataClasses, RegisterControlsClasses, RegisterDBControlsClasses, RegisterReportClasses})
        registerLayer();
}
