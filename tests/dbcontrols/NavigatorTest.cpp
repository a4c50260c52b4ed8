// The record navigator: which buttons apply in each state of the dataset, what a
// press does (from the mouse and from code), the delete confirmation, and the
// layout of its ten buttons.
#include "DBControlsFixture.h"

#include <QImage>

namespace {

using Navigator = StockWindowTest;

// The enabled buttons as a string, nbFirst first: "1" enabled, "0" disabled.
QString enabledButtons(const TDBNavigator *navigator)
{
    // Character i answers for TNavigateBtn(i), so "0011111001" reads as First and Prior off, Next
    // to Edit on, Post and Cancel off, Refresh on.
    QString bits;
    for (int i = 0; i < NavigateButtonCount; ++i)
        bits += navigator->ButtonEnabled(TNavigateBtn(i)) ? '1' : '0';
    return bits;
}

} // namespace

TEST_F(Navigator, EnabledButtonsFollowTheDataset)
{
    // The arrange functions capture the fixture, not its objects, so each one acts on the table,
    // source and navigator that the latest SetUp made.
    struct StateCase {
        const char *what;
        std::function<void()> arrange;
        const char *expected; // First Prior Next Last Insert Delete Edit Post Cancel Refresh
    };
    const std::vector<StateCase> cases = {
        {"first row after open", [] {}, "0011111001"},
        {"middle row", [&] { table->Next(); }, "1111111001"},
        {"last row", [&] { table->Last(); }, "1100111001"},
        {"editing", [&] { table->Edit(); }, "0011110111"},
        // Inserting, appending and editing are no moves: the move buttons stay as they were.
        {"inserting at the first row", [&] { table->Insert(); }, "0011110111"},
        {"inserting at a middle row",
         [&] {
             // The stock table has three rows, so one Next reaches the second, where both
             // directions are open. The insert then keeps all four move buttons on.
             table->Next();
             table->Insert();
         },
         "1111110111"},
        {"inserting at the last row",
         [&] {
             table->Last();
             table->Insert();
         },
         "1100110111"},
        {"appending after the first row", [&] { table->Append(); }, "0011110111"},
        {"appending after the last row",
         [&] {
             table->Last();
             table->Append();
         },
         "1100110111"},
        {"editing the last row",
         [&] {
             table->Last();
             table->Edit();
         },
         "1100110111"},
        {"edit on an empty table",
         [&] {
             // The rows are deleted through the engine, behind the dataset's back, so the table is
             // closed first and opened again to see that it is empty. Edit then gives the same
             // Post and Cancel buttons as an insert.
             table->Close();
             engine->exec("delete from zakaz");
             table->Open();
             table->Edit();
         },
         "0000110111"},
        {"insert posted after the first row",
         [&] {
             // Posting turns Edit on again and Post and Cancel off, while First and Prior stay off
             // as they were on the first row.
             table->Insert();
             name->SetAsString("Новая");
             table->Post();
         },
         "0011111001"},
        {"empty table",
         [&] {
             // With no row there is nothing to move to or delete, yet Insert, Edit and Refresh
             // stay on.
             table->Close();
             engine->exec("delete from zakaz");
             table->Open();
         },
         "0000101001"},
        {"closed dataset", [&] { table->Close(); }, "0000000000"},
        {"no dataset", [&] { source->SetDataSet(nullptr); }, "0000000000"},
        {"no data source", [&] { navigator->SetDataSource(nullptr); }, "0000000000"},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest has already called SetUp once and will call TearDown once at the end. Tearing
        // down before setting up keeps those calls paired and gives each case a fresh table on its
        // first row.
        TearDown();
        SetUp();
        c.arrange();
        EXPECT_EQ(enabledButtons(navigator), QString(c.expected));
    }
}

