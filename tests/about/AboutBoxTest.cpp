// The about box: its stored layout, the scroll cycle of the credit lines, the
// random digits and modal showing. Ticks are driven by calling Tick().
#include "AboutFixture.h"
#include "about/Unit3.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <vector>

namespace {

// Checks the about box on a form built anew for each test inside a fresh application. The helpers
// read the labels through the global Form3 and fire its timers by hand: Timer1 scrolls the credit
// lines, Timer2 draws the digits. Expected positions are the stored tops less the ticks fired, and
// expected digits come from replaying the generator from its starting state. Tests that call
// ShowModal close the form from a modal action and allow for real ticks that come due meanwhile.
class AboutBox : public RunFixture {
  protected:
    // The base goes first: it sets up the Application that CreateForm is called on and resets the
    // generator, so the first digit tick starts the known sequence.
    void SetUp() override
    {
        RunFixture::SetUp();
        Application->CreateForm(Form3);
    }
    // Form3 is cleared after the application is gone, so the next test can't pick up a pointer
    // from this run.
    void TearDown() override
    {
        RunFixture::TearDown();
        Form3 = nullptr;
    }
    std::array<TLabel *, 4> creditLines() const
    {
        return {Form3->Label1, Form3->Label2, Form3->Label3, Form3->Label4};
    }
    // The order matters: it is the order in which a tick draws the digits, and the replay test
    // compares position by position.
    std::array<TLabel *, 8> digitLabels() const
    {
        return {Form3->Label5, Form3->Label6,  Form3->Label7,  Form3->Label8,
                Form3->Label9, Form3->Label10, Form3->Label11, Form3->Label12};
    }
    std::array<int, 4> tops() const
    {
        std::array<int, 4> result{};
        for (int i = 0; i < 4; ++i)
            result[i] = creditLines()[i]->Top();
        return result;
    }
    void setTops(const std::array<int, 4> &values)
    {
        for (int i = 0; i < 4; ++i)
            creditLines()[i]->SetTop(values[i]);
    }
    // Fires Timer1 only, so scrolling uses up no random numbers and leaves the digits as they are.
    void scroll(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            Form3->Timer1->Tick();
    }
    QStringList digits() const
    {
        QStringList result;
        for (TLabel *label : digitLabels())
            result << label->Caption();
        return result;
    }
    // Returns one list of eight captions per tick, taken right after that tick. Ten ticks use up
    // eighty draws of the generator.
    std::vector<QStringList> drawDigits(int ticks)
    {
        std::vector<QStringList> shown;
        for (int i = 0; i < ticks; ++i) {
            Form3->Timer2->Tick();
            shown.push_back(digits());
        }
        return shown;
    }
};

// The first three lines reach the top edge earlier, but the cycle runs until the last one does, so
// its top of 224 sets the cycle length.
constexpr std::array<int, 4> kStoredTops = {136, 176, 200, 224};

// ---- stored layout ----

TEST_F(AboutBox, WindowIsAFixedBoxWithOnlyTheCloseBox)
{
    EXPECT_EQ(Form3->Caption(), QString("О ПРОГРАММЕ"));
    EXPECT_EQ(Form3->ClientWidth(), 373);
    EXPECT_EQ(Form3->ClientHeight(), 132);
    EXPECT_EQ(Form3->BorderStyle(), bsSingle);
    // The icons are a set of flags, so equality also proves that no minimize or maximize icon is
    // present.
    EXPECT_EQ(Form3->BorderIcons(), int(biSystemMenu));
    EXPECT_EQ(Form3->Left(), 181);
    EXPECT_EQ(Form3->Top(), 129);
    EXPECT_EQ(Form3->Color(), clBtnFace);
    EXPECT_FALSE(Form3->widget()->isVisible()) << "created hidden";
    // Fixed size, and of the title bar buttons only the close box.
    const QWidget *window = Form3->widget();
    // Equal minimum and maximum sizes leave the user no room to resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(Form3->clientWidget()->size(), QSize(373, 132));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(AboutBox, NoControlTakesInput)
{
    EXPECT_EQ(Form3->firstFocusable(), nullptr);
    for (TLabel *label : creditLines())
        EXPECT_TRUE(label->widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    for (TLabel *label : digitLabels()) {
        EXPECT_TRUE(label->widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(label->widget()->focusPolicy(), Qt::NoFocus);
    }
    // Starts as a non-null pointer, so the null check at the end also proves that the modal action
    // ran.
    TWinControl *focused = Form3;
    modal_test::SetModalFormAction([&](TForm *form) {
        focused = form->ActiveControl();
        form->Close();
    });
    Form3->ShowModal();
    EXPECT_EQ(focused, nullptr);
}

// One row of expected label properties. A negative fontHeight is a pixel height, so -13 means 13
// pixels; style is a combination of the fs flags, 0 for plain text.
struct LabelCase {
    const char *name;
    const char *caption;
    int left, top, fontHeight, style;
    TColor color;
};

TEST_F(AboutBox, LabelsStandWhereTheLayoutPutsThem)
{
    const LabelCase cases[] = {
        {"Label1", "Программа:Зорвел версия 0.5", 0, 136, -20, fsBold | fsItalic | fsUnderline, clCream},
        {"Label2", "Программист:Трелин Вастор", 8, 176, -13, fsItalic, clNavy},
        {"Label3", "trelin@example.org or vastor@example.com", 8, 200, -13, fsItalic, clNavy},
        {"Label4", "www.example.org/zorvel", 8, 224, -13, fsItalic, clNavy},
        {"Label5", "1", 72, 56, -13, 0, clGreen},
        {"Label6", "0", 152, 56, -13, 0, clGreen},
        {"Label7", "1", 8, 56, -13, 0, clGreen},
        {"Label8", "0", 272, 56, -13, 0, clGreen},
        {"Label9", "1", 24, 32, -13, 0, clGreen},
        {"Label10", "0", 112, 32, -13, 0, clGreen},
        {"Label11", "1", 208, 32, -13, 0, clGreen},
        {"Label12", "0", 328, 32, -13, 0, clGreen},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto *label = dynamic_cast<TLabel *>(Form3->FindComponent(c.name));
        // Stops the test here, as the checks below dereference the label. A null also covers a
        // component of that name that is not a TLabel.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption(), QString(c.caption));
        EXPECT_EQ(label->Left(), c.left);
        EXPECT_EQ(label->Top(), c.top);
        EXPECT_EQ(label->Font().Height, c.fontHeight);
        EXPECT_EQ(label->Font().Style, c.style);
        EXPECT_EQ(label->Font().Color, c.color);
        EXPECT_TRUE(label->AutoSize());
        EXPECT_FALSE(label->Transparent()) << "opaque, so digits hide the lines they cross";
        EXPECT_GT(label->Width(), 0);
        EXPECT_GT(label->Height(), 0);
        // Drawn in the layout's colour, at the layout's pixel height.
        const QWidget *widget = label->widget();
        // The widget is checked apart from the label's own properties, since a correct Font()
        // alone would not show that the value reached what is drawn.
        EXPECT_EQ(widget->palette().color(QPalette::WindowText), ColorToQColor(c.color));
        EXPECT_EQ(widget->font().pixelSize(), -c.fontHeight);
        EXPECT_EQ(widget->font().bold(), (c.style & fsBold) != 0);
        EXPECT_EQ(widget->font().italic(), (c.style & fsItalic) != 0);
        EXPECT_EQ(widget->font().underline(), (c.style & fsUnderline) != 0);
    }
}

// The label test passes both sides through ColorToQColor and would not notice a wrong conversion;
// this one pins the actual red, green and blue values.
TEST_F(AboutBox, ColoursAreTheNamedOnes)
{
    const struct {
        TColor color;
        int red, green, blue;
    } cases[] = {{clCream, 255, 251, 240}, {clNavy, 0, 0, 128}, {clGreen, 0, 128, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ColorToQColor(c.color), QColor(c.red, c.green, c.blue));
}

// Qt paints sibling widgets in the order of the parent's child list, later ones on top. The index
// comparison therefore means something only among children of one parent, which is checked for
// each digit.
TEST_F(AboutBox, DigitLabelsArePaintedOverTheCreditLines)
{
    // Stored order is paint order: every digit label lies above every credit line.
    QWidget *client = Form3->Label1->widget()->parentWidget();
    ASSERT_NE(client, nullptr);
    const QObjectList children = client->children();
    for (TLabel *line : creditLines())
        for (TLabel *digit : digitLabels()) {
            EXPECT_EQ(digit->widget()->parentWidget(), client);
            EXPECT_LT(children.indexOf(line->widget()), children.indexOf(digit->widget()));
        }
}

// Whether a pixel carries the navy ink of a credit line (blue well above red),
// as against the grey face or the green of a digit (blue level with red).
bool isNavyInk(QRgb pixel)
{
    // Navy (0, 0, 128) differs by 128 and green (0, 128, 0) by 0. The threshold of 40 still
    // accepts edge pixels blended with the background.
    return qBlue(pixel) - qRed(pixel) > 40;
}

// 120 ticks take Label2 from 176 to 56, the top of Label7 and Label5. Every pixel of the line is
// then sorted by whether one of those digits covers it: covered ones must show no navy, and enough
// of the others must, or an undrawn line would pass too.
TEST_F(AboutBox, DigitsHideTheCreditLineTheyCross)
{
    // Bring Label2 up to the lower row of digits: it starts under Label7 and runs under Label5.
    scroll(120);
    ASSERT_EQ(Form3->Label2->Top(), 56);
    Form3->Show();
    const QImage image = Form3->clientWidget()->grab().toImage();
    const QRect line = Form3->Label2->widget()->geometry();
    int navyOutsideDigits = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // these loops.
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x) {
            const QPoint point(x, y);
            const bool underDigit = Form3->Label7->widget()->geometry().contains(point) ||
                                    Form3->Label5->widget()->geometry().contains(point);
            if (underDigit)
                ASSERT_FALSE(isNavyInk(image.pixel(point))) << x << "," << y;
            else if (isNavyInk(image.pixel(point)))
                ++navyOutsideDigits;
        }
    EXPECT_GT(navyOutsideDigits, 50) << "the rest of the line is drawn";
    // The digits themselves are drawn in green over their own face.
    int green = 0;
    const QRect digit = Form3->Label7->widget()->geometry();
    for (int y = digit.top(); y <= digit.bottom(); ++y)
        for (int x = digit.left(); x <= digit.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The green of a digit exceeds red by up to 128, while a grey pixel gives about 0, so
            // only ink is counted.
            green += qGreen(pixel) - qRed(pixel) > 40 ? 1 : 0;
        }
    EXPECT_GT(green, 0);
}

// Enabled() is the property and running() the live state; both must hold without the window ever
// having been shown.
TEST_F(AboutBox, BothTimersTickEveryTenthOfASecondFromCreation)
{
    for (TTimer *timer : {Form3->Timer1, Form3->Timer2}) {
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->Interval(), 100);
        EXPECT_TRUE(timer->Enabled());
        EXPECT_TRUE(timer->running());
    }
}

// ---- scroll cycle ----

TEST_F(AboutBox, CreditLinesStartBelowTheClientArea)
{
    // The client area is 132 pixels high, so even the highest line, at 136, starts 4 pixels below
    // it.
    EXPECT_EQ(tops(), kStoredTops);
    const QRect client = Form3->clientWidget()->rect();
    for (TLabel *line : creditLines()) {
        EXPECT_GE(line->Top(), Form3->ClientHeight());
        EXPECT_FALSE(line->widget()->geometry().intersects(client)) << line->Name().toStdString();
    }
}

// The tick numbers are totals since creation, so each step fires just the difference: from 5 to 93
// it scrolls 88 more. 224 is the last total before the reset and so the largest this formula holds
// for.
TEST_F(AboutBox, EveryTickMovesEveryLineUpOnePixel)
{
    const int ticks[] = {1, 2, 5, 93, 159, 223, 224};
    int done = 0;
    for (int k : ticks) {
        scroll(k - done);
        done = k;
        SCOPED_TRACE(k);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tops()[i], kStoredTops[i] - k);
            EXPECT_EQ(creditLines()[i]->widget()->y(), kStoredTops[i] - k)
                << "the line is drawn where it stands";
        }
    }
    // On tick 224 the last line stands wholly inside, at the top edge.
    const QRect last = Form3->Label4->widget()->geometry();
    EXPECT_EQ(last.top(), 0);
    // bottom() is the last row of the label, so it may be at most 131 in a client area of 132
    // rows.
    EXPECT_LE(last.bottom(), Form3->ClientHeight() - 1);
}

// The first cycle runs from 224 down to 0. Tick 225 restores 224 and moves to 223 at once, 222
// more ticks reach 1 and one more reaches 0, so later cycles also take 1 + 222 + 1 = 224 ticks.
TEST_F(AboutBox, CycleLastsTwoHundredTwentyFourTicks)
{
    const std::array<int, 4> cycleEnd = {-88, -48, -24, 0};
    const std::array<int, 4> cycleStart = {135, 175, 199, 223};
    scroll(224);
    EXPECT_EQ(tops(), cycleEnd);
    for (int cycle = 2; cycle <= 4; ++cycle) {
        SCOPED_TRACE(cycle);
        scroll(1); // resets and moves in the same tick: tick 1 of the next cycle
        EXPECT_EQ(tops(), cycleStart);
        scroll(222);
        EXPECT_EQ(tops(), (std::array<int, 4>{-87, -47, -23, 1}));
        scroll(1);
        EXPECT_EQ(tops(), cycleEnd);
    }
}

// Because the reset and the move share a tick, 224 is never seen on the last line after the first
// tick. Three full cycles are walked one tick at a time so that each reset is covered.
TEST_F(AboutBox, LinesNeverStandAtTheirSavedTopsAgain)
{
    scroll(1);
    for (int tick = 1; tick <= 3 * 224; ++tick) {
        ASSERT_NE(tops(), kStoredTops) << tick;
        scroll(1);
    }
}

// Each case sets the tops directly and fires one tick. A reset shows as the stored tops less one,
// a plain move as the given tops less one. With {-88, -48, -24, 1} the last line only arrives at 0
// in this tick, so the reset has to wait for the next.
TEST_F(AboutBox, ResetOnlyWhenEveryTopHasReachedZero)
{
    const struct {
        std::array<int, 4> before;
        std::array<int, 4> after;
    } cases[] = {
        {{0, 0, 0, 0}, {135, 175, 199, 223}}, // 0 counts as reached
        {{-5, -3, -1, 0}, {135, 175, 199, 223}}, {{-100, -100, -100, -100}, {135, 175, 199, 223}},
        {{1, 0, 0, 0}, {0, -1, -1, -1}}, // any line still below the edge: no reset
        {{0, 1, 0, 0}, {-1, 0, -1, -1}},         {{0, 0, 1, 0}, {-1, -1, 0, -1}},
        {{0, 0, 0, 1}, {-1, -1, -1, 0}},         {{-88, -48, -24, 1}, {-89, -49, -25, 0}},
        {{50, 60, 70, 80}, {49, 59, 69, 79}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before));
        setTops(c.before);
        scroll(1);
        EXPECT_EQ(tops(), c.after);
    }
}

