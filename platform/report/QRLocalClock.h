// Local time for the page headers without asking the system for its time zone
// on every page, which costs more than the rest of a page's texts: the zone's
// offset is read once and kept until the zone's next change of offset (a
// daylight-saving change), when it is read again.
#pragma once

#include <QDateTime>
#include <QTimeZone>

class QRLocalClock {
  public:
    explicit QRLocalClock(QTimeZone zone = QTimeZone::systemTimeZone()) : m_zone(std::move(zone)) {}

    // The local time at the UTC moment `utc`; moments come in order.
    QDateTime localAt(const QDateTime &utc);

  private:
    QTimeZone m_zone;
    bool m_read = false;
    int m_offset = 0;       // seconds east of UTC
    QDateTime m_validUntil; // the zone's next change of offset; invalid: none ahead
};