TEST_F(Navigator, MouseClicksActOnTheDataset)
{
    struct ClickCase {
        TNavigateBtn button;
        const char *expectedName;
        TDataSetState expectedState;
    };
    // One dataset runs through all the steps, so each expected name depends on the step before:
    // Next goes to the second row, Last to the third, Prior back to the second. Cancel has to
    // follow Edit or Insert, because it is disabled while browsing.
    const ClickCase cases[] = {
        {nbNext, "Гайка Ґ", dsBrowse},  {nbLast, "Шайба Ё", dsBrowse},   {nbPrior, "Гайка Ґ", dsBrowse},
        {nbFirst, "Болт М6", dsBrowse}, {nbEdit, "Болт М6", dsEdit},     {nbCancel, "Болт М6", dsBrowse},
        {nbInsert, "", dsInsert},       {nbCancel, "Болт М6", dsBrowse}, {nbRefresh, "Болт М6", dsBrowse},
    };
    std::vector<TNavigateBtn> pressed;
    navigator->OnClick = [&](TObject *sender, TNavigateBtn button) {
        EXPECT_EQ(sender, navigator);
        pressed.push_back(button);
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(int(c.button));
        QWidget *button = navigator->buttonWidget(c.button);
        // A disabled widget ignores the mouse, so going on would only produce misleading failures
        // further down.
        ASSERT_TRUE(button->isEnabled());
        input::click(button, button->rect().center());
        EXPECT_EQ(currentName(), QString::fromUtf8(c.expectedName));
        EXPECT_EQ(table->State(), c.expectedState);
        // Calling back() on an empty vector is undefined, so the test stops here if OnClick did
        // not fire.
        ASSERT_FALSE(pressed.empty());
        EXPECT_EQ(pressed.back(), c.button);
    }
    // The nine clicks must give exactly nine OnClick calls; checking only the last entry in the
    // loop would not notice a doubled one.
    EXPECT_EQ(pressed.size(), std::size(cases));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Navigator, DeleteAsksFirst)
{
    // The answer is an index into the box's buttons, 0 for OK and 1 for Cancel. storedAfter counts
    // the rows in the database, not those the dataset shows.
    struct DeleteCase {
        const char *what;
        bool inserting;
        int answer;
        size_t storedAfter;
    };
    // The stock table starts with three rows. OK on a stored row leaves two; OK on an unposted row
    // leaves three, since that row had never reached the database.
    const DeleteCase cases[] = {
        {"Cancel keeps the row", false, 1, 3u},
        {"OK deletes the row", false, 0, 2u},
        {"OK on a new row only drops it", true, 0, 3u},
    };
    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.inserting)
            table->Insert();
        // The answer has to be set before the click, because the box opens and is answered while
        // the click is being handled.
        boxAnswer = c.answer;
        int clicks = 0;
        // SetUp has replaced the navigator, so the handler must be attached again in each pass.
        navigator->OnClick = [&](TObject *, TNavigateBtn) { ++clicks; };
        QWidget *button = navigator->buttonWidget(nbDelete);
        input::click(button, button->rect().center());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Confirm");
        EXPECT_EQ(boxes[0].text, "Delete record?");
        EXPECT_EQ(boxes[0].buttons, QStringList({"OK", "Cancel"}));
        EXPECT_EQ(boxes[0].defaultButton, 0);
        EXPECT_EQ(storedRows().size(), c.storedAfter);
        // Only a Cancel on a new row would leave dsInsert, and no case here combines the two, so
        // all three expect dsBrowse.
        EXPECT_EQ(table->State(), c.inserting && c.answer == 1 ? dsInsert : dsBrowse);
        // OnClick fires once even when the user answers Cancel: declining the deletion does not
        // end the press as an error does.
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(Navigator, DeleteWithoutConfirmationAsksNothing)
{
    navigator->SetConfirmDelete(false);
    navigator->BtnClick(nbDelete);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(storedRows().size(), 2u);
}

