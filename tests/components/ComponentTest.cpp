// The component base: ownership, and the free-notification that keeps pointers
// between components of different owners (windows, data modules) from dangling.
#include "platform/components/Component.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What a component heard, as "<receiver> <operation> <other>".
using Log = std::vector<std::string>;

// A component that points at one other component, as a data-aware control points
// at its data source, and records every notification it hears.
class Probe : public TComponent {
  public:
    Probe(TComponent *owner, const char *name, Log &log) : TComponent(owner), m_log(log) { SetName(name); }
    ~Probe() override { DestroyComponents(); }

    TComponent *target = nullptr;
    void pointAt(TComponent *other)
    {
        RemoveFreeNotification(target);
        target = other;
        FreeNotification(target);
    }
    // Run once when the target goes, from inside the notification.
    std::function<void()> onTargetGone;

  protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        // A component that is going is named from what was recorded while it was whole.
        m_log.push_back(Name().toStdString() + (Operation == opInsert ? " insert " : " remove ") +
                        nameOf(AComponent));
        if (Operation == opRemove && AComponent == target) {
            target = nullptr;
            if (auto gone = std::move(onTargetGone))
                gone();
        }
        TComponent::Notification(AComponent, Operation);
    }

  private:
    static std::string nameOf(TComponent *component)
    {
        for (const auto &[pointer, name] : names())
            if (pointer == component)
                return name;
        return "?";
    }

  public:
    static std::vector<std::pair<TComponent *, std::string>> &names()
    {
        static std::vector<std::pair<TComponent *, std::string>> table;
        return table;
    }

  private:
    Log &m_log;
};

class Components : public ::testing::Test {
  protected:
    void TearDown() override { Probe::names().clear(); }
    // A new probe, remembered by name for the log.
    Probe *make(TComponent *owner, const char *name)
    {
        auto *probe = new Probe(owner, name, log);
        Probe::names().emplace_back(probe, name);
        return probe;
    }
    Log log;
};

TEST_F(Components, TheOwnerHearsOfEveryComponentItGainsAndLoses)
{
    Probe *window = make(nullptr, "Window");
    Probe *edit = make(window, "Edit");
    Probe *button = make(window, "Button");
    delete edit;
    EXPECT_EQ(log, (Log{"Window insert ?", "Window insert ?", "Window remove Edit"}));
    log.clear();
    delete window; // frees Button: the owner hears of it before it goes
    EXPECT_EQ(log, (Log{"Window remove Button"}));
    (void)button;
}

// The same notifications in any order: the owner and the linked components of a
// going component are told in an order of no consequence.
Log sorted(Log log)
{
    std::sort(log.begin(), log.end());
    return log;
}

// Two windows, one pointing at a component of the other, destroyed in either order.
struct DestructionOrder {
    const char *name;
    bool pointedAtGoesFirst;
};
void PrintTo(const DestructionOrder &order, std::ostream *out)
{
    *out << order.name;
}

class AcrossWindows : public Components, public ::testing::WithParamInterface<DestructionOrder> {};

TEST_P(AcrossWindows, APointerAtAComponentOfAnotherWindowIsNeverLeftDangling)
{
    std::unique_ptr<Probe> report(make(nullptr, "Form4"));
    std::unique_ptr<Probe> module(make(nullptr, "DataModule5"));
    Probe *text = make(report.get(), "QRDBText1");
    Probe *query = make(module.get(), "Query1");
    text->pointAt(query);
    log.clear();

    if (GetParam().pointedAtGoesFirst) {
        module.reset();
        EXPECT_EQ(text->target, nullptr);
        EXPECT_EQ(sorted(log), (Log{"DataModule5 remove Query1", "QRDBText1 remove Query1"}));
        log.clear();
        report.reset();
        EXPECT_EQ(log, (Log{"Form4 remove QRDBText1"}));
    } else {
        report.reset();
        // The query heard that the text went (the link is mutual) and forgot it:
        // when the query goes later, nobody freed is told.
        EXPECT_EQ(sorted(log), (Log{"Form4 remove QRDBText1", "Query1 remove QRDBText1"}));
        log.clear();
        module.reset();
        EXPECT_EQ(log, (Log{"DataModule5 remove Query1"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, AcrossWindows,
                         ::testing::Values(DestructionOrder{"ThePointedAtWindowFirst", true},
                                           DestructionOrder{"ThePointingWindowFirst", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Components, LinkingTwiceIsOneLinkAndRemovingItSilencesBothSides)
{
    Probe *a = make(nullptr, "A");
    Probe *b = make(nullptr, "B");
    a->pointAt(b);
    a->FreeNotification(b);
    b->FreeNotification(a);
    delete b;
    EXPECT_EQ(log, (Log{"A remove B"}));
    EXPECT_EQ(a->target, nullptr);

    log.clear();
    Probe *c = make(nullptr, "C");
    a->pointAt(c);
    a->RemoveFreeNotification(c);
    delete c;
    delete a;
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(Components, NullAndItselfAreNoLinks)
{
    Probe *a = make(nullptr, "A");
    a->FreeNotification(nullptr);
    a->FreeNotification(a);
    a->RemoveFreeNotification(nullptr);
    delete a;
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(Components, AComponentDestroyedWhileSubscribedIsNotToldOfLaterGoings)
{
    // The data source of one window watches a dataset of another; the source
    // goes first while still subscribed, then the dataset goes.
    Probe *dataSet = make(nullptr, "Query1");
    Probe *source = make(nullptr, "DataSource1");
    Probe *grid = make(nullptr, "DBGrid1");
    source->pointAt(dataSet);
    grid->pointAt(source);
    delete source;
    EXPECT_EQ(grid->target, nullptr);
    EXPECT_EQ(sorted(log), (Log{"DBGrid1 remove DataSource1", "Query1 remove DataSource1"}));
    log.clear();
    delete dataSet;
    delete grid;
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(Components, ARecipientMayRelinkWhileTheOtherGoes)
{
    // When its target goes, the text turns to a spare one: the going component
    // takes no new link, the spare one does.
    Probe *query = make(nullptr, "Query1");
    Probe *spare = make(nullptr, "Query2");
    Probe *text = make(nullptr, "QRDBText1");
    Probe *label = make(nullptr, "QRLabel1");
    text->pointAt(query);
    label->pointAt(query);
    text->onTargetGone = [&] {
        text->pointAt(query); // ignored: the query is going
        text->pointAt(spare);
    };
    delete query;
    EXPECT_EQ(text->target, spare);
    EXPECT_EQ(label->target, nullptr);
    log.clear();
    delete spare;
    EXPECT_EQ(text->target, nullptr);
    EXPECT_EQ(log, (Log{"QRDBText1 remove Query2"}));
    delete text;
    delete label;
}

TEST_F(Components, EveryLinkedComponentHearsBeforeTheGoingOneIsFreed)
{
    Probe *query = make(nullptr, "Query1");
    std::vector<Probe *> texts;
    for (const char *name : {"QRDBText1", "QRDBText2", "QRDBText3"}) {
        texts.push_back(make(nullptr, name));
        texts.back()->pointAt(query);
    }
    delete query;
    for (Probe *text : texts) {
        EXPECT_EQ(text->target, nullptr) << text->Name().toStdString();
        delete text;
    }
    EXPECT_EQ(log.size(), 3u);
}

} // namespace
