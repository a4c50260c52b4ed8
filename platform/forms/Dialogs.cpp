// Message boxes and Qt dialogs, answered by the testing hooks when they are set.
#include "DialogHooks.h"
#include "ModalOwner.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
const char *const kButtonIndex = "zorvelButtonIndex";
testing_hooks::MessageBoxHandler g_messageBoxHandler;
testing_hooks::ModalFormHandler g_modalFormHandler;
testing_hooks::DialogHandler g_dialogHandler;

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest &request)
{
    // Owned by the window it speaks for, as Qt's own boxes are by their parent.
    auto box = std::make_unique<QMessageBox>(ModalOwnerWindow());
    box->setWindowTitle(request.caption);
    box->setText(request.text);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(toQtIcon(request.icon));
    box->setWindowModality(Qt::ApplicationModal);
    const QStringList buttons = request.buttons.isEmpty() ? QStringList{"OK"} : request.buttons;
    QPushButton *first = nullptr, *last = nullptr;
    const int defaultIndex = qBound(0, request.defaultButton, int(buttons.size()) - 1);
    for (int i = 0; i < buttons.size(); ++i) {
        last = box->addButton(buttons[i], QMessageBox::AcceptRole);
        last->setProperty(kButtonIndex, i);
        if (i == defaultIndex)
            first = last;
    }
    box->setDefaultButton(first);
    box->setEscapeButton(last);
    return box;
}

int ShowMessageBox(const MessageBoxRequest &request)
{
    if (g_messageBoxHandler)
        return g_messageBoxHandler(request);
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(request);
    box->exec();
    if (QAbstractButton *clicked = box->clickedButton())
        return clicked->property(kButtonIndex).toInt();
    return int(box->buttons().size()) - 1;
}

bool ConfirmDelete()
{
    MessageBoxRequest request;
    request.caption = "Confirm";
    request.text = "Delete record?";
    request.icon = MessageIcon::Question;
    request.buttons = {"OK", "Cancel"};
    request.defaultButton = 0;
    return ShowMessageBox(request) == 0;
}

int ExecDialog(QDialog &dialog)
{
    if (!dialog.parentWidget())
        SetTransientOwner(&dialog, ModalOwnerWindow());
    if (g_dialogHandler)
        return g_dialogHandler(dialog);
    return dialog.exec();
}

namespace testing_hooks {
void SetMessageBoxHandler(MessageBoxHandler handler)
{
    g_messageBoxHandler = std::move(handler);
}
void SetModalFormHandler(ModalFormHandler handler)
{
    g_modalFormHandler = std::move(handler);
}
void SetDialogHandler(DialogHandler handler)
{
    g_dialogHandler = std::move(handler);
}
namespace detail {
const ModalFormHandler &modalFormHandler()
{
    return g_modalFormHandler;
}
} // namespace detail
} // namespace testing_hooks