// The tick between the two moves matters: had it saved the tops it found, the reset would return
// to those near 10, 20, 30 and 40 rather than to 136, 176, 200 and 224.
TEST_F(AboutBox, ResetReturnsToTheTopsSavedAtCreation)
{
    // The saved tops are those at creation; moving the lines later does not change them.
    setTops({10, 20, 30, 40});
    scroll(1);
    setTops({0, 0, 0, 0});
    scroll(1);
    EXPECT_EQ(tops(), (std::array<int, 4>{135, 175, 199, 223}));
}

// ---- random digits ----

TEST_F(AboutBox, DigitCaptionsAtLoadStandUntilTheFirstDigitTick)
{
    const QStringList atLoad = {"1", "0", "1", "0", "1", "0", "1", "0"};
    EXPECT_EQ(digits(), atLoad);
    scroll(5); // the scroll timer leaves the digits alone
    EXPECT_EQ(digits(), atLoad);
    Form3->Timer2->Tick();
    for (const QString &digit : digits())
        EXPECT_TRUE(digit == "0" || digit == "1") << digit.toStdString();
}

// The 20 ticks use 160 draws, and the replay makes the same 160 calls of Random(2). This holds
// only while nothing draws between the start of the run and the first tick; one extra draw would
// shift every digit after it.
TEST_F(AboutBox, EachDigitTickDrawsEightDigitsInLabelOrder)
{
    const std::vector<QStringList> shown = drawDigits(20);
    // Replaying the generator from its starting state gives the same digits,
    // one draw per label from Label5 to Label12, eight a tick.
    ResetRandomGenerator();
    bool sawZero = false, sawOne = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        QStringList expected;
        for (int label = 0; label < 8; ++label)
            expected << QString::number(Random(2));
        EXPECT_EQ(shown[i], expected) << "tick " << i + 1;
        sawZero = sawZero || expected.contains("0");
        sawOne = sawOne || expected.contains("1");
    }
    // Guards against a sequence stuck on one value, which the comparison alone would accept.
    EXPECT_TRUE(sawZero && sawOne);
}

