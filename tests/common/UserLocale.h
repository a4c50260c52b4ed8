// Switches the test process to a user's locale as the program sees it on that
// user's desktop: the C library's locale (which Qt sets from the environment at
// start-up), the environment's LC_ALL, Qt's default locale, and the run-time
// library's formats read from them. Restores all of it when it goes.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

class UserLocale {
  public:
    // `name` as in LC_ALL, e.g. "ru_RU.UTF-8"; `point` is the decimal point that
    // locale has.
    UserLocale(const char *name, char point);
    ~UserLocale();
    UserLocale(const UserLocale &) = delete;
    UserLocale &operator=(const UserLocale &) = delete;

    // Empty when the locale took effect, else what did not: a test under it
    // asserts this, so a missing locale fails the test instead of passing it
    // in the C locale.
    QString failure() const { return m_failure; }

  private:
    QByteArray m_name;
    QByteArray m_oldCLocale;
    QByteArray m_oldLcAll;
    bool m_hadLcAll;
    QLocale m_oldDefault;
    TFormatSettings m_oldSettings;
    QString m_failure;
};
