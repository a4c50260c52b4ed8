/*
 * Handles Qt's focusChanged signal by mapping both widgets to controls, running the exit step of
 * the one left unless a Suppress object lives, and recording the new one on its form.
 */
#include "FocusTracker.h"

#include "ApplicationScoped.h"
#include "Forms.h"

#include <QApplication>
#include <QWidget>
#include <utility>

namespace {
// A count, so that nested Suppress objects hold until the last one goes.
int g_suppressed = 0;

TWinControl *winControlFor(QWidget *widget)
{
    for (TControl *control = TControl::controlFor(widget); control; control = control->Parent())
        if (auto *winControl = dynamic_cast<TWinControl *>(control))
            return winControl;
    return nullptr;
}

void focusChanged(QWidget *old, QWidget *now)
{
    TWinControl *nowControl = winControlFor(now);
    TForm *form = nowControl ? nowControl->ParentForm() : nullptr;
    if (!form || nowControl == form)
        return;
    TWinControl *oldControl = winControlFor(old);
    // Moves between windows, or between widgets of one control, run no exit step.
    if (g_suppressed == 0 && oldControl && oldControl != nowControl && oldControl != form &&
        oldControl->ParentForm() == form) {
        bool failed = false;
        // Caught here: in a slot, and a failed exit step puts the focus back.
        InvokeEvent([&] {
            try {
                oldControl->DoExit();
            } catch (...) {
                // InvokeEvent swallows the error after showing it, so this flag carries the
                // failure out.
                failed = true;
                throw;
            }
        });
        if (failed && oldControl->widget()) {
            // setFocus emits focusChanged again; unsuppressed, the control just entered would run
            // its own exit step.
            FocusTracker::Suppress suppress;
            form->noteFocused(oldControl);
            oldControl->widget()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    form->noteFocused(nowControl);
}
} // namespace

namespace FocusTracker {

void ensureInstalled()
{
    static ApplicationScoped<bool> installed;
    OncePerApplication(installed,
                       [] { QObject::connect(qApp, &QApplication::focusChanged, qApp, &focusChanged); });
}

Suppress::Suppress()
{
    ++g_suppressed;
}
Suppress::~Suppress()
{
    --g_suppressed;
}

} // namespace FocusTracker
