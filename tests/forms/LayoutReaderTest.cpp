// The stored-layout reader: values of every kind, nesting, handlers, references
// (now and once their window exists), and errors that name their file and line.
#include "FormsTestSupport.h"
#include "common/CaseNames.h"

#include "platform/forms/LayoutReader.h"

namespace {

class LayoutReaderTest : public AppFixture {};

// Probe1 stores any property it has no special case for under its name, so the test can see what
// the reader made of each kind of value.
TEST_F(LayoutReaderTest, EveryKindOfStoredValueReachesItsComponent)
{
    Application->CreateForm(ProbeForm);
    ASSERT_NE(ProbeForm, nullptr);
    const auto &v = ProbeForm->Probe1->values;
    EXPECT_EQ(v.at("Count").toInt(), 42);
    EXPECT_DOUBLE_EQ(v.at("Ratio").toDouble(), 2.5);
    EXPECT_EQ(v.at("Negative").toInt(), -7);
    EXPECT_EQ(v.at("Hex").integer, 0xF0FBFF);
    EXPECT_EQ(v.at("Text").toString(), "a \"quoted\" \\ back");
    EXPECT_TRUE(v.at("Flag").toBool());
    // An identifier is handed on as a bare name with its own kind; giving it a meaning is left to
    // the component.
    EXPECT_EQ(v.at("Kind").kind, LayoutValue::Identifier);
    EXPECT_EQ(v.at("Kind").text, "alClient");
    EXPECT_EQ(v.at("Options").toStringList(), QStringList({"dgTitles", "dgEditing"}));
    // A set without items must still arrive as a set, so that a component can tell it from other
    // kinds.
    EXPECT_EQ(v.at("Empty").kind, LayoutValue::Set);
    EXPECT_TRUE(v.at("Empty").items.empty());
    EXPECT_EQ(v.at("SQL.Strings").toStringList(), QStringList({"select *", "from zakaz"}));
    const LayoutValue &columns = v.at("Columns");
    ASSERT_EQ(columns.kind, LayoutValue::Collection);
    // The first index is the item and the second its property in stored order, so the size has to
    // be right before either is used.
    ASSERT_EQ(columns.collection.size(), 2u);
    EXPECT_EQ(columns.collection[0][0].value.text, "Cena");
    EXPECT_EQ(columns.collection[1][0].value.text, "№");
    EXPECT_EQ(columns.collection[1][1].name, "Title.Caption");
    EXPECT_EQ(columns.collection[1][1].value.text, "Номер");
    EXPECT_EQ(ProbeForm->Caption(), "Проба \"ёЁ№ Ђђ Ґґ Її\" \\ конец");
}

TEST_F(LayoutReaderTest, ComponentsNestAndBelongToTheWindow)
{
    Application->CreateForm(ProbeForm);
    TProbeForm *form = ProbeForm;
    EXPECT_EQ(form->Name(), "ProbeForm");
    // Ownership does not follow nesting: Inner stands in the panel and Child1 in Probe1, yet the
    // window owns them all.
    for (TComponent *component : std::initializer_list<TComponent *>{form->Panel1, form->Inner, form->Edit1,
                                                                     form->Probe1, form->Child1, form->N2})
        EXPECT_EQ(component->Owner(), form) << component->Name().toStdString();
    EXPECT_EQ(form->Inner->Parent(), form->Panel1);
    EXPECT_EQ(form->Edit1->Parent(), form);
    EXPECT_EQ(form->Inner->widget()->parentWidget(), form->Panel1->widget());
    // Probe1 is not a control, so its nested component reaches it through InsertStoredChild and
    // not through Parent.
    EXPECT_EQ(form->Probe1->children, std::vector<TComponent *>{form->Child1});
    ASSERT_EQ(form->N1->Count(), 1);
    EXPECT_EQ(form->N1->Items(0), form->N2);
    EXPECT_EQ(form->Menu(), form->MainMenu1);
    // The component's name is Probe2; the lookup must ignore case.
    EXPECT_EQ(form->FindComponent("probe2"), form->Probe2);
}

TEST_F(LayoutReaderTest, HandlersAndReferencesAreBoundByName)
{
    Application->CreateForm(ProbeForm);
    EXPECT_EQ(ProbeForm->Probe1->target, ProbeForm->Probe2);
    EXPECT_EQ(ProbeForm->Probe1->self, ProbeForm->Probe2); // "ProbeForm.Probe2" on its own window
    // An unbound event must stop the test here, since it is called below.
    ASSERT_TRUE(ProbeForm->Probe1->OnPing);
    // Drops the entries written while the window was created, so that only the ping is left to
    // compare.
    EventLog().clear();
    ProbeForm->Probe1->OnPing(ProbeForm->Probe1);
    EXPECT_EQ(EventLog(), QStringList{"ping Probe1"});
}

TEST_F(LayoutReaderTest, LoadedRunsOnEveryComponentBeforeTheCreationHandler)
{
    Application->CreateForm(ProbeForm);
    // Probe1 comes before its own Child1, and the creation handler comes last. By then the global
    // is already set, and the window is its own sender.
    EXPECT_EQ(EventLog(), QStringList({"loaded Probe1", "loaded Child1", "loaded Probe2",
                                       "create global=this sender=this"}));
}

// The layout's name picks the file and also serves as the test's name, so it has to be valid as
// both.
struct LayoutError {
    const char *layout;
    const char *message;
};

void PrintTo(const LayoutError &c, std::ostream *os)
{
    *os << c.layout;
}

class LayoutErrorTest : public AppFixture, public ::testing::WithParamInterface<LayoutError> {};

TEST_P(LayoutErrorTest, NamesFileAndLineAndFreesTheWindow)
{
    // Has to come before CreateForm, because the constructor builds the layout's path from it.
    TErrorForm::layoutName = GetParam().layout;
    // EXPECT_THROW would check only the type; the message has to be compared as well.
    try {
        Application->CreateForm(ErrorForm);
        FAIL() << "no error raised";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(GetParam().message));
    }
    // After a failed creation no trace may remain: the global is null, and the application neither
    // lists the window, takes it as its main form nor owns it.
    EXPECT_EQ(ErrorForm, nullptr);
    EXPECT_TRUE(Application->created().empty());
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

// TErrorForm registers only Probe1, Edit1 and ProbePing, which is what the member and handler
// cases run against. BadValue relies on TProbe calling toInt() for "Count". A file that is not
// found has no line to name, so its message gives only the path.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutErrorTest,
    ::testing::Values(
        LayoutError{"UnknownProperty",
                    "forms/layouts/UnknownProperty.layout:5: unknown property 'Foo' of TProbe"},
        LayoutError{"UnknownClass", "forms/layouts/UnknownClass.layout:3: unknown class 'TNoSuchThing'"},
        LayoutError{"MissingMember",
                    "forms/layouts/MissingMember.layout:3: TErrorForm has no member 'Stranger'"},
        LayoutError{"WrongMember",
                    "forms/layouts/WrongMember.layout:3: member 'Edit1' does not take a TProbe"},
        LayoutError{"UnknownHandler",
                    "forms/layouts/UnknownHandler.layout:4: unknown handler 'NoSuchHandler'"},
        LayoutError{"WrongSignature",
                    "forms/layouts/WrongSignature.layout:4: handler 'ProbePing' has the wrong signature"},
        LayoutError{"BadValue",
                    "forms/layouts/BadValue.layout:4: property 'Count' of TProbe: integer expected"},
        LayoutError{"UnknownReference",
                    "forms/layouts/UnknownReference.layout:4: unknown component 'Nobody'"},
        LayoutError{"ControlInProbe",
                    "forms/layouts/ControlInProbe.layout:4: control 'Edit1' must stand inside a window or a "
                    "window control"},
        LayoutError{"NoSuchFile", "forms/layouts/NoSuchFile.layout: stored layout not found"}),
    [](const ::testing::TestParamInfo<LayoutError> &info) { return std::string(info.param.layout); });

