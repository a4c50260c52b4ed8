// The hooks tests install (Dialogs.h), as the platform's own code reads them.
#pragma once

#include "Dialogs.h"

namespace testing_hooks::detail {
const ModalFormHandler &modalFormHandler();
}
