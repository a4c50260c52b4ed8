// The list of open waits, innermost last.
#include "platform/forms/EventLoops.h"

#include <algorithm>
#include <vector>

struct OpenLoopList {
    static std::vector<OpenLoop *> &loops()
    {
        static std::vector<OpenLoop *> list;
        return list;
    }
    static void end(OpenLoop *loop)
    {
        if (loop->m_ended)
            return;
        loop->m_ended = true;
        if (loop->m_end)
            loop->m_end();
    }
};

OpenLoop::OpenLoop(std::function<void()> end) : m_end(std::move(end))
{
    OpenLoopList::loops().push_back(this);
}

OpenLoop::~OpenLoop()
{
    auto &loops = OpenLoopList::loops();
    loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
}

namespace open_loops {
void endAll()
{
    // An end step may run code that opens or closes a wait, so the list is read
    // afresh for each one; a wait opened meanwhile is outside those being ended.
    const std::vector<OpenLoop *> open = OpenLoopList::loops();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const auto &now = OpenLoopList::loops();
        if (std::find(now.begin(), now.end(), *it) != now.end())
            OpenLoopList::end(*it);
    }
}

int depth()
{
    return int(OpenLoopList::loops().size());
}
} // namespace open_loops
