// Test main: every test binary runs its cases inside one QApplication on the
// offscreen platform, with the platform classes registered for the layout reader.
// The locales that the build makes for the tests are found through LOCPATH.
#include "platform/PlatformClasses.h"
#include "platform/forms/PlatformApplication.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Under a locale the build makes for the tests, a run that silently stayed in the
// C locale would test nothing of what it is run for, so it fails instead.
bool environmentLocaleTookEffect()
{
    const QByteArray wanted = qgetenv("LC_ALL");
    if (wanted != "ru_RU.UTF-8" && wanted != "de_DE.UTF-8")
        return true;
    const char *actual = std::setlocale(LC_ALL, nullptr);
    const char *point = std::localeconv()->decimal_point;
    if (actual && wanted == actual && std::strcmp(point, ",") == 0)
        return true;
    std::fprintf(stderr,
                 "LC_ALL=%s did not take effect (the C library has %s, decimal point '%s'); LOCPATH=%s\n",
                 wanted.constData(), actual ? actual : "none", point, qgetenv("LOCPATH").constData());
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LOCPATH"))
        qputenv("LOCPATH", ZORVEL_LOCALE_DIR);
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
