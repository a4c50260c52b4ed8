// Storage of the report pack's test hooks.
#include "platform/report/QRTesting.h"

namespace {
// Each hook is empty until set, so callers test it before calling.
std::function<QDateTime()> g_clock;
std::function<void(QWidget *, int)> g_pageHandler;
std::function<void(QRPreviewWindow &)> g_previewHandler;
} // namespace

namespace testing_hooks {
// A new clock replaces the previous one; passing an empty function brings back the steady timer in
// the preview.
void SetReportClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}
void SetReportPageHandler(std::function<void(QWidget *, int)> handler)
{
    g_pageHandler = std::move(handler);
}
void SetPreviewHandler(std::function<void(QRPreviewWindow &)> handler)
{
    g_previewHandler = std::move(handler);
}
} // namespace testing_hooks

namespace qr_hooks {
// Returns the stored function by reference, so a later call sees whatever was set last.
const std::function<QDateTime()> &clock()
{
    return g_clock;
}
const std::function<void(QWidget *, int)> &pageHandler()
{
    return g_pageHandler;
}
const std::function<void(QRPreviewWindow &)> &previewHandler()
{
    return g_previewHandler;
}
} // namespace qr_hooks
