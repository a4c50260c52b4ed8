// A ledger run as start-up makes it: the application object and the seven
// windows and data modules in the main block's order, over a temporary stock
// database, without the message loop. Message boxes are recorded and answered
// with their first button; the search window and the pick list are driven
// inside their modal loops through the modal hook.
#pragma once

#include "common/EngineFixture.h"
#include "common/ModalActions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <qnamespace.h>
#include <vector>

// Readable texts in failure output.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class TCustomEdit;
class TDataSet;
class TWinControl;
class QWidget;

StockRow Item(const QString &name, std::optional<int> vsego = {}, std::optional<int> prodali = {},
              std::optional<double> cena = {});

class LedgerRun : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Fills the stock table, then creates the application and the seven windows.
    void start(const std::vector<StockRow> &rows = {});
    // Destroys the windows in the reverse of their creation order, as the end
    // of the run does.
    void finish();

    // Runs `body` while the search window shows modally (opened by the main
    // window's "Найти запчасть"); the window is closed afterwards as by its
    // close box. `pick` runs inside the pick list's modal loop when the body
    // opens it.
    void inSearchWindow(const std::function<void()> &body, const std::function<void()> &pick = {});
    // Runs a handler inside the application's default error handling, as an
    // event from the user is run.
    void event(const std::function<void()> &handler);

    // One key press and its release sent to `target`.
    static void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        const QString &text = {});
    // Typing: each character as a key press with its text (Cyrillic included),
    // Enter as the key that sends character 13.
    static void type(TWinControl *control, const QString &text);
    static void pressEnter(TWinControl *control);
    // Typing over the whole text of a field the user has clicked into.
    static void retype(TCustomEdit *edit, const QString &text);

    // The search command as the user gives it: text, tick, then "Поиск".
    void search(const QString &text, bool anywhere = false);

    // The names of the rows the shared data source shows, walking from its
    // first row (this moves the current row).
    QStringList shownNames();
    // The name of the current row of the shared data source's dataset.
    QString currentName();
    // Stored rows straight from the database, in item-number order.
    QStringList storedNames();
    std::vector<QVariant> storedRow(const QString &name); // Name, Vsego, prodali, Cena
    TDataSet *shownDataSet();

    std::vector<MessageBoxRequest> m_boxes;
    std::unique_ptr<EngineFixture> m_db;
    std::unique_ptr<TApplication> m_application;
};
