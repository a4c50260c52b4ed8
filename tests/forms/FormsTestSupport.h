// Test components, windows and the fixture shared by the forms tests: a probe that
// keeps every stored value it is given, a plain window control, an edit whose exit
// step can fail, and an application whose message boxes are recorded, not shown.
#pragma once

#include "common/ModalActions.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <map>

// What happened, in order, across the probes and windows of one test.
QStringList &EventLog();

class TProbe : public TComponent {
  public:
    explicit TProbe(TComponent *Owner) : TComponent(Owner) {}
    ~TProbe() override { EventLog() << "destroy " + Name(); }
    std::map<QString, LayoutValue> values;
    std::vector<TComponent *> children;
    TComponent *target = nullptr;
    TComponent *self = nullptr;
    TNotifyEvent OnPing;
    TKeyPressEvent OnKey;
    bool failOnLoad = false;

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void InsertStoredChild(TComponent *child) override { children.push_back(child); }
    void Loaded() override;
};

class TProbeControl : public TWinControl {
  public:
    explicit TProbeControl(TComponent *Owner) : TWinControl(Owner) { setWidget(new QWidget); }
};

// An edit whose exit step counts its runs and can be made to fail.
class TExitEdit : public TEdit {
  public:
    explicit TExitEdit(TComponent *Owner) : TEdit(Owner) {}
    bool failExit = false;
    int exits = 0;
    void DoExit() override
    {
        ++exits;
        if (failExit)
            throw EConvertError("'x' is not a valid integer value");
    }
};

class TProbeForm : public TForm {
  public:
    explicit TProbeForm(TComponent *Owner);
    TPanel *Panel1 = nullptr;
    TProbeControl *Inner = nullptr;
    TEdit *Edit1 = nullptr;
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem *N1 = nullptr;
    TMenuItem *N2 = nullptr;
    TProbe *Probe1 = nullptr;
    TProbe *Child1 = nullptr;
    TProbe *Probe2 = nullptr;
    static bool failCreate;
    void FormCreate(TObject *Sender);
    void ProbePing(TObject *Sender);
};
extern TProbeForm *ProbeForm;

class TProbeModule : public TDataModule {
  public:
    explicit TProbeModule(TComponent *Owner);
    TProbe *Source = nullptr;
    void ModuleCreate(TObject *Sender);
};
extern TProbeModule *ProbeModule;

class TReferrerForm : public TForm {
  public:
    explicit TReferrerForm(TComponent *Owner);
    TProbe *Probe1 = nullptr;
};
extern TReferrerForm *ReferrerForm;

// A window whose layout file each test picks (layouts/<name>.layout).
class TErrorForm : public TForm {
  public:
    explicit TErrorForm(TComponent *Owner);
    TProbe *Probe1 = nullptr;
    TEdit *Edit1 = nullptr;
    static QString layoutName;
    void ProbePing(TObject *) {}
};
extern TErrorForm *ErrorForm;

class TFocusForm : public TForm {
  public:
    explicit TFocusForm(TComponent *Owner);
    TPanel *Panel1 = nullptr;
    TExitEdit *Edit1 = nullptr;
    TExitEdit *Edit2 = nullptr;
    TExitEdit *Edit3 = nullptr;
    TButton *Hidden = nullptr;
};
extern TFocusForm *FocusForm;

class TPlainForm : public TForm {
  public:
    explicit TPlainForm(TComponent *Owner) : TForm(Owner, "forms/layouts/Plain.layout") {}
};
extern TPlainForm *PlainForm;

void RegisterTestClasses();

// An application named "zorvel" whose boxes are answered with their default button.
class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::vector<MessageBoxRequest> boxes;
};
