// Test main of the layers below the windows (run-time library, engine, data):
// the cases run inside one QCoreApplication, so these binaries need no Qt GUI
// or Widgets library at all.
#include "TestEnvironment.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    prepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    // Sets the C library's locale from the environment, as in the program.
    QCoreApplication app(argc, argv);
    if (!environmentLocaleTookEffect())
        return 1;
    // Tests expect a full stop as decimal separator unless they set another.
    FormatSettings().DecimalSeparator = '.';
    return RUN_ALL_TESTS();
}
