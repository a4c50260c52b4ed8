/*
 * Sounds the application's beep, unless a handler has been set, which then runs instead; setting
 * an empty handler brings back the beep.
 */
#include "Beep.h"

#include <QApplication>

namespace {
std::function<void()> &beepHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void DataControlBeep()
{
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

namespace testing_hooks {
void SetBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}
} // namespace testing_hooks
