// Which window a modal one belongs to. A modal window (a window shown with
// ShowModal, a message box, a dialog, a progress window) is owned by the window
// that opened it, so that the window manager keeps it above that window, offers
// it no buttons its owner's layout lacks, and gives it the input when the owner
// is clicked, instead of treating it as one more unrelated window.
#pragma once

class QWidget;

// The window that is opening a modal one now: the modal window on top, else the
// active window, else the main window when it shows; nullptr when none shows.
QWidget *ModalOwnerWindow();

// Marks `window` (a top-level widget) as belonging to `owner`; nullptr ends it.
void SetTransientOwner(QWidget *window, QWidget *owner);

namespace ModalActivation {
// While an application-modal window shows, a window it blocks that becomes
// active (the user clicked it, or the window manager gave it the focus) hands
// the activation on to the modal window, which comes to the front: keys such as
// Alt+F4 then reach the modal window, never the blocked one.
void ensureInstalled();
} // namespace ModalActivation
