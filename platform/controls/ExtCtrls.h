// Timers. A timer ticks through the message loop that runs at the time (main
// loop, a modal loop, the report preview's wait); tests call Tick() instead of waiting.
#pragma once

#include "platform/components/Component.h"

class QTimer;

class TTimer : public TComponent {
  public:
    explicit TTimer(TComponent *Owner);
    ~TTimer() override;
    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    TNotifyEvent OnTimer; // the timer starts once it has a handler, an interval and is enabled
    // Runs one tick now, as the message loop would (inside the default error handling).
    void Tick();
    bool running() const;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  private:
    void update();
    QTimer *m_timer;
    int m_interval = 1000;
    bool m_enabled = true;
};
