/*
 * Builds a complete run of the program for one test, drives it with synthetic input and reads back
 * what the database holds. SetUp makes the database and the message box recorder, start() fills
 * the table and creates the application and its windows, and finish() takes them down again. The
 * windows are reached through the program's global pointers, which are valid only between start()
 * and finish(). The database outlives finish(), so stored rows can still be read after the run has
 * ended.
 */
#include "LedgerFixture.h"

#include "ledger/MainBlock.h"

#include "about/Unit3.h"
#include "about/Unit9.h"
#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"
#include "report/Unit4.h"
#include "report/Unit5.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

// A number left out stays an empty optional, distinct from 0, which lets a test store a row
// without a total or a sold quantity.
StockRow Item(const QString &name, std::optional<int> vsego, std::optional<int> prodali,
              std::optional<double> cena)
{
    StockRow row;
    row.name = name;
    row.vsego = vsego;
    row.prodali = prodali;
    row.cena = cena;
    return row;
}

void LedgerRun::SetUp()
{
    m_db = std::make_unique<EngineFixture>();
    testing_hooks::SetMessageBoxHandler([this](const MessageBoxRequest &request) {
        m_boxes.push_back(request);
        return 0;
    });
}

void LedgerRun::TearDown()
{
    // Does no harm after a test that called finish() itself: the pointer is then empty and the
    // globals are null. It has to come before m_db.reset(), so that the windows go while their
    // database still exists.
    finish();
    testing_hooks::SetMessageBoxHandler(nullptr);
    testing_hooks::SetModalFormHandler(nullptr);
    m_db.reset();
}

void LedgerRun::start(const std::vector<StockRow> &rows)
{
    if (!rows.empty())
        m_db->insertRows(rows);
    m_application = std::make_unique<TApplication>();
    // The calls below go through this global, so it is set first.
    Application = m_application.get();
    Application->Initialize();
    ZorvelCreateForms(); // the program's own start-up, without the message loop
}

void LedgerRun::finish()
{
    // The globals are raw pointers into what is destroyed here and would dangle if they were not
    // cleared afterwards.
    m_application.reset();
    Application = nullptr;
    Form1 = nullptr;
    Form4 = nullptr;
    DataModule5 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form8 = nullptr;
    Form9 = nullptr;
}

void LedgerRun::inSearchWindow(const std::function<void()> &body, const std::function<void()> &pick)
{
    // The action refers to this call's own arguments, so it is removed before the function
    // returns.
    modal_test::SetModalFormAction([&](TForm *form) {
        // Deliver the window's activation before acting in it; nothing waits.
        QCoreApplication::processEvents();
        if (form == Form2)
            body();
        else if (form == Form8 && pick)
            pick();
        // What the body leaves open the user closes by its close box.
        modal_test::CloseIfOpen(form);
    });
    // Blocks until the search window closes, so `body` has run by the time this returns.
    event([] { Form1->N4Click(Form1->N4); });
    testing_hooks::SetModalFormHandler(nullptr);
}

void LedgerRun::event(const std::function<void()> &handler)
{
    Application->HandleEvents(handler);
}

void LedgerRun::sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

namespace {

// Keys for an edit control go to its line edit.
QWidget *keyTarget(TWinControl *control)
{
    if (auto *edit = dynamic_cast<TCustomEdit *>(control))
        return edit->lineEdit();
    return control->widget();
}

} // namespace

void LedgerRun::type(TWinControl *control, const QString &text)
{
    QWidget *target = keyTarget(control);
    for (const QChar c : text)
        sendKey(target, 0, Qt::NoModifier, QString(c));
}

void LedgerRun::pressEnter(TWinControl *control)
{
    sendKey(keyTarget(control), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

void LedgerRun::retype(TCustomEdit *edit, const QString &text)
{
    // With the whole text selected, the first typed character replaces it and the rest follow on.
    edit->SetFocus();
    edit->SelectAll();
    type(edit, text);
}

void LedgerRun::search(const QString &text, bool anywhere)
{
    Form2->Edit1->SetText(text);
    Form2->CheckBox1->SetChecked(anywhere);
    event([] { Form2->Button1->Click(); });
}

TDataSet *LedgerRun::shownDataSet()
{
    return Form1->DataSource1->DataSet();
}

QStringList LedgerRun::shownNames()
{
    QStringList names;
    TDataSet *data = shownDataSet();
    if (!data->Active())
        return names;
    // A closed dataset has given an empty list above; an open one is left past its last row.
    for (data->First(); !data->Eof(); data->Next())
        names << data->FieldByName("Name")->AsString();
    return names;
}

QString LedgerRun::currentName()
{
    return shownDataSet()->FieldByName("Name")->AsString();
}

QStringList LedgerRun::storedNames()
{
    QStringList names;
    for (const auto &row : m_db->query(QStringLiteral("SELECT Name FROM zakaz ORDER BY \"№\"")))
        names << row.at(0).toString();
    return names;
}

std::vector<QVariant> LedgerRun::storedRow(const QString &name)
{
    // With duplicate names the first in item-number order is returned. With none, the test is
    // marked failed and the empty vector makes a caller's at() throw.
    for (const auto &row :
         m_db->query(QStringLiteral("SELECT Name, Vsego, prodali, Cena FROM zakaz ORDER BY \"№\"")))
        if (row.at(0).toString() == name)
            return row;
    ADD_FAILURE() << "no stored row named " << name.toStdString();
    return {};
}
