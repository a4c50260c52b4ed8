// Follows the input focus across the program's windows: records each window's
// active control and runs a control's exit step when the user moves the focus
// away from it (mouse, Tab). An exit step that raises is reported and the focus
// goes back to that control.
#pragma once

namespace FocusTracker {
// Connects to the application's focus changes once a QApplication exists.
void ensureInstalled();
// While one exists, focus changes are made by the platform itself (SetFocus,
// putting the focus back): no exit step runs for them.
class Suppress {
  public:
    Suppress();
    ~Suppress();
    Suppress(const Suppress &) = delete;
    Suppress &operator=(const Suppress &) = delete;
};
} // namespace FocusTracker