// Width 30 serves as a marker: it survives if the caption is not set and is lost when the label
// fits itself to new text. The loop ends once both outcomes were seen, after at most 40 ticks. One
// fitted width serves for both digits, so the test relies on a font where 0 and 1 are equally
// wide.
TEST_F(AboutBox, ADigitEqualToTheShownOneLeavesTheLabelAlone)
{
    // A label that is given another size keeps it as long as its digit stays
    // the same; a new digit sizes it to its text again.
    const int fitted = Form3->Label5->Width();
    bool sawSame = false, sawChange = false;
    for (int tick = 0; tick < 40 && !(sawSame && sawChange); ++tick) {
        Form3->Label5->SetWidth(30);
        const QString before = Form3->Label5->Caption();
        Form3->Timer2->Tick();
        if (Form3->Label5->Caption() == before) {
            sawSame = true;
            EXPECT_EQ(Form3->Label5->Width(), 30) << "tick " << tick + 1;
        } else {
            sawChange = true;
            EXPECT_EQ(Form3->Label5->Width(), fitted) << "tick " << tick + 1;
        }
    }
    EXPECT_TRUE(sawSame && sawChange);
}

// The second form has to be created after StartRun, which supplies the new application and resets
// the generator. Without that reset the second 30 ticks would continue the sequence at draw 241.
TEST_F(AboutBox, EveryRunShowsTheSameDigits)
{
    const std::vector<QStringList> first = drawDigits(30);
    // A new run: the windows are destroyed, the generator starts over.
    EndRun();
    StartRun();
    Application->CreateForm(Form3);
    const std::vector<QStringList> second = drawDigits(30);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.front(), first.back()) << "the digits do change from tick to tick";
}

