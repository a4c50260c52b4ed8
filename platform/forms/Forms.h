// Windows, data modules and the application object.
//
// A window class of the program registers its component members and its event
// handlers by name in its constructor, and names its stored layout:
//
//   TForm2::TForm2(TComponent *Owner) : TForm(Owner, "ledger/Unit2.layout") {
//       Member("Edit1", Edit1);
//       Handler("Button1Click", &TForm2::Button1Click);
//   }
//
// Application->CreateForm(Form2) stores the new instance in Form2 first, then
// reads the layout (components, properties, handlers, references), runs Loaded()
// on every component and finally the window's OnCreate. An error while the layout
// is read propagates to the caller and the partly built window is destroyed; an
// error in OnCreate is shown by the default error handling and creation goes on.
#pragma once

#include "Controls.h"

#include <QString>
#include <any>
#include <functional>
#include <map>
#include <typeinfo>

class QEventLoop;
class QIcon;
class QMenuBar;
class TMainMenu;

// The program's own 32 x 32 icon, shown by the application and every window.
QIcon ProgramIcon();

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// What a window needs of a menu to show it as its menu bar; the main menu of the
// controls layer implements it, so this layer does not depend on that one.
class TMenuBarSource {
  public:
    virtual ~TMenuBarSource() = default;
    virtual void attachTo(QMenuBar *bar) = 0;
    virtual TMainMenu *mainMenu() = 0;
};

// Members and handlers a window or data module class registers for its layout.
class LayoutBindings {
  public:
    template <class T> void member(const QString &name, T *&slot)
    {
        m_members[name] = [&slot](TComponent *component) {
            slot = dynamic_cast<T *>(component);
            return slot != nullptr;
        };
    }
    void handler(const QString &name, std::any event) { m_handlers[name] = std::move(event); }
    // Assigns a created component to its member; false when the class does not fit.
    bool assignMember(const QString &name, TComponent *component) const;
    bool hasMember(const QString &name) const { return m_members.count(name) != 0; }
    std::any findHandler(const QString &name) const;

  private:
    std::map<QString, std::function<bool(TComponent *)>> m_members;
    std::map<QString, std::any> m_handlers;
};

namespace detail {
template <class Owner, class... Args>
std::function<void(Args...)> bindHandler(Owner *self, void (Owner::*method)(Args...))
{
    return [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); };
}
} // namespace detail

// What TForm and TDataModule share: a stored layout and its bindings.
class TLayoutRoot {
  public:
    virtual ~TLayoutRoot() = default;
    QString layoutResource() const { return m_layoutResource; }
    LayoutBindings &bindings() { return m_bindings; }
    // Reads the stored layout into the window; called by TApplication::CreateForm.
    virtual void createFromStoredLayout() = 0;

  protected:
    explicit TLayoutRoot(const QString &layoutResource) : m_layoutResource(layoutResource) {}
    template <class T> void Member(const QString &name, T *&slot) { m_bindings.member(name, slot); }
    template <class Owner, class... Args> void Handler(const QString &name, void (Owner::*method)(Args...))
    {
        m_bindings.handler(name, detail::bindHandler(static_cast<Owner *>(this), method));
    }

  private:
    QString m_layoutResource;
    LayoutBindings m_bindings;
};

class TForm : public TWinControl, public TLayoutRoot {
  public:
    TForm(TComponent *Owner, const QString &layoutResource);
    ~TForm() override;

