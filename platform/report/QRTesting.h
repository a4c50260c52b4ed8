// Test hooks of the report pack: a clock for the date and time the pages print,
// a call after every generated page, and a call from inside the preview's wait.
#pragma once

#include <QDateTime>
#include <functional>

class QWidget;
class QRPreviewWindow;

namespace testing_hooks {
// When set, the report reads the date and time from it.
void SetReportClock(std::function<QDateTime()> clock);
// When set, called after each generated page with the window that shows the
// generation (the preview window, or the printing progress window) and the
// number of pages made so far.
void SetReportPageHandler(std::function<void(QWidget *window, int pages)> handler);
// When set, called once from inside the preview's wait, when its pages are
// generated; the wait goes on until the window closes or the run ends.
void SetPreviewHandler(std::function<void(QRPreviewWindow &preview)> handler);
} // namespace testing_hooks

// ---- platform internals ----
namespace qr_hooks {
const std::function<QDateTime()> &clock();
const std::function<void(QWidget *, int)> &pageHandler();
const std::function<void(QRPreviewWindow &)> &previewHandler();
} // namespace qr_hooks
