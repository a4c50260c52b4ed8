/*
 * Delivers synthetic Qt input to widgets and builds, for each test, a filled database table and a
 * form whose grid, navigator and edits share one data source. SetUp needs a fixed order: the
 * engine and its rows come first, then the handlers that record boxes and beeps in the fixture,
 * then the window that opens the table. TearDown destroys the form while the engine still exists.
 * Grid helpers look up the widget that takes keys at that moment and pass it to the input
 * functions. The layout context and value builders let tests set stored properties directly.
 */
#include "DBControlsFixture.h"

#include "platform/dbcontrols/Beep.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace input {

// Sends press and release synchronously, so whatever the handlers changed can be checked as soon
// as this returns.
void key(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

void type(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        // Qt's codes for ASCII letters and digits equal the uppercase character, so 'a' is sent as
        // 0x41. Other characters, such as 'Ж' or '#', go with code 0 and are carried by the text
        // alone.
        const int code = c.unicode() < 128 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : 0;
        key(target, code, Qt::NoModifier, QString(c));
    }
}

static void mouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    // Qt reports the buttons still down after the event: a press includes its own button, a
    // release no longer does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void press(QWidget *target, QPoint pos, Qt::MouseButton button)
{
    mouse(target, QEvent::MouseButtonPress, pos, button);
}

void release(QWidget *target, QPoint pos, Qt::MouseButton button)
{
    mouse(target, QEvent::MouseButtonRelease, pos, button);
}

void click(QWidget *target, QPoint pos, Qt::MouseButton button)
{
    press(target, pos, button);
    release(target, pos, button);
}

void drag(QWidget *target, QPoint from, QPoint to)
{
    press(target, from);
    // A move has no button that caused it but must report the left one as held, otherwise the
    // widget sees plain hovering. One move jumps straight to the end point.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    release(target, to);
}

} // namespace input

// Gives Name, Vsego, prodali and Cena for each row. The third row leaves prodali empty so that
// tests also meet a null value.
void StockWindowTest::fillTable()
{
    engine->insertRows({{QString("Болт М6"), 10, 3, 1.5, std::nullopt},
                        {QString("Гайка Ґ"), 5, 5, 0.25, std::nullopt},
                        {QString("Шайба Ё"), 7, std::nullopt, 2.0, std::nullopt}});
}

void StockWindowTest::SetUp()
{
    boxes.clear();
    boxAnswer = 0;
    beeps = 0;
    calcCount = 0;
    engine = std::make_unique<EngineFixture>();
    fillTable();
    // The handlers capture this, so TearDown has to remove them before the fixture goes away. They
    // are installed before buildWindow, so a box or beep while the table opens is recorded too.
    testing_hooks::SetMessageBoxHandler([this](const MessageBoxRequest &request) {
        boxes.push_back(request);
        return boxAnswer;
    });
    testing_hooks::SetBeepHandler([this] { ++beeps; });
    buildWindow();
}

// Components take the form as owner and are kept here as plain pointers, so they must not be used
// once TearDown has reset the form.
void StockWindowTest::buildWindow()
{
    form = std::make_unique<TForm>(nullptr, QString());
    form->SetBounds(0, 0, 900, 560);

    table = new TTable(form.get());
    table->SetName("Table1");
    table->SetDatabaseName("Zakaz");
    table->SetTableName("zakaz");
    table->SetIndexFieldNames("№");
    // Returns the pointer it was given with its own type, so one call can attach a field and
    // assign the typed member.
    auto addField = [this](auto *field, const char *fieldName) {
        field->SetFieldName(QString::fromUtf8(fieldName));
        field->SetDataSet(table);
        return field;
    };
    cena = addField(new TFloatField(form.get()), "Cena");
    number = addField(new TAutoIncField(form.get()), "№");
    name = new TStringField(form.get());
    name->SetSize(100);
    addField(name, "Name");
    vsego = addField(new TIntegerField(form.get()), "Vsego");
    prodali = addField(new TIntegerField(form.get()), "prodali");
    ostalos = new TIntegerField(form.get());
    ostalos->SetFieldKind(fkCalculated);
    addField(ostalos, "Ostalos");
    // Subtracts in 64 bits so the difference itself cannot overflow an int. For the first row 10 -
    // 3 gives 7; an empty quantity counts as 0.
    table->OnCalcFields = [this](TDataSet *) {
        ++calcCount;
        ostalos->SetAsInteger(int(qint64(vsego->AsInteger()) - prodali->AsInteger()));
    };

    source = new TDataSource(form.get());
    source->SetName("DataSource1");
    source->SetDataSet(table);

    grid = new TDBGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 880, 300);
    grid->SetTabOrder(0);
    // The order must match enum GridColumn, whose values the tests use as column indexes.
    for (const char *fieldName : {"Cena", "№", "Name", "Vsego", "prodali", "Ostalos"})
        grid->Columns()->Add()->SetFieldName(QString::fromUtf8(fieldName));
    grid->SetDataSource(source);

    navigator = new TDBNavigator(form.get());
    navigator->SetParent(form.get());
    navigator->SetBounds(0, 310, 503, 40);
    navigator->SetDataSource(source);

    editName = new TDBEdit(form.get());
    editName->SetParent(form.get());
    editName->SetBounds(0, 360, 300, 21);
    editName->SetTabOrder(1);
    editName->SetDataSource(source);
    editName->SetDataField("Name");

    editVsego = new TDBEdit(form.get());
    editVsego->SetParent(form.get());
    editVsego->SetBounds(0, 390, 120, 21);
    editVsego->SetTabOrder(2);
    editVsego->SetDataSource(source);
    editVsego->SetDataField("Vsego");

    // Opened only after all fields and controls are bound. The form is shown and made active
    // before the grid asks for focus, because Qt gives keyboard focus only within the active
    // window.
    table->Open();
    form->Show();
    QApplication::setActiveWindow(form->widget());
    grid->SetFocus();
}

