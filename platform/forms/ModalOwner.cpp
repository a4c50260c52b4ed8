#include "ModalOwner.h"

#include "ApplicationScoped.h"
#include "Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <utility>

QWidget *ModalOwnerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal->window();
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active->window();
    if (Application && Application->MainForm()) {
        QWidget *main = Application->MainForm()->widget();
        if (main && main->isVisible())
            return main;
    }
    return nullptr;
}

void SetTransientOwner(QWidget *window, QWidget *owner)
{
    if (!window)
        return;
    QWindow *ownerHandle = nullptr;
    if (owner) {
        owner->winId(); // the owner's native window must exist to be named
        ownerHandle = owner->window()->windowHandle();
    }
    if (!ownerHandle && !window->windowHandle())
        return;
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(ownerHandle);
}

namespace {

// True when `window` is `modal` or one of the windows that belong to it (its
// menus, its own dialogs), which the modal state does not block.
bool belongsTo(const QWindow *window, const QWindow *modal)
{
    for (const QWindow *w = window; w; w = w->transientParent())
        if (w == modal)
            return true;
    return false;
}

void focusWindowChanged(QWindow *now)
{
    QWindow *modal = QGuiApplication::modalWindow();
    if (!now || !modal || modal == now || !modal->isVisible() || belongsTo(now, modal))
        return;
    if (modal->modality() != Qt::ApplicationModal && !belongsTo(modal, now))
        return;
    modal->raise();
    modal->requestActivate();
}

} // namespace

namespace ModalActivation {

void ensureInstalled()
{
    static ApplicationScoped<bool> installed;
    OncePerApplication(installed, [] {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &focusWindowChanged);
    });
}

} // namespace ModalActivation
