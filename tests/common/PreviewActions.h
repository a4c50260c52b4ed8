// A test's action inside a report's preview, run from inside the preview's
// real wait. The rule is that of ModalActions.h: when the action returns, what it
// left pending is delivered; a preview still open then (not closed, the run not
// ended) fails the test and is closed, so that the test goes on instead of
// hanging the suite.
#pragma once

#include "common/ModalActions.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRTesting.h"

namespace modal_test {

// Sets the preview handler to `action` (nullptr removes it).
inline void SetPreviewAction(std::function<void(QRPreviewWindow &)> action)
{
    if (!action) {
        testing_hooks::SetPreviewHandler(nullptr);
        return;
    }
    testing_hooks::SetPreviewHandler([action](QRPreviewWindow &preview) {
        action(preview);
        QCoreApplication::processEvents();
        if (!preview.closed() && !runEnded()) {
            ADD_FAILURE() << "the preview was left open by the test's action";
            preview.close();
        }
    });
}

} // namespace modal_test