TEST_F(Navigator, PressFromCodeActsEvenWhenDisabledThenFiresOnClick)
{
    std::vector<TNavigateBtn> pressed;
    navigator->OnClick = [&](TObject *, TNavigateBtn button) { pressed.push_back(button); };

    // A result that cannot be modified: Refresh is disabled, yet pressed from code it reads again.
    auto *query = new TQuery(form.get());
    query->SetName("Query1");
    query->SetDatabaseName("Zakaz");
    // Sorting by № puts the row named Болт М6 first, so the current row is the one the update
    // below changes.
    query->SQL()->Assign({"select * from zakaz", "order by \"№\""});
    query->Open();
    source->SetDataSet(query);
    ASSERT_FALSE(query->CanModify());
    ASSERT_FALSE(navigator->ButtonEnabled(nbRefresh));
    // The update goes straight through the engine, so the open query can show the new name only by
    // reading its rows again.
    engine->exec("update zakaz set Name = 'Обновлено' where Name = 'Болт М6'");
    navigator->BtnClick(nbRefresh);
    EXPECT_EQ(query->FieldByName("Name")->AsString(), "Обновлено");

    // Disabled at the beginning, First still runs its action and OnClick.
    ASSERT_FALSE(navigator->ButtonEnabled(nbFirst));
    navigator->BtnClick(nbFirst);
    EXPECT_TRUE(query->Bof());

    // With a closed dataset only OnClick runs.
    query->Close();
    navigator->BtnClick(nbRefresh);
    // Comparing the whole vector checks order as well as number: Refresh and First on the open
    // query, then Refresh on the closed one.
    EXPECT_EQ(pressed, (std::vector<TNavigateBtn>{nbRefresh, nbFirst, nbRefresh}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Navigator, AnErrorInTheActionEndsThePressBeforeOnClick)
{
    int clicks = 0;
    navigator->OnClick = [&](TObject *, TNavigateBtn) { ++clicks; };
    grid->SetSelectedIndex(ColVsego);
    // The text cannot become an integer, but typing it raises nothing. The conversion happens when
    // the row is posted, which is why the exception comes out of BtnClick.
    gridType("1-");
    EXPECT_THROW(navigator->BtnClick(nbPost), EConvertError);
    EXPECT_EQ(clicks, 0);
    // The failed post leaves the row in edit with the typed text still pending, which lets the
    // click below meet the same error again.
    EXPECT_EQ(table->State(), dsEdit);

    // From the mouse the same error is shown by the default error handling.
    QWidget *post = navigator->buttonWidget(nbPost);
    input::click(post, post->rect().center());
    // A single box also shows that the earlier press from code opened none: there the exception
    // went to the caller instead.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("'1-' is not a valid integer value for field 'Vsego'"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(table->State(), dsEdit);
}

TEST_F(Navigator, ButtonsShareTheWidthAndTakeTheFullHeight)
{
    // The width is divided by the number of visible buttons, and the remainder goes out one pixel
    // at a time from the left. For 503 pixels and ten buttons that is 50 each with 3 over, so the
    // first three are 51. For 969 it is 96 with 9 over, so only the last stays at 96.
    struct LayoutCase {
        int width;
        TButtonSet buttons;
        std::vector<int> widths;
    };
    // A button set is a bit mask in which bit i stands for TNavigateBtn(i).
    const TButtonSet moves = (1 << nbFirst) | (1 << nbPrior) | (1 << nbNext) | (1 << nbLast);
    const LayoutCase cases[] = {
        {500, AllNavigateButtons, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
        {503, AllNavigateButtons, {51, 51, 51, 50, 50, 50, 50, 50, 50, 50}},
        {969, AllNavigateButtons, {97, 97, 97, 97, 97, 97, 97, 97, 97, 96}},
        {203, moves, {51, 51, 51, 50}},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.width);
        navigator->SetVisibleButtons(c.buttons);
        navigator->SetWidth(c.width);
        std::vector<int> widths;
        int x = 0;
        for (int i = 0; i < NavigateButtonCount; ++i) {
            QWidget *button = navigator->buttonWidget(TNavigateBtn(i));
            // A hidden button takes no space, so x does not advance and the next visible one must
            // start where the last ended. isVisibleTo asks about the button within the navigator,
            // whether or not the window itself is on screen.
            if (!(c.buttons & (1 << i))) {
                EXPECT_FALSE(button->isVisibleTo(navigator->widget()));
                continue;
            }
            EXPECT_EQ(button->x(), x);
            EXPECT_EQ(button->y(), 0);
            EXPECT_EQ(button->height(), navigator->Height());
            widths.push_back(button->width());
            x += button->width();
        }
        EXPECT_EQ(widths, c.widths);
        // The widths must add up to the full width, so no pixel is left over at the right edge.
        EXPECT_EQ(x, c.width);
    }
}

TEST_F(Navigator, ButtonsNeverTakeTheFocus)
{
    grid->SetFocus();
    for (int i = 0; i < NavigateButtonCount; ++i)
        EXPECT_EQ(navigator->buttonWidget(TNavigateBtn(i))->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(navigator->TabStop());
    QWidget *next = navigator->buttonWidget(nbNext);
    // A real click is needed as well as the policy checks, to show that the grid still has the
    // focus after a button has been used.
    input::click(next, next->rect().center());
    EXPECT_TRUE(grid->Focused());
}

TEST_F(Navigator, EachButtonShowsItsGlyphInkedByItsState)
{
    // At the first row First is disabled and Next enabled: both draw a glyph, in different inks.
    auto inkPixels = [](QWidget *button) {
        const QImage image = button->grab().toImage();
        // The pixel near the top left corner is taken as the background, so this works only while
        // no glyph reaches that point.
        const QRgb background = image.pixel(2, 2);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != background;
        return count;
    };
    for (int i = 0; i < NavigateButtonCount; ++i)
        EXPECT_GT(inkPixels(navigator->buttonWidget(TNavigateBtn(i))), 10) << i;
    const QImage first = navigator->buttonWidget(nbFirst)->grab().toImage();
    const QImage last = navigator->buttonWidget(nbLast)->grab().toImage();
    // The centre of the First image is used for both pictures. The dataset stands on its first
    // row, so First is disabled and Last enabled, and their centre pixels must differ in colour.
    const QPoint centre = first.rect().center();
    EXPECT_NE(first.pixel(centre + QPoint(0, 0)), last.pixel(centre + QPoint(0, 0)));
}

TEST_F(Navigator, StoredPropertiesAreRead)
{
    auto *stored = new TDBNavigator(form.get());
    TestLayoutContext context;
    // The context turns names from a stored layout into live objects: the identifier DataSource1
    // becomes the fixture's source, and DBNavigator1Click the counting handler below.
    context.components["DataSource1"] = source;
    int clicks = 0;
    context.handlers["DBNavigator1Click"] = ENavClick([&](TObject *, TNavigateBtn) { ++clicks; });
    const std::vector<std::pair<QString, LayoutValue>> properties = {
        {"DataSource", identifier("DataSource1")}, {"Flat", identifier("True")},
        {"Cursor", identifier("crHandPoint")},     {"VisibleButtons", setOf({"nbFirst", "nbPost"})},
        {"ConfirmDelete", identifier("False")},    {"OnClick", identifier("DBNavigator1Click")},
        {"Align", identifier("alClient")},
    };
    for (const auto &[name, value] : properties)
        EXPECT_TRUE(stored->SetStoredProperty(name, value, context)) << name.toStdString();
    EXPECT_EQ(stored->DataSource(), source);
    EXPECT_TRUE(stored->Flat());
    EXPECT_EQ(stored->Cursor(), crHandPoint);
    EXPECT_EQ(stored->VisibleButtons(), (1 << nbFirst) | (1 << nbPost));
    EXPECT_FALSE(stored->ConfirmDelete());
    EXPECT_EQ(stored->Align(), alClient);
    // Pressing from code shows that the stored handler name was really connected, not just
    // accepted.
    stored->BtnClick(nbFirst);
    EXPECT_EQ(clicks, 1);
    // An unknown member of a set raises an exception; it is neither skipped nor reported by a
    // false result.
    EXPECT_THROW(stored->SetStoredProperty("VisibleButtons", setOf({"nbJump"}), context), Exception);
}
