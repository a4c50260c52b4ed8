/*
 * Prepares the process environment for Qt and afterwards tests the result. The first function
 * fills variables that are unset or empty and leaves values chosen by the caller alone; the second
 * compares LC_ALL with the C library's state.
 */
#include "TestEnvironment.h"

#include <QByteArray>
#include <QtGlobal>
#include <clocale>
#include <cstdio>
#include <cstring>

void prepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LOCPATH"))
        qputenv("LOCPATH", ZORVEL_LOCALE_DIR);
}

bool environmentLocaleTookEffect()
{
    const QByteArray wanted = qgetenv("LC_ALL");
    // Any other LC_ALL passes unchecked, an unset one included.
    if (wanted != "ru_RU.UTF-8" && wanted != "de_DE.UTF-8")
        return true;
    const char *actual = std::setlocale(LC_ALL, nullptr);
    const char *point = std::localeconv()->decimal_point;
    // The name alone is not enough.
    if (actual && wanted == actual && std::strcmp(point, ",") == 0)
        return true;
    std::fprintf(stderr,
                 "LC_ALL=%s did not take effect (the C library has %s, decimal point '%s'); LOCPATH=%s\n",
                 wanted.constData(), actual ? actual : "none", point, qgetenv("LOCPATH").constData());
    return false;
}
