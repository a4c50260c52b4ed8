// Message boxes and modal loops. Every box and every modal loop of the program
// goes through here, so a test can answer a box or act inside a modal window
// without sleeping.
#pragma once

#include "platform/rtl/System.h"

#include <QStringList>
#include <functional>

class QDialog;
class TForm;

enum class MessageIcon { None, Information, Warning, Error, Question };

struct MessageBoxRequest {
    String caption;
    String text;
    MessageIcon icon = MessageIcon::None;
    QStringList buttons;   // in display order, e.g. {"OK", "Cancel"}
    int defaultButton = 0; // index into buttons
};

// Shows a box and returns the index of the button chosen (the default button's
// index when the box is closed without a choice... Esc gives the last button).
// The end of the run closes an open box as Esc does.
int ShowMessageBox(const MessageBoxRequest &request);
// "Delete record?" in a box titled "Confirm" with OK (default) and Cancel: true on OK.
bool ConfirmDelete();

// Runs a Qt dialog modally (printer set-up, file dialogs, progress windows) and
// returns its result code; the end of the run rejects an open dialog.
int ExecDialog(QDialog &dialog);

namespace testing_hooks {
// When set, a box is shown and the handler is called from inside its loop; its
// answer presses that button. Outside every wait of the program (before the run,
// the start-up error box, code a test calls straight) the handler answers in
// place of the box, which is not shown.
using MessageBoxHandler = std::function<int(const MessageBoxRequest &)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
// When set, called once from inside each modal loop of a window (ShowModal), once
// the window shows; the loop goes on until the window gets a modal result or the
// run ends.
using ModalFormHandler = std::function<void(TForm *)>;
void SetModalFormHandler(ModalFormHandler handler);
// When set, called from inside the dialog's exec (outside every wait: in place
// of it); its result ends the dialog unless the handler ended it itself.
using DialogHandler = std::function<int(QDialog &)>;
void SetDialogHandler(DialogHandler handler);
} // namespace testing_hooks