// ---- showing ----

TEST_F(AboutBox, ShowModalClosesAndHidesWithoutTouchingTheCycle)
{
    scroll(50);
    const std::array<int, 4> before = tops();
    bool shownModally = false;
    std::array<int, 4> whileShown{};
    modal_test::SetModalFormAction([&](TForm *form) {
        shownModally = form == Form3 && form->widget()->isVisible() && form->Modal();
        whileShown = tops();
        form->Close();
    });
    // Closing the form from the action is what lets ShowModal return, and a plain close gives
    // mrCancel.
    EXPECT_EQ(Form3->ShowModal(), int(mrCancel));
    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(Form3->widget()->isVisible());
    // Showing neither restarts nor pauses the cycle: the lines open where the
    // ticks left them (a real tick may have come due inside the modal loop).
    const int moved = before[0] - whileShown[0];
    EXPECT_GE(moved, 0);
    EXPECT_LT(moved, 50);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(whileShown[i], before[i] - moved);
    EXPECT_TRUE(Form3->Timer1->running());
    EXPECT_TRUE(Form3->Timer2->running());
}

// The tops are read again after the first showing because real ticks may have moved the lines
// during it. If the last line then stands at 224, the 30 ticks put it at 194, and the second
// showing may find it anywhere from 194 down to 185, which leaves room for nine real ticks.
TEST_F(AboutBox, SecondShowingFindsTheLinesWhereTheTicksMovedThem)
{
    modal_test::SetModalFormAction([](TForm *form) { form->Close(); });
    Form3->ShowModal();
    const std::array<int, 4> afterFirst = tops();
    scroll(30);
    std::array<int, 4> whileShown{};
    modal_test::SetModalFormAction([&](TForm *form) {
        whileShown = tops();
        form->Close();
    });
    Form3->ShowModal();
    EXPECT_LE(whileShown[3], afterFirst[3] - 30);
    EXPECT_GT(whileShown[3], afterFirst[3] - 30 - 10);
    EXPECT_FALSE(Form3->widget()->isVisible());
}

} // namespace
