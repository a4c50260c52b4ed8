// Test main of the window layers: every test binary runs its cases inside one
// QApplication on the offscreen platform, with the platform classes registered
// for the layout reader. The locales that the build makes for the tests are
// found through LOCPATH.
#include "TestEnvironment.h"
#include "platform/PlatformClasses.h"
#include "platform/forms/PlatformApplication.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    prepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    // Sets the C library's locale from the environment, as in the program.
    PlatformApplication app(argc, argv);
    if (!environmentLocaleTookEffect())
        return 1;
    RegisterPlatformClasses();
    // Tests expect a full stop as decimal separator unless they set another.
    FormatSettings().DecimalSeparator = '.';
    return RUN_ALL_TESTS();
}
