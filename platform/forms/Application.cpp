// The application object: creation of windows and data modules, the message loop,
// the title, the default error handling and the program's entry.
#include "Forms.h"

#include "ApplicationScoped.h"
#include "Dialogs.h"
#include "LayoutReader.h"
#include "PlatformApplication.h"
#include "platform/forms/EventLoops.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QWidget>
#include <algorithm>
#include <memory>

TApplication *Application = nullptr;

namespace {
// A full stop ends the shown message unless it already ends in a character whose
// code is not above that of the full stop.
String boxText(const String &message)
{
    if (!message.isEmpty() && message.back() > QChar('.'))
        return message + '.';
    return message;
}

void showErrorBox(const String &caption, const String &message)
{
    MessageBoxRequest request;
    request.caption = caption;
    request.text = boxText(message);
    request.icon = MessageIcon::Error;
    request.buttons = {"OK"};
    ShowMessageBox(request);
}

// Runs `handler`, handing any error that escapes it to `report`.
void guarded(const std::function<void()> &handler, const std::function<void(const Exception &)> &report)
{
    try {
        handler();
    } catch (const Exception &error) {
        report(error);
    } catch (const std::exception &error) {
        report(Exception(QString::fromUtf8(error.what())));
    } catch (...) {
        report(Exception("Unknown error"));
    }
}
} // namespace

QIcon ProgramIcon()
{
    static ApplicationScoped<QIcon> icon;
    return icon.get([] { return QIcon(":/zorvel/icon.png"); });
}

// ---- LayoutBindings ----

bool LayoutBindings::assignMember(const QString &name, TComponent *component) const
{
    auto it = m_members.find(name);
    return it != m_members.end() && it->second(component);
}

std::any LayoutBindings::findHandler(const QString &name) const
{
    auto it = m_handlers.find(name);
    return it == m_handlers.end() ? std::any() : it->second;
}

// ---- TDataModule ----

TDataModule::TDataModule(TComponent *Owner, const QString &layoutResource)
    : TComponent(Owner), TLayoutRoot(layoutResource)
{
}

TDataModule::~TDataModule()
{
    layout_registry::rootDestroyed(this);
    if (Application)
        Application->forgetCreated(this);
    DestroyComponents();
}

void TDataModule::createFromStoredLayout()
{
    ReadStoredLayout(this, *this);
    // Shown here, not raised: a failed creation handler leaves the window made and creation goes on.
    if (OnCreate)
        InvokeEvent([this] { OnCreate(this); });
}

bool TDataModule::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "OnCreate") {
        OnCreate = context.handler<TNotifyEvent>(value);
        return true;
    }
    // Where the designer showed the module; nothing of it is visible at run time.
    static const QStringList designOnly{"Left",           "Top",           "Width",     "Height",
                                        "OldCreateOrder", "PixelsPerInch", "TextHeight"};
    return designOnly.contains(name) || TComponent::SetStoredProperty(name, value, context);
}

// ---- TApplication ----

TApplication::TApplication(TComponent *Owner) : TComponent(Owner) {}

TApplication::~TApplication()
{
    for (TComponent *component : m_created)
        if (auto *form = dynamic_cast<TForm *>(component))
            form->Hide();
    // The owned windows and modules go last created first; each closes its datasets.
    DestroyComponents();
    m_created.clear();
    m_mainForm = nullptr;
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::createFromLayout(TComponent *component, TLayoutRoot *root)
{
    m_created.push_back(component);
    try {
        root->createFromStoredLayout();
    } catch (...) {
        forgetCreated(component);
        delete component;
        throw;
    }
    if (!m_mainForm)
        m_mainForm = dynamic_cast<TForm *>(component);
}

void TApplication::forgetCreated(TComponent *component)
{
    m_created.erase(std::remove(m_created.begin(), m_created.end(), component), m_created.end());
    if (m_mainForm == component)
        m_mainForm = nullptr;
}

void TApplication::Run()
{
    const QStringList waiting = layout_registry::pendingReferences();
    if (!waiting.isEmpty())
        throw Exception("References to components that do not exist:\n" + waiting.join('\n'));
    if (!m_mainForm)
        return;
    QEventLoop loop;
    const OpenLoop open([&loop] { loop.exit(); });
    m_mainForm->Show();
    if (!m_terminated)
        loop.exec();
    for (TComponent *component : m_created)
        if (auto *form = dynamic_cast<TForm *>(component))
            form->Hide();
}

void TApplication::Terminate()
{
    m_terminated = true;
    // Every open modal window closes with mrCancel, the preview's wait and any
    // box or dialog end, innermost first, and then the run's own loop.
    open_loops::endAll();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::SetTitleFromProgramFile(const String &programFile)
{
    String name = programFile;
    const int slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    name = name.mid(slash + 1);
    const int dot = name.indexOf('.');
    if (dot >= 0)
        name = name.left(dot);
    m_title = name.left(1).toUpper() + name.mid(1).toLower();
}

void TApplication::ShowException(const Exception &error)
{
    showErrorBox(m_title, error.Message());
}

void TApplication::HandleEvents(const std::function<void()> &handler)
{
    guarded(handler, [this](const Exception &error) { ShowException(error); });
}

void InvokeEvent(const std::function<void()> &handler)
{
    if (Application) {
        Application->HandleEvents(handler);
        return;
    }
    guarded(handler, [](const Exception &error) {
        showErrorBox(QCoreApplication::applicationName(), error.Message());
    });
}

// ---- the program's entry ----

String StartupErrorText(const Exception &error)
{
    const String message = error.Message();
    const String stop = !message.isEmpty() && !message.endsWith('.') ? "." : "";
    const String address =
        QStringLiteral("%1").arg(quint64(error.ModuleOffset()), 8, 16, QChar('0')).toUpper();
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4%5")
        .arg(error.ClassName(), error.ModuleName(), address, message, stop);
}

int RunProgram(int argc, char **argv, void (*mainBlock)(), void (*registerClasses)())
{
    std::unique_ptr<QApplication> qtApplication;
    if (!qApp)
        qtApplication = std::make_unique<PlatformApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ProgramIcon());
    // Prices and the report's date and time follow the user's locale.
    LoadFormatSettingsFromLocale();

    Application = new TApplication(nullptr);
    Application->SetTitleFromProgramFile(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
    QCoreApplication::setApplicationName(Application->Title());
    if (registerClasses)
        registerClasses();

    String failure;
    bool failed = false;
    guarded(mainBlock, [&](const Exception &error) {
        failure = StartupErrorText(error);
        failed = true;
    });
    // Destroyed before the box shows, so that no window of the program is seen.
    delete Application;
    Application = nullptr;
    if (!failed)
        return 0;
    MessageBoxRequest request;
    request.caption = "Application Error";
    request.text = failure;
    request.icon = MessageIcon::Error;
    request.buttons = {"OK"};
    ShowMessageBox(request);
    return 1;
}