// A layout given as text, with the exact message its parsing must raise.
struct SyntaxError {
    const char *name;
    const char *text;
    const char *message;
};

void PrintTo(const SyntaxError &c, std::ostream *os)
{
    *os << c.name;
}

// Parsing needs neither an application nor registered classes, so this suite does without
// AppFixture.
class LayoutSyntaxTest : public ::testing::TestWithParam<SyntaxError> {};

TEST_P(LayoutSyntaxTest, NamesFileAndLine)
{
    try {
        // Nothing is read from disk; the path is only there to be named in the message.
        ParseLayout(QString::fromUtf8(GetParam().text), "x/Unit.layout");
        FAIL() << "no error raised";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutSyntaxTest,
    ::testing::Values(
        SyntaxError{"UnterminatedString", "object A: TA\n  Caption = \"open\nend\n",
                    "x/Unit.layout:2: unterminated string"},
        SyntaxError{"UnknownEscape", "object A: TA\n\n  Caption = \"a\\qb\"\nend\n",
                    "x/Unit.layout:3: unknown escape '\\q' in string"},
        SyntaxError{"MissingEnd", "object A: TA\n  Left = 1\n", "x/Unit.layout:3: 'end' expected"},
        SyntaxError{"MissingEquals", "object A: TA\n  Left 1\nend\n", "x/Unit.layout:2: '=' expected"},
        SyntaxError{"MissingColon", "object A TA\nend\n", "x/Unit.layout:1: ':' expected"},
        SyntaxError{"TextAfterEnd", "object A: TA\nend\nobject B: TB\nend\n",
                    "x/Unit.layout:3: text after the last 'end'"},
        SyntaxError{"OpenList", "object A: TA\n  SQL.Strings = (\"a\"\n", "x/Unit.layout:3: ')' expected"},
        SyntaxError{"SetWithoutComma", "object A: TA\n  S = [a b]\nend\n", "x/Unit.layout:2: ',' expected"},
        SyntaxError{"CollectionWithoutItem", "object A: TA\n  C = <\n    x = 1>\nend\n",
                    "x/Unit.layout:3: 'item' expected"}),
    case_names::ByName());

TEST(LayoutParserTest, NestedObjectsAndLinesAreKept)
{
    // The classes TForm1 and TPanel are kept as plain names; parsing does not look them up.
    const LayoutObject root = ParseLayout("object Form1: TForm1\n  Caption = \"Зорвел\"\n  object Panel1: "
                                          "TPanel\n    Height = 95\n  end\nend\n",
                                          "f");
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.className, "TForm1");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].name, "Panel1");
    // Objects and properties each keep the line they start on, here 3 for the panel and 4 for its
    // Height, so that later errors can name it.
    EXPECT_EQ(root.children[0].line, 3);
    EXPECT_EQ(root.children[0].properties[0].line, 4);
    EXPECT_EQ(root.properties[0].value.text, "Зорвел");
}