void StockWindowTest::TearDown()
{
    form.reset();
    testing_hooks::SetMessageBoxHandler(nullptr);
    testing_hooks::SetBeepHandler(nullptr);
    engine.reset();
}

QWidget *StockWindowTest::gridKeyTarget() const
{
    if (grid->EditorMode())
        return grid->inplaceEditor();
    return grid->view();
}

void StockWindowTest::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    input::key(gridKeyTarget(), key, modifiers);
}

void StockWindowTest::gridType(const QString &text)
{
    // The target is looked up again for each character: if the first one opens the in-place
    // editor, the rest must go there and not to the view.
    for (QChar c : text)
        input::type(gridKeyTarget(), QString(c));
}

QPoint StockWindowTest::cellCenter(int column, int row) const
{
    return grid->cellRect(column, row).center();
}

void StockWindowTest::clickCell(int column, int row, Qt::MouseButton button)
{
    input::click(grid->viewport(), cellCenter(column, row), button);
}

// Reads through the engine and not through the table component, so edits that are not yet posted
// do not appear. Null and an empty string both come back as "".
std::vector<QStringList> StockWindowTest::storedRows()
{
    std::vector<QStringList> rows;
    for (const auto &row : engine->query("select Name, Vsego, prodali, Cena from zakaz order by \"№\"")) {
        QStringList texts;
        for (const QVariant &value : row)
            texts << (value.isNull() ? QString() : value.toString());
        rows.push_back(texts);
    }
    return rows;
}

QString StockWindowTest::currentName() const
{
    return name->AsString();
}

// Counts from zero: row 0 stays on the first record.
void StockWindowTest::goToRow(int row)
{
    table->First();
    table->MoveBy(row);
}

void TestLayoutContext::bindReference(const LayoutValue &value, std::function<void(TComponent *)> bind)
{
    auto found = components.find(value.toString());
    if (found == components.end())
        raiseError(value, "unknown component '" + value.toString() + "'");
    // Reached only for a known name, since raiseError throws and does not return.
    bind(found->second);
}

// The text has the form "test.layout(9): message", with the line taken from the value.
void TestLayoutContext::raiseError(const LayoutValue &value, const QString &message)
{
    throw Exception(QString("%1(%2): %3").arg(fileName()).arg(value.line).arg(message));
}

// An unknown handler name yields an empty std::any here and no exception, unlike an unknown
// component.
std::any TestLayoutContext::findHandler(const LayoutValue &value)
{
    auto found = handlers.find(value.toString());
    return found == handlers.end() ? std::any() : found->second;
}

LayoutValue identifier(const QString &text)
{
    LayoutValue value;
    value.kind = LayoutValue::Identifier;
    value.text = text;
    return value;
}

LayoutValue stringValue(const QString &text)
{
    LayoutValue value;
    value.kind = LayoutValue::String;
    value.text = text;
    return value;
}

LayoutValue integerValue(int number)
{
    LayoutValue value;
    value.kind = LayoutValue::Integer;
    value.integer = number;
    return value;
}

// Keeps the order and any duplicates of the names; an empty list gives an empty set.
LayoutValue setOf(const QStringList &identifiers)
{
    LayoutValue value;
    value.kind = LayoutValue::Set;
    for (const QString &item : identifiers)
        value.items.push_back(identifier(item));
    return value;
}