    String Caption() const;
    void SetCaption(const String &caption);
    int ClientWidth() const;
    void SetClientWidth(int value);
    int ClientHeight() const;
    void SetClientHeight(int value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    int BorderIcons() const { return m_borderIcons; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    TMainMenu *Menu() const { return m_menu; }
    // A TMainMenu of the controls layer is the menu bar source this takes; nullptr
    // takes the menu bar's items away.
    void SetMenu(TMenuBarSource *menu);

    // Shows the window modally: every other window of the program takes no input
    // until it is closed; returns the modal result (mrCancel when closed).
    int ShowModal();
    // Modal: sets the modal result to mrCancel (the loop ends once the running
    // handler returns). The main window: ends the application. Otherwise hides.
    void Close();
    void Show();
    void Hide();
    int ModalResult() const { return m_modalResult; }
    // A result other than mrNone ends the modal loop once the running handler returns.
    void SetModalResult(int result);
    bool Modal() const { return m_modal; }
    // The control that has, or last had, the focus on this window.
    TWinControl *ActiveControl() const { return m_activeControl; }
    void SetActiveControl(TWinControl *control);

    TNotifyEvent OnCreate;

    void createFromStoredLayout() override;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void SetVisible(bool visible) override;
    void Loaded() override;

    // ---- platform internals ----
    void noteFocused(TWinControl *control) { m_activeControl = control; }
    QWidget *clientWidget() const;
    QWidget *containerWidget() const override { return clientWidget(); }
    QRect alignRect() const override;
    void attachMenu(TMenuBarSource *source);
    // Sets Qt's tab chain from the controls' TabOrder.
    void applyTabOrder();
    // The first control in tab order that can take the focus, or nullptr.
    TWinControl *firstFocusable() const;
    void handleCloseRequest();
    void windowResized(int width, int height);

  protected:
    void boundsChanged() override;
    // The active control or the menu that goes is let go of.
    void Notification(TComponent *AComponent, TOperation Operation) override;

  private:
    class Window;
    Window *window() const;
    int menuHeight() const;
    void applyWindowFlags();
    void focusOnShow();
    TMainMenu *m_menu = nullptr;
    TMenuBarSource *m_menuSource = nullptr;
    TComponent *m_menuComponent = nullptr; // the menu as a component, for its free-notification
    QMenuBar *m_menuBar = nullptr;
    String m_caption;
    bool m_keepClientSize = false; // the layout gave ClientWidth/ClientHeight
    TWindowState m_windowState = wsNormal;
    TWinControl *m_activeControl = nullptr;
    TBorderStyle m_borderStyle = bsSizeable;
    int m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    int m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr; // while ShowModal waits
    bool m_modal = false;
    bool m_shownOnce = false;
};

class TDataModule : public TComponent, public TLayoutRoot {
  public:
    TDataModule(TComponent *Owner, const QString &layoutResource);
    ~TDataModule() override;
    TNotifyEvent OnCreate;
    void createFromStoredLayout() override;
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
};

class TApplication : public TComponent {
  public:
    explicit TApplication(TComponent *Owner = nullptr);
    ~TApplication() override; // destroys the windows in the reverse of their creation order

    void Initialize();
    // Creates a window or data module: stores it in `reference` first, then builds it
    // from its stored layout; the first window created becomes the main window.
    // When creation fails the instance is freed and `reference` is reset to nullptr.
    template <class T> void CreateForm(T *&reference)
    {
        T *instance = new T(this);
        reference = instance;
        try {
            createFromLayout(instance, instance);
        } catch (...) {
            reference = nullptr;
            throw;
        }
    }
    // Shows the main window and runs its event loop until Terminate.
    void Run();
    // Ends the run, from any depth: every open modal window is closed with
    // mrCancel and its loop ends, the preview's wait ends, then the run's loop.
    void Terminate();
    bool Terminated() const { return m_terminated; }
    void ProcessMessages();

    // The program file's name without folder, cut at its first full stop, every
    // letter after the first in lower case ("STOCK.EXE" -> "Stock").
    String Title() const { return m_title; }
    void SetTitleFromProgramFile(const String &programFile);
    TForm *MainForm() const { return m_mainForm; }

    // Default error handling: the message in a box with a stop icon and OK, the
    // title as caption, a full stop added when the message ends in a character
    // above the full stop.
    void ShowException(const Exception &error);
    // Runs an event handler; an error that escapes it is shown and swallowed.
    void HandleEvents(const std::function<void()> &handler);

    // The windows and data modules in creation order (platform internals).
    const std::vector<TComponent *> &created() const { return m_created; }
    void forgetCreated(TComponent *component);

  private:
    void createFromLayout(TComponent *component, TLayoutRoot *root);
    std::vector<TComponent *> m_created;
    TForm *m_mainForm = nullptr;
    String m_title;
    bool m_terminated = false;
};

extern TApplication *Application;

// Runs an event handler coming from Qt inside the application's default error
// handling (or, without an application, a plain error box): no exception ever
// crosses Qt's event loop.
void InvokeEvent(const std::function<void()> &handler);

// The program's entry: sets up Qt and the platform, runs the main block, and on an
// error that escapes it shows the "Application Error" box and returns 1.
// `registerClasses` registers the component classes for the layout reader; the
// short form in platform/PlatformClasses.h passes RegisterPlatformClasses.
int RunProgram(int argc, char **argv, void (*mainBlock)(), void (*registerClasses)());
// The start-up error box text: "Exception %s in module %s at %p.\n%s%s".
String StartupErrorText(const Exception &error);
