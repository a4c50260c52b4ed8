// A window built in code over the stock table: table with its six persistent
// fields (remaining quantity calculated), data source, grid, navigator and two
// data-aware edits; boxes and beeps are answered and counted instead of shown.
#pragma once

#include "common/EngineFixture.h"
#include "platform/data/DB.h"
#include "platform/dbcontrols/DBCtrls.h"
#include "platform/dbcontrols/DBGrids.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QPoint>
#include <QString>
#include <any>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

class QWidget;

// Sends input the way a user gives it, to the widget that would receive it.
namespace input {
void key(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString &text = {});
void type(QWidget *target, const QString &text); // one key event per character, Cyrillic included
void press(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void release(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void click(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void drag(QWidget *target, QPoint from, QPoint to);
} // namespace input

class StockWindowTest : public ::testing::Test {
  protected:
    // Column order of the grid's persistent columns.
    enum GridColumn { ColCena, ColNumber, ColName, ColVsego, ColProdali, ColOstalos };

    void SetUp() override;
    void TearDown() override;

    // Fills the table before the window opens it; the default is three named rows.
    virtual void fillTable();
    void buildWindow();

    // Where keys typed into the grid go: its in-place editor while it shows.
    QWidget *gridKeyTarget() const;
    void gridKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void gridType(const QString &text);
    QPoint cellCenter(int column, int row) const;
    void clickCell(int column, int row, Qt::MouseButton button = Qt::LeftButton);
    // The stored rows in item-number order: Name, Vsego, prodali, Cena as text ("" for empty).
    std::vector<QStringList> storedRows();
    QString currentName() const;
    void goToRow(int row);

    std::unique_ptr<EngineFixture> engine;
    std::unique_ptr<TForm> form;
    TTable *table = nullptr;
    TDataSource *source = nullptr;
    TDBGrid *grid = nullptr;
    TDBNavigator *navigator = nullptr;
    TDBEdit *editName = nullptr;
    TDBEdit *editVsego = nullptr;
    TFloatField *cena = nullptr;
    TAutoIncField *number = nullptr;
    TStringField *name = nullptr;
    TIntegerField *vsego = nullptr;
    TIntegerField *prodali = nullptr;
    TIntegerField *ostalos = nullptr;

    std::vector<MessageBoxRequest> boxes;
    int boxAnswer = 0; // index of the button the box handler chooses
    int beeps = 0;
    int calcCount = 0; // rows the calculated-field event has computed
};

// What the layout reader offers a component, for setting stored properties in tests:
// named components and handlers, and errors raised as exceptions.
class TestLayoutContext : public LayoutContext {
  public:
    std::map<QString, TComponent *> components;
    std::map<QString, std::any> handlers;

    void bindReference(const LayoutValue &value, std::function<void(TComponent *)> bind) override;
    [[noreturn]] void raiseError(const LayoutValue &value, const QString &message) override;
    QString fileName() const override { return "test.layout"; }

  protected:
    std::any findHandler(const LayoutValue &value) override;
};

// Builders of stored values.
LayoutValue identifier(const QString &text);
LayoutValue stringValue(const QString &text);
LayoutValue integerValue(int value);
LayoutValue setOf(const QStringList &identifiers);
