// The waits of the program: the run, each modal window, the preview's wait and
// each box or dialog shown. Each runs a Qt event loop (a QEventLoop, or the one
// QDialog::exec runs), nested as Qt nests them. While a wait runs it is listed
// here, innermost last, so that the end of the run can end every one of them:
// the innermost is told first, and each loop returns once the loops inside it
// have returned.
#pragma once

#include <functional>

// Lists a wait for as long as it lives. `end` closes what the wait is for (a
// modal window with mrCancel, the preview's wait, a box as by Esc), so that its
// loop exits; it is called at most once, when the run ends.
class OpenLoop {
  public:
    explicit OpenLoop(std::function<void()> end);
    ~OpenLoop();
    OpenLoop(const OpenLoop &) = delete;
    OpenLoop &operator=(const OpenLoop &) = delete;

  private:
    friend struct OpenLoopList;
    std::function<void()> m_end;
    bool m_ended = false;
};

namespace open_loops {
// Ends every open wait, innermost first.
void endAll();
// How many waits are open now (the run counts as one).
int depth();
} // namespace open_loops
