// Message boxes and Qt dialogs, answered by the testing hooks when they are set.
#include "DialogHooks.h"
#include "ModalOwner.h"
#include "platform/forms/EventLoops.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <optional>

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
// The window that was active gets the input back when a box or dialog closes,
// as on any desktop, and also where no window manager would see to it.
class KeepActiveWindow {
  public:
    KeepActiveWindow() : m_previous(QApplication::activeWindow()) {}
    ~KeepActiveWindow()
    {
        if (m_previous && m_previous->isVisible() && QApplication::activeWindow() != m_previous)
            QApplication::setActiveWindow(m_previous);
    }

  private:
    QPointer<QWidget> m_previous;
};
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

namespace {
// A test's box or dialog handler answers from inside the shown box or dialog
// while the program waits in a loop of its own (the run, a modal window, the
// preview). Outside every wait (at start-up, the start-up error box once the
// windows are gone, code a test calls straight) it answers in place of the box:
// a box's loop there would be the first loop of all and would dispatch what was
// posted for the run before the run began.
bool answerInPlace()
{
    return open_loops::depth() == 0;
}
} // namespace

int ShowMessageBox(const MessageBoxRequest &request)
{
    if (g_messageBoxHandler && answerInPlace())
        return g_messageBoxHandler(request);
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(request);
    // The end of the run closes an open box as Esc does.
    const OpenLoop open([&box] { box->close(); });
    std::exception_ptr error;
    std::optional<int> answer;
    if (g_messageBoxHandler) {
        // The test answers from inside the shown box: its answer presses that
        // button, or ends the box with it when it names none.
        testing_hooks::detail::postIntoLoop(
            box.get(),
            [&, handler = g_messageBoxHandler] {
                const int chosen = handler(request);
                if (!box->isVisible())
                    return; // closed meanwhile, by the end of the run: as by Esc
                for (QAbstractButton *button : box->buttons())
                    if (button->property(kButtonIndex).toInt() == chosen) {
                        button->click();
                        return;
                    }
                answer = chosen;
                box->done(0);
            },
            [&box] { box->done(0); }, error);
    }
    {
        const KeepActiveWindow keep;
        box->exec();
    }
    if (error)
        std::rethrow_exception(error);
    if (answer)
        return *answer;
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
    if (g_dialogHandler && answerInPlace())
        return g_dialogHandler(dialog);
    // The end of the run rejects an open dialog, as Esc does.
    const OpenLoop open([&dialog] { dialog.reject(); });
    std::exception_ptr error;
    std::optional<int> answer;
    QObject scope; // the posted handler goes with this call, not with the dialog
    if (g_dialogHandler) {
        // The test acts from inside the shown dialog; its result ends the dialog
        // unless the test ended it itself.
        testing_hooks::detail::postIntoLoop(
            &scope,
            [&, handler = g_dialogHandler] {
                const int result = handler(dialog);
                // Ended meanwhile (by the test, or by the end of the run), the
                // dialog keeps its own result.
                if (dialog.isVisible()) {
                    answer = result;
                    dialog.done(result);
                }
            },
            [&dialog] { dialog.reject(); }, error);
    }
    int result;
    {
        const KeepActiveWindow keep;
        result = dialog.exec();
    }
    if (error)
        std::rethrow_exception(error);
    return answer ? *answer : result;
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

void postIntoLoop(QObject *context, std::function<void()> handler, std::function<void()> stop,
                  std::exception_ptr &error)
{
    QTimer::singleShot(0, context, [handler = std::move(handler), stop = std::move(stop), &error] {
        try {
            handler();
        } catch (...) {
            error = std::current_exception();
            stop();
        }
    });
}
} // namespace detail
} // namespace testing_hooks
