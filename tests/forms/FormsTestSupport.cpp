/*
 * Connects the stored test layouts to C++ classes and gives each test a fresh application. SetUp
 * registers the classes by the names used in layouts, then creates the application. Each window or
 * module gives its layout's path to its base class and registers its fields and handlers by name,
 * so that stored components and events can be bound to them. Probes and handlers write what
 * happens to one shared log, whose order the tests compare.
 */
#include "FormsTestSupport.h"

TProbeForm *ProbeForm = nullptr;
TProbeModule *ProbeModule = nullptr;
TReferrerForm *ReferrerForm = nullptr;
TErrorForm *ErrorForm = nullptr;
TFocusForm *FocusForm = nullptr;
TPlainForm *PlainForm = nullptr;
bool TProbeForm::failCreate = false;
QString TErrorForm::layoutName;

QStringList &EventLog()
{
    // Outlives the single test, which is why SetUp clears it.
    static QStringList log;
    return log;
}

// Returning false reports the property as unknown, which "Foo" is there to provoke. References are
// passed as callbacks because the component may not exist yet. For "Count", toInt() is called only
// for the error it raises on a value that is not an integer.
bool TProbe::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Target")
        context.bindReference(value, [this](TComponent *c) { target = c; });
    else if (name == "Self")
        context.bindReference(value, [this](TComponent *c) { self = c; });
    else if (name == "OnPing")
        OnPing = context.handler<TNotifyEvent>(value);
    else if (name == "OnKey")
        OnKey = context.handler<TKeyPressEvent>(value);
    else if (name == "Count")
        values[name] = (value.toInt(), value);
    else if (name == "FailOnLoad")
        failOnLoad = value.toBool();
    else if (name == "Foo")
        return false;
    else
        values[name] = value;
    return true;
}

void TProbe::Loaded()
{
    // Logged before the throw, so a failing component still appears in the log.
    EventLog() << "loaded " + Name();
    if (failOnLoad)
        throw EDatabaseError("Table does not exist");
}

TProbeForm::TProbeForm(TComponent *Owner) : TForm(Owner, "forms/layouts/Probe.layout")
{
    Member("Panel1", Panel1);
    Member("Inner", Inner);
    Member("Edit1", Edit1);
    Member("MainMenu1", MainMenu1);
    Member("N1", N1);
    Member("N2", N2);
    Member("Probe1", Probe1);
    Member("Child1", Child1);
    Member("Probe2", Probe2);
    Handler("FormCreate", &TProbeForm::FormCreate);
    Handler("ProbePing", &TProbeForm::ProbePing);
}

void TProbeForm::FormCreate(TObject *Sender)
{
    // Records whether the global already points to this window when its creation handler runs.
    EventLog() << QStringLiteral("create global=%1 sender=%2")
                      .arg(::ProbeForm == this ? "this" : "other", Sender == this ? "this" : "other");
    if (failCreate)
        throw EDatabaseError("Cannot open table");
}

void TProbeForm::ProbePing(TObject *Sender)
{
    EventLog() << "ping " + static_cast<TComponent *>(Sender)->Name();
}

TProbeModule::TProbeModule(TComponent *Owner) : TDataModule(Owner, "forms/layouts/Module.layout")
{
    Member("Source", Source);
    Handler("ModuleCreate", &TProbeModule::ModuleCreate);
}

void TProbeModule::ModuleCreate(TObject *)
{
    EventLog() << "create module";
}

TReferrerForm::TReferrerForm(TComponent *Owner) : TForm(Owner, "forms/layouts/Referrer.layout")
{
    Member("Probe1", Probe1);
}

// The name is read during construction, so a test must set layoutName before it calls CreateForm.
TErrorForm::TErrorForm(TComponent *Owner) : TForm(Owner, "forms/layouts/" + layoutName + ".layout")
{
    Member("Probe1", Probe1);
    Member("Edit1", Edit1);
    Handler("ProbePing", &TErrorForm::ProbePing);
}

TFocusForm::TFocusForm(TComponent *Owner) : TForm(Owner, "forms/layouts/Focus.layout")
{
    Member("Panel1", Panel1);
    Member("Edit1", Edit1);
    Member("Edit2", Edit2);
    Member("Edit3", Edit3);
    Member("Hidden", Hidden);
}

void RegisterTestClasses()
{
    RegisterComponentClass<TProbe>("TProbe");
    RegisterComponentClass<TProbeControl>("TProbeControl");
    RegisterComponentClass<TExitEdit>("TExitEdit");
    RegisterControlsClasses(); // also when the program's registration is not linked in
}

void AppFixture::SetUp()
{
    RegisterTestClasses();
    EventLog().clear();
    TProbeForm::failCreate = false;
    Application = new TApplication(nullptr);
    Application->SetTitleFromProgramFile("/usr/bin/zorvel");
    // The handler answers at once, so no test waits for a user.
    testing_hooks::SetMessageBoxHandler([this](const MessageBoxRequest &request) {
        boxes.push_back(request);
        return request.defaultButton;
    });
}

void AppFixture::TearDown()
{
    // Deleted while the handler is still set, so a box raised during the destruction is recorded
    // too.
    delete Application;
    Application = nullptr;
    // The handler holds a pointer to this fixture, which is destroyed after TearDown, so it must
    // not stay installed.
    testing_hooks::SetMessageBoxHandler(nullptr);
    testing_hooks::SetModalFormHandler(nullptr);
}
