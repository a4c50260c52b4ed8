// The warning sound of the data-aware controls for a character a field refuses.
#pragma once

#include <functional>

void DataControlBeep();

namespace testing_hooks {
// When set, called instead of sounding the beep (tests count refused keys).
void SetBeepHandler(std::function<void()> handler);
} // namespace testing_hooks
