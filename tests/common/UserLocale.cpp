/*
 * Moves process-wide locale state to another locale and back. The constructor saves the old state
 * in its initialisers, before its body changes anything, and records a mismatch in m_failure
 * instead of throwing, so the destructor still runs and restores.
 */
#include "UserLocale.h"

#include <clocale>
#include <cstring>

UserLocale::UserLocale(const char *name, char point)
    : m_name(name), m_oldCLocale(std::setlocale(LC_ALL, nullptr)), m_oldLcAll(qgetenv("LC_ALL")),
      m_hadLcAll(qEnvironmentVariableIsSet("LC_ALL")), m_oldSettings(FormatSettings())
{
    qputenv("LC_ALL", m_name);
    if (!std::setlocale(LC_ALL, name)) {
        m_failure = QStringLiteral("the C library has no locale %1 (LOCPATH=%2)")
                        .arg(QString::fromLatin1(m_name), QString::fromLocal8Bit(qgetenv("LOCPATH")));
    } else if (std::strcmp(std::localeconv()->decimal_point, QByteArray(1, point).constData()) != 0) {
        m_failure =
            QStringLiteral("the C library's decimal point under %1 is '%2'")
                .arg(QString::fromLatin1(m_name), QString::fromLocal8Bit(std::localeconv()->decimal_point));
    }
    // Qt gets the name without its encoding: "ru_RU.UTF-8" becomes "ru_RU".
    QLocale::setDefault(QLocale(QString::fromLatin1(m_name).section('.', 0, 0)));
    LoadFormatSettingsFromLocale();
    // An earlier failure is kept, since it is the cause.
    if (m_failure.isEmpty() && FormatSettings().DecimalSeparator != QChar(point))
        m_failure = QStringLiteral("the decimal separator read under %1 is '%2'")
                        .arg(QString::fromLatin1(m_name), QString(FormatSettings().DecimalSeparator));
}

UserLocale::~UserLocale()
{
    if (m_hadLcAll)
        qputenv("LC_ALL", m_oldLcAll);
    else
        qunsetenv("LC_ALL");
    std::setlocale(LC_ALL, m_oldCLocale.constData());
    QLocale::setDefault(m_oldDefault);
    LoadFormatSettingsFromLocale(); // the time locale of the environment again
    // Comes last, because the load above overwrites these settings.
    FormatSettings() = m_oldSettings;
}
