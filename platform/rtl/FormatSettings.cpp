// The user's number, date and time formats. The C library's own locale state is
// never consulted: Qt sets it from the environment at start-up, and a test or a
// library may switch it, so the number texts would change with it. Dates and
// times are formatted with an LC_TIME locale object of our own instead.
#include "SysUtils.h"

#include <QLocale>
#include <clocale>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace {

// The LC_TIME locale that the environment names, or the C locale when the named
// one is not installed.
class TimeLocale {
  public:
    TimeLocale() { reload(); }
    ~TimeLocale() { release(); }
    TimeLocale(const TimeLocale &) = delete;
    TimeLocale &operator=(const TimeLocale &) = delete;

    void reload()
    {
        release();
        m_locale = newlocale(LC_TIME_MASK, "", locale_t(0));
        if (!m_locale)
            m_locale = newlocale(LC_TIME_MASK, "C", locale_t(0));
    }
    locale_t get() const { return m_locale; }
    String item(nl_item what) const
    {
        return m_locale ? QString::fromUtf8(nl_langinfo_l(what, m_locale)) : String();
    }

  private:
    void release()
    {
        if (m_locale)
            freelocale(m_locale);
        m_locale = locale_t(0);
    }
    locale_t m_locale = locale_t(0);
};

TimeLocale &timeLocale()
{
    static TimeLocale locale;
    return locale;
}

String formatMoment(const String &format, const std::tm &moment)
{
    if (format.isEmpty())
        return {};
    const QByteArray pattern = format.toUtf8();
    // strftime reports an empty result and a full buffer alike with 0.
    for (size_t size = 128; size <= 4096; size *= 2) {
        QByteArray buffer(qsizetype(size), Qt::Uninitialized);
        const size_t written =
            strftime_l(buffer.data(), size, pattern.constData(), &moment, timeLocale().get());
        if (written > 0)
            return QString::fromUtf8(buffer.constData(), qsizetype(written));
    }
    return {};
}

std::tm blankMoment()
{
    std::tm moment{};
    // No daylight-saving information and no zone: %Z and %z print nothing.
    moment.tm_isdst = -1;
    return moment;
}

} // namespace

TFormatSettings &FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

void LoadFormatSettingsFromLocale()
{
    const QLocale locale;
    TFormatSettings &settings = FormatSettings();
    const QString point = locale.decimalPoint();
    settings.DecimalSeparator = point.isEmpty() ? QChar(u'.') : point.at(0);
    timeLocale().reload();
    settings.ShortDateFormat = timeLocale().item(D_FMT);
    settings.LongTimeFormat = timeLocale().item(T_FMT);
}

String DateToStr(const QDate &date)
{
    const String &stored = FormatSettings().ShortDateFormat;
    std::tm moment = blankMoment();
    moment.tm_year = date.year() - 1900;
    moment.tm_mon = date.month() - 1;
    moment.tm_mday = date.day();
    moment.tm_wday = date.dayOfWeek() % 7;
    moment.tm_yday = date.dayOfYear() - 1;
    return formatMoment(stored.isEmpty() ? timeLocale().item(D_FMT) : stored, moment);
}

String TimeToStr(const QTime &time)
{
    const String &stored = FormatSettings().LongTimeFormat;
    std::tm moment = blankMoment();
    moment.tm_hour = time.hour();
    moment.tm_min = time.minute();
    moment.tm_sec = time.second();
    return formatMoment(stored.isEmpty() ? timeLocale().item(T_FMT) : stored, moment);
}
