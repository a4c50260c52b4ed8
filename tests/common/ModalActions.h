// A test's action inside a modal window or a preview, run from inside the
// window's real wait (the platform posts it into the loop once the window
// shows). The wait goes on until the window is closed, so a test closes it; one
// that forgets would wait for ever. When the action returns, what it left
// pending is delivered; a window still open then (no modal result, the preview
// not closed, the run not ended) fails the test and is closed, so that the test
// goes on instead of hanging the suite.
#pragma once

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRTesting.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

namespace modal_test {

inline bool runEnded()
{
    return Application && Application->Terminated();
}

// Closes a modal window as its close box does, when the test's action leaves it
// open on purpose (the user looks and closes it).
inline void CloseIfOpen(TForm *form)
{
    if (form->Modal() && form->ModalResult() == mrNone)
        form->widget()->close();
}

// Sets the modal-form handler to `action` (nullptr removes it).
inline void SetModalFormAction(std::function<void(TForm *)> action)
{
    if (!action) {
        testing_hooks::SetModalFormHandler(nullptr);
        return;
    }
    testing_hooks::SetModalFormHandler([action](TForm *form) {
        action(form);
        QCoreApplication::processEvents();
        if (form->Modal() && form->ModalResult() == mrNone && !runEnded()) {
            ADD_FAILURE() << "the modal window " << form->Name().toStdString()
                          << " was left open by the test's action";
            form->Close();
        }
    });
}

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
