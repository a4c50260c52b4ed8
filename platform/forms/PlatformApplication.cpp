// The guard of every event delivery: errors stop here, at the innermost delivery
// they escape, and never unwind into the Qt code that sent the event, whose frames
// (built without exception support) have no clean-ups to run.
#include "PlatformApplication.h"

#include "Forms.h"

#include <exception>

PlatformApplication::PlatformApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool PlatformApplication::notify(QObject *receiver, QEvent *event)
{
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    if (event->type() == QEvent::Paint) {
        // A box opened inside a paint would run its modal loop in the middle of
        // the window's repaint; it is shown once the paint is over instead. While
        // one is waiting, further paint errors (each repaint of a window whose
        // paint keeps failing) add no more boxes, nor do those that fail while
        // the box is open over the window.
        if (!m_paintErrorPending) {
            m_paintErrorPending = true;
            QMetaObject::invokeMethod(
                this,
                [this, error] {
                    const struct Shown {
                        bool &pending;
                        ~Shown() { pending = false; }
                    } shown{m_paintErrorPending};
                    InvokeEvent([&error] { std::rethrow_exception(error); });
                },
                Qt::QueuedConnection);
        }
        return true;
    }
    // Shown outside the catch block: the box runs a modal loop of its own.
    InvokeEvent([&error] { std::rethrow_exception(error); });
    return true;
}
