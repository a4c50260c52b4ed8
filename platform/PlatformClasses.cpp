#include "PlatformClasses.h"

#include <initializer_list>

// Each layer defines its registration function; a layer left out of a build
// (a partial test build) simply registers nothing.
__attribute__((weak)) void RegisterDataClasses();
__attribute__((weak)) void RegisterControlsClasses();
__attribute__((weak)) void RegisterDBControlsClasses();
__attribute__((weak)) void RegisterReportClasses();

void RegisterPlatformClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (auto registerLayer : {RegisterDataClasses, RegisterControlsClasses, RegisterDBControlsClasses,
                               RegisterReportClasses})
        if (registerLayer)
            registerLayer();
}
