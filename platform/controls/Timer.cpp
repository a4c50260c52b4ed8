// The timer: ticks through whichever message loop runs, inside the default error handling.
#include "ExtCtrls.h"

#include "platform/forms/Forms.h"

#include <QTimer>

TTimer::TTimer(TComponent *Owner) : TComponent(Owner), m_timer(new QTimer)
{
    m_timer->setTimerType(Qt::CoarseTimer);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { Tick(); });
    update();
}

TTimer::~TTimer()
{
    DestroyComponents();
    delete m_timer; // a destroyed timer ticks no more
}

void TTimer::SetInterval(int milliseconds)
{
    m_interval = std::max(0, milliseconds);
    update();
}

void TTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    update();
}

// The Qt timer runs whenever the timer is enabled with an interval; a tick without
// a handler does nothing, so a handler assigned from code takes effect at once.
void TTimer::update()
{
    if (m_enabled && m_interval > 0)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}

bool TTimer::running() const
{
    return m_timer->isActive() && bool(OnTimer);
}

void TTimer::Tick()
{
    if (!running())
        return;
    // Caught here: a tick runs in the slot of QTimer::timeout, which no error may unwind.
    InvokeEvent([this] { OnTimer(this); });
}

bool TTimer::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Interval")
        SetInterval(value.toInt());
    else if (name == "Enabled")
        SetEnabled(value.toBool());
    else if (name == "OnTimer")
        OnTimer = context.handler<TNotifyEvent>(value);
    else
        return TComponent::SetStoredProperty(name, value, context);
    return true;
}
