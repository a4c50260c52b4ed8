// A test's action inside a modal window, run from inside the window's real
// loop (the platform posts it into the loop once the window shows). The loop
// goes on until the window has a modal result, so a test closes it; one that
// forgets would wait for ever. The rule: when the action returns, what it left
// pending is delivered (one round of the events queued by then); a window still
// open after that (no modal result, the run not ended) fails the test and is
// closed, so that the test goes on instead of hanging the suite. An action that
// means to leave its window open for a later event uses the platform's hook
// (testing_hooks::SetModalFormHandler) itself.
#pragma once

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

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

} // namespace modal_test
