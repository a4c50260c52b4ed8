// Test main: every test binary runs its cases inside one QApplication on the
// offscreen platform, with the platform classes registered for the layout reader.
#include "PlatformClasses.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    RegisterPlatformClasses();
    // Tests expect a full stop as decimal separator unless they set another.
    FormatSettings().DecimalSeparator = '.';
    return RUN_ALL_TESTS();
}
