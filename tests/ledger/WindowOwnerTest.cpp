// Every modal window of the ledger belongs to the window that opened it: it is a
// dialog of that window (its transient owner), its title bar offers what its
// layout gives and nothing more, activating the owner hands the input on to it,
// and the boxes and dialogs it opens belong to it in turn.
#include "LedgerFixture.h"

#include "about/Unit3.h"
#include "about/Unit9.h"
#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"
#include "platform/forms/DialogHooks.h"
#include "platform/forms/ModalOwner.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

namespace {

struct OwnerCase {
    const char *label;
    void (*open)(); // the main window's command that leads to the window
    TForm *(*window)();
    TForm *(*owner)();
    bool minimize, maximize; // as the window's layout gives them
};

void PrintTo(const OwnerCase &c, std::ostream *os)
{
    *os << c.label;
}

class ModalWindowOwner : public LedgerRun, public ::testing::WithParamInterface<OwnerCase> {};

QWindow *handleOf(TForm *form)
{
    return form->widget()->windowHandle();
}

TEST_P(ModalWindowOwner, BelongsToTheWindowThatOpenedIt)
{
    start({Item("Болт", 10, 3)});
    Form1->Show();
    QCoreApplication::processEvents();
    const OwnerCase &c = GetParam();
    bool ran = false;
    modal_test::SetModalFormAction([&](TForm *form) {
        QCoreApplication::processEvents();
        if (form != c.window()) {
            ASSERT_EQ(form, Form2);
            Form2->N4Click(Form2->N4); // the pick list opens from the search window
            Form2->Close();
            return;
        }
        ran = true;
        QWidget *window = form->widget();
        TForm *owner = c.owner();
        ASSERT_NE(handleOf(owner), nullptr);
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowType(), Qt::Dialog);
        EXPECT_EQ(window->windowHandle()->transientParent(), handleOf(owner));
        const Qt::WindowFlags flags = window->windowHandle()->flags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimize);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.maximize);

        // A box or dialog opened from here belongs to this window in turn.
        MessageBoxRequest request;
        request.text = "Проверка";
        const std::unique_ptr<QMessageBox> box = BuildMessageBox(request);
        box->winId();
        EXPECT_EQ(box->windowHandle()->transientParent(), window->windowHandle());
        QDialog dialog;
        testing_hooks::SetDialogHandler([&](QDialog &shown) {
            shown.winId();
            EXPECT_EQ(shown.windowHandle()->transientParent(), window->windowHandle());
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(ExecDialog(dialog), int(QDialog::Rejected));
        testing_hooks::SetDialogHandler(nullptr);

        // A click on the owner activates it at the window system; the input goes
        // on to the modal window, which comes to the front.
        handleOf(owner)->requestActivate();
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
        EXPECT_EQ(QApplication::activeWindow(), window);
        // Alt+F4 at the focused window then closes the modal window, not the owner.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F4, Qt::AltModifier);
        EXPECT_EQ(form->ModalResult(), mrCancel);
        EXPECT_TRUE(owner->widget()->isVisible());
        EXPECT_FALSE(Application->Terminated());
    });
    event(c.open);
    testing_hooks::SetModalFormHandler(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(m_boxes.empty());
    // Hidden again, it is a window of its own until it is next shown.
    TForm *form = c.window();
    EXPECT_FALSE(form->widget()->isVisible());
    EXPECT_EQ(form->widget()->windowType(), Qt::Window);
    if (QWindow *handle = form->widget()->windowHandle()) {
        EXPECT_EQ(handle->transientParent(), nullptr);
    }
}

TForm *mainWindow()
{
    return Form1;
}
TForm *searchWindow()
{
    return Form2;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ModalWindowOwner,
    ::testing::Values(OwnerCase{"SearchWindow", [] { Form1->N4Click(Form1->N4); }, searchWindow, mainWindow,
                                true, false},
                      OwnerCase{"AboutBox", [] { Form1->N6Click(Form1->N6); },
                                []() -> TForm * { return Form3; }, mainWindow, false, false},
                      OwnerCase{"HelpWindow", [] { Form1->N8Click(Form1->N8); },
                                []() -> TForm * { return Form9; }, mainWindow, true, true},
                      OwnerCase{"PickList", [] { Form1->N4Click(Form1->N4); },
                                []() -> TForm * { return Form8; }, searchWindow, true, true}),
    [](const ::testing::TestParamInfo<OwnerCase> &info) { return std::string(info.param.label); });

} // namespace
