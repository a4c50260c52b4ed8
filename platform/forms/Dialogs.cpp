// Message boxes and Qt dialogs, answered by the testing hooks when they are set.
#include "DialogHooks.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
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
}  // namespace

int ShowMessageBox(const MessageBoxRequest &request)
{
    if (g_messageBoxHandler)
        return g_messageBoxHandler(request);
    QMessageBox box;
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(toQtIcon(request.icon));
    box.setWindowModality(Qt::ApplicationModal);
    const QStringList buttons = request.buttons.isEmpty() ? QStringList{"OK"} : request.buttons;
    std::vector<QPushButton *> added;
    for (const QString &text : buttons)
        added.push_back(box.addButton(text, QMessageBox::AcceptRole));
    const int defaultIndex = qBound(0, request.defaultButton, int(added.size()) - 1);
    box.setDefaultButton(added[defaultIndex]);
    box.setEscapeButton(added.back());
    box.exec();
    for (size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i])
            return int(i);
    return int(added.size()) - 1;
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
    if (g_dialogHandler)
        return g_dialogHandler(dialog);
    return dialog.exec();
}

namespace testing_hooks {
void SetMessageBoxHandler(MessageBoxHandler handler) { g_messageBoxHandler = std::move(handler); }
void SetModalFormHandler(ModalFormHandler handler) { g_modalFormHandler = std::move(handler); }
void SetDialogHandler(DialogHandler handler) { g_dialogHandler = std::move(handler); }
namespace detail {
const ModalFormHandler &modalFormHandler() { return g_modalFormHandler; }
}  // namespace detail
}  // namespace testing_hooks
