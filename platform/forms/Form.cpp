// Windows: the top-level window with its menu bar and client area, geometry with
// the stored frame sizes, modal showing, closing and the focus on showing.
#include "Forms.h"

#include "DialogHooks.h"
#include "FocusTracker.h"
#include "LayoutReader.h"
#include "ModalOwner.h"
#include "platform/forms/EventLoops.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPointer>
#include <QWidget>

namespace {
// The stored outer sizes include the frame of the system the layouts were made on:
// its borders, its caption and, when there is one, its menu bar.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;
constexpr int kMenuBarHeight = 19;
} // namespace

class TForm::Window : public QWidget {
  public:
    explicit Window(TForm *form) : QWidget(nullptr, Qt::Window), m_form(form)
    {
        m_client = new QWidget(this);
        setAutoFillBackground(true);
        setWindowIcon(ProgramIcon());
    }
    QWidget *client() const { return m_client; }
    QMenuBar *ensureMenuBar()
    {
        if (!m_menuBar) {
            m_menuBar = new QMenuBar(this);
            m_menuBar->setNativeMenuBar(false);
            m_menuBar->setFixedHeight(kMenuBarHeight);
            m_menuBar->show();
            layoutChildren();
        }
        return m_menuBar;
    }
    void layoutChildren()
    {
        const int top = m_menuBar ? kMenuBarHeight : 0;
        if (m_menuBar)
            m_menuBar->setGeometry(0, 0, width(), kMenuBarHeight);
        m_client->setGeometry(0, top, width(), std::max(0, height() - top));
    }

  protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        layoutChildren();
        m_form->windowResized(width(), height());
    }
    // The user may drag the window elsewhere: its place is read back from here
    // and kept when the window is set up again from code.
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        if (pos() != QPoint(m_form->Left(), m_form->Top()))
            m_form->noteBounds(pos().x(), pos().y(), m_form->Width(), m_form->Height());
    }
    // Alt+F4 is the system's close command: a key no control took closes the
    // window as its close box does, also where no window manager binds it.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_F4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            event->accept();
            m_form->handleCloseRequest();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // The window never closes by itself: TForm decides (hide, end the modal
        // state, or end the application).
        event->ignore();
        m_form->handleCloseRequest();
    }

  private:
    TForm *m_form;
    QWidget *m_client;
    QMenuBar *m_menuBar = nullptr;
};

TForm::TForm(TComponent *Owner, const QString &layoutResource)
    : TWinControl(Owner), TLayoutRoot(layoutResource)
{
    setWidget(new Window(this));
    setVisibleFlag(false);
    applyWindowFlags();
}

TForm::~TForm()
{
    layout_registry::rootDestroyed(this);
    if (Application)
        Application->forgetCreated(this);
    DestroyComponents();
    if (QWidget *w = widget())
        w->hide();
}

TForm::Window *TForm::window() const
{
    return static_cast<Window *>(widget());
}

QWidget *TForm::clientWidget() const
{
    return window()->client();
}

int TForm::menuHeight() const
{
    return m_menuBar ? kMenuBarHeight : 0;
}

String TForm::Caption() const
{
    return m_caption;
}

void TForm::SetCaption(const String &caption)
{
    m_caption = caption;
    window()->setWindowTitle(caption);
}

int TForm::ClientWidth() const
{
    return std::max(0, Width() - kFrameWidth);
}
int TForm::ClientHeight() const
{
    return std::max(0, Height() - kFrameHeight - menuHeight());
}

void TForm::SetClientWidth(int value)
{
    m_keepClientSize = true;
    SetWidth(value + kFrameWidth);
}

void TForm::SetClientHeight(int value)
{
    m_keepClientSize = true;
    SetHeight(value + kFrameHeight + menuHeight());
}

QRect TForm::alignRect() const
{
    return QRect(0, 0, ClientWidth(), ClientHeight());
}

void TForm::boundsChanged()
{
    Window *w = window();
    const int width = ClientWidth(), height = ClientHeight() + menuHeight();
    w->move(Left(), Top());
    if (m_borderStyle == bsSingle || m_borderStyle == bsDialog || m_borderStyle == bsNone)
        w->setFixedSize(width, height);
    else
        w->resize(width, height);
    w->layoutChildren();
    Realign();
}

void TForm::windowResized(int width, int height)
{
    // `height` covers the menu bar and the client area.
    const int outerWidth = width + kFrameWidth, outerHeight = height + kFrameHeight;
    if (outerWidth == Width() && outerHeight == Height())
        return;
    noteBounds(Left(), Top(), outerWidth, outerHeight);
    Realign();
}

