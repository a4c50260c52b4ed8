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
    // Shown outside the catch block: the box runs a modal loop of its own.
    InvokeEvent([&error] { std::rethrow_exception(error); });
    return true;
}
