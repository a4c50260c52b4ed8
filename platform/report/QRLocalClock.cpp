/*
 * Turns UTC moments into local time with a kept offset, looked up again once the next transition
 * is reached.
 */
#include "platform/report/QRLocalClock.h"

QDateTime QRLocalClock::localAt(const QDateTime &utc)
{
    if (!m_read || (m_validUntil.isValid() && utc >= m_validUntil)) {
        m_offset = m_zone.offsetFromUtc(utc);
        m_validUntil = m_zone.hasTransitions() ? m_zone.nextTransition(utc).atUtc : QDateTime();
        m_read = true;
    }
    return utc.toOffsetFromUtc(m_offset);
}