TWindowState TForm::WindowState() const
{
    const Qt::WindowStates states = window()->windowState();
    if (states & Qt::WindowMinimized)
        return wsMinimized;
    if (states & Qt::WindowMaximized)
        return wsMaximized;
    return m_windowState;
}

void TForm::SetWindowState(TWindowState state)
{
    m_windowState = state;
    if (!window()->isVisible())
        return;
    if (state == wsMaximized)
        window()->showMaximized();
    else if (state == wsMinimized)
        window()->showMinimized();
    else
        window()->showNormal();
}

void TForm::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove) {
        if (AComponent == m_activeControl)
            m_activeControl = nullptr;
        if (AComponent == m_menuComponent) {
            m_menuComponent = nullptr;
            m_menuSource = nullptr;
            m_menu = nullptr;
        }
    }
    TWinControl::Notification(AComponent, Operation);
}

void TForm::SetMenu(TMenuBarSource *menu)
{
    attachMenu(menu);
}

void TForm::attachMenu(TMenuBarSource *source)
{
    const bool hadMenu = m_menuBar != nullptr;
    RemoveFreeNotification(m_menuComponent);
    m_menuComponent = dynamic_cast<TComponent *>(source);
    FreeNotification(m_menuComponent);
    m_menuSource = source;
    m_menu = source ? source->mainMenu() : nullptr;
    if (!source) {
        if (m_menuBar)
            m_menuBar->clear();
        return;
    }
    m_menuBar = window()->ensureMenuBar();
    source->attachTo(m_menuBar);
    if (!hadMenu && m_keepClientSize)
        noteBounds(Left(), Top(), Width(), Height() + kMenuBarHeight);
    boundsChanged();
}