class LayoutReferenceTest : public AppFixture {};

TEST_F(LayoutReferenceTest, ReferenceToAModuleNotYetCreatedIsBoundWhenItIs)
{
    Application->CreateForm(ReferrerForm);
    // The module does not exist yet, so creating the window succeeds and leaves the pointer null.
    EXPECT_EQ(ReferrerForm->Probe1->target, nullptr);
    // A waiting reference is listed with the file and line it stands on, followed by the name it
    // waits for.
    EXPECT_EQ(layout_registry::pendingReferences(),
              QStringList{"forms/layouts/Referrer.layout:4: ProbeModule.Source"});
    EXPECT_THROW(Application->Run(), Exception); // every reference is bound before the loop starts

    // Creating the module is enough to bind the reference; nothing else has to be called.
    Application->CreateForm(ProbeModule);
    EXPECT_EQ(ReferrerForm->Probe1->target, ProbeModule->Source);
    EXPECT_TRUE(layout_registry::pendingReferences().isEmpty());
}

// The reverse order of creation: the module is there first, so nothing is left waiting.
TEST_F(LayoutReferenceTest, ReferenceToAnExistingModuleIsBoundAtOnce)
{
    Application->CreateForm(ProbeModule);
    Application->CreateForm(ReferrerForm);
    EXPECT_EQ(ReferrerForm->Probe1->target, ProbeModule->Source);
    EXPECT_TRUE(layout_registry::pendingReferences().isEmpty());
}

TEST_F(LayoutReferenceTest, AWindowThatGoesTakesItsWaitingReferencesAlong)
{
    Application->CreateForm(ReferrerForm);
    // The waiting reference holds a callback that writes into this window's probe, so it has to go
    // together with the window.
    delete ReferrerForm;
    ReferrerForm = nullptr;
    EXPECT_TRUE(layout_registry::pendingReferences().isEmpty());
    EXPECT_TRUE(Application->created().empty());
    // Creating the module is what would run a callback left behind, and it would then write into
    // freed memory.
    Application->CreateForm(ProbeModule); // nothing left to bind into the freed window
    EXPECT_NE(ProbeModule->Source, nullptr);
}

} // namespace
