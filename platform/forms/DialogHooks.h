// The hooks tests install (Dialogs.h), as the platform's own code reads them.
#pragma once

#include "Dialogs.h"

#include <exception>
#include <functional>
#include <memory>

class QMessageBox;
class QObject;

namespace testing_hooks::detail {
const ModalFormHandler &modalFormHandler();

// Posts a test's `handler` into the event loop about to run on behalf of
// `context`: it runs once that loop dispatches. An error it raises is kept in
// `error` and `stop` ends the wait; the caller raises the error again once its
// loop has returned, as if it had called the handler itself.
void postIntoLoop(QObject *context, std::function<void()> handler, std::function<void()> stop,
                  std::exception_ptr &error);
} // namespace testing_hooks::detail

// The box ShowMessageBox shows for `request`, owned by the window that opens it.
std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest &request);