void TForm::applyWindowFlags()
{
    // A window shown modally is a dialog of the window that opened it: only a
    // dialog is marked as belonging to its owner (WM_TRANSIENT_FOR on X11).
    const Qt::WindowFlags type = m_modal ? Qt::Dialog : Qt::Window;
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_borderIcons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_borderIcons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((m_borderIcons & biMaximize) && m_borderStyle == bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    if (m_borderStyle == bsNone)
        flags = type | Qt::FramelessWindowHint;
    const bool visible = window()->isVisible();
    window()->setWindowFlags(flags);
    if (visible)
        window()->show();
}

void TForm::applyTabOrder()
{
    std::vector<TWinControl *> order;
    collectTabOrder(order);
    QWidget *previous = nullptr;
    for (TWinControl *control : order) {
        QWidget *w = control->widget();
        if (!w || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

TWinControl *TForm::firstFocusable() const
{
    std::vector<TWinControl *> order;
    collectTabOrder(order);
    for (TWinControl *control : order)
        if (control->TabStop() && control->CanFocus())
            return control;
    return nullptr;
}

void TForm::SetActiveControl(TWinControl *control)
{
    m_activeControl = control;
    if (control)
        control->enteredFromCode();
    // On a window that is not active Qt keeps the widget as that window's focus
    // widget and focuses it as soon as the window is active again.
    if (control && window()->isVisible() && control->CanFocus()) {
        FocusTracker::Suppress suppress;
        control->widget()->setFocus(Qt::OtherFocusReason);
    }
}

void TForm::focusOnShow()
{
    TWinControl *target = m_activeControl;
    if (!target || !target->CanFocus())
        target = firstFocusable();
    m_activeControl = target;
    if (target) {
        target->enteredFromCode();
        FocusTracker::Suppress suppress;
        target->widget()->setFocus(Qt::OtherFocusReason);
    }
}

void TForm::Show()
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        applyTabOrder();
    }
    setVisibleFlag(true);
    Window *w = window();
    if (m_windowState == wsMaximized)
        w->showMaximized();
    else if (m_windowState == wsMinimized)
        w->showMinimized();
    else
        w->show();
    w->raise();
    w->activateWindow();
    focusOnShow();
}

void TForm::Hide()
{
    setVisibleFlag(false);
    window()->hide();
}

void TForm::SetVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

int TForm::ShowModal()
{
    if (m_modal || window()->isVisible())
        throw EInvalidOperation("Cannot make a visible window modal");
    // The window that opened this one owns it while it shows: the window
    // manager keeps it above its owner and hands it the input when the owner is
    // clicked.
    QWidget *owner = ModalOwnerWindow();
    if (owner == window())
        owner = nullptr;
    m_modal = true;
    m_modalResult = mrNone;
    applyWindowFlags();
    window()->setWindowModality(Qt::ApplicationModal);
    SetTransientOwner(window(), owner);
    ModalActivation::ensureInstalled();
    // The window that was active gets the input back when the modal one hides,
    // as on any desktop (and also where no window manager would see to it).
    QPointer<QWidget> previous = QApplication::activeWindow();
    auto leave = [this, previous] {
        Hide();
        window()->setWindowModality(Qt::NonModal);
        SetTransientOwner(window(), nullptr);
        m_modal = false;
        applyWindowFlags();
        if (previous && previous->isVisible())
            previous->activateWindow();
    };
    // The window's own loop runs until a modal result is set (SetModalResult,
    // Close, a button with a modal result) or the run ends, which closes the
    // window with mrCancel.
    QEventLoop loop;
    m_modalLoop = &loop;
    const OpenLoop open([this] { SetModalResult(m_modalResult == mrNone ? mrCancel : m_modalResult); });
    std::exception_ptr hookError;
    try {
        Show();
        if (m_modalResult == mrNone && !(Application && Application->Terminated())) {
            // A test's handler acts from inside the loop, once the window shows.
            if (const testing_hooks::ModalFormHandler &hook = testing_hooks::detail::modalFormHandler())
                testing_hooks::detail::postIntoLoop(
                    &loop, [this, hook] { hook(this); }, [this] { SetModalResult(mrCancel); }, hookError);
            loop.exec(QEventLoop::DialogExec);
        }
    } catch (...) {
        m_modalLoop = nullptr;
        leave();
        throw;
    }
    m_modalLoop = nullptr;
    if (hookError) {
        leave();
        std::rethrow_exception(hookError);
    }
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    leave();
    return m_modalResult;
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    // The loop returns once the handler that set the result returns to it.
    if (result != mrNone && m_modalLoop)
        m_modalLoop->exit();
}

void TForm::Close()
{
    if (m_modal) {
        SetModalResult(mrCancel);
        return;
    }
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    Hide();
}

void TForm::handleCloseRequest()
{
    Close();
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    applyTabOrder();
    Realign();
}

void TForm::createFromStoredLayout()
{
    ReadStoredLayout(this, *this);
    // Shown here, not raised: a failed creation handler leaves the window made and creation goes on.
    if (OnCreate)
        InvokeEvent([this] { OnCreate(this); });
}

bool TForm::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Caption") {
        SetCaption(value.toString());
    } else if (name == "ClientWidth") {
        SetClientWidth(value.toInt());
    } else if (name == "ClientHeight") {
        SetClientHeight(value.toInt());
    } else if (name == "BorderStyle") {
        static const QStringList styles{"bsNone", "bsSingle", "bsSizeable", "bsDialog"};
        m_borderStyle = TBorderStyle(context.identifierIndex(value, styles, "border style"));
        applyWindowFlags();
        boundsChanged();
    } else if (name == "BorderIcons") {
        int icons = 0;
        for (const QString &item : value.toStringList()) {
            if (item == "biSystemMenu")
                icons |= biSystemMenu;
            else if (item == "biMinimize")
                icons |= biMinimize;
            else if (item == "biMaximize")
                icons |= biMaximize;
            else if (item != "biHelp")
                context.raiseError(value, "unknown border icon '" + item + "'");
        }
        m_borderIcons = icons;
        applyWindowFlags();
    } else if (name == "Menu") {
        const QString where = QStringLiteral("%1:%2: ").arg(context.fileName()).arg(value.line);
        context.bindReference(value, [this, where, value](TComponent *component) {
            auto *source = dynamic_cast<TMenuBarSource *>(component);
            if (!source)
                throw Exception(where + "'" + value.text + "' is not a main menu");
            attachMenu(source);
        });
    } else if (name == "OnCreate") {
        OnCreate = context.handler<TNotifyEvent>(value);
    } else if (name == "WindowState") {
        static const QStringList states{"wsNormal", "wsMinimized", "wsMaximized"};
        SetWindowState(TWindowState(context.identifierIndex(value, states, "window state")));
    } else if (name == "ActiveControl") {
        context.bindReference(value, [this](TComponent *component) {
            m_activeControl = dynamic_cast<TWinControl *>(component);
        });
    } else if (name == "Position" || name == "PixelsPerInch" || name == "TextHeight" ||
               name == "OldCreateOrder" || name == "Scaled" || name == "KeyPreview" || name == "FormStyle" ||
               name == "Visible") {
        // Windows open where stored, at the screen's own scale, and hidden until shown.
    } else {
        return TWinControl::SetStoredProperty(name, value, context);
    }
    return true;
}
