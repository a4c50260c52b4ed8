// The hooks tests install (Dialogs.h), as the platform's own code reads them.
#pragma once

#include "Dialogs.h"

#include <memory>

class QMessageBox;

namespace testing_hooks::detail {
const ModalFormHandler &modalFormHandler();
}

// The box ShowMessageBox shows for `request`, owned by the window that opens it.
std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest &request);
