// A program that makes a second application object after the first has gone,
// as a test program or RunProgram may: what the platform made for the first
// (the focus tracker and the modal hand-on connections, the program's icon, the
// report's font metrics) went with it, and the second gets its own.
#include "FormsTestSupport.h"
#include "common/TestEnvironment.h"
#include "platform/PlatformClasses.h"
#include "platform/forms/FocusTracker.h"
#include "platform/forms/ModalOwner.h"
#include "platform/report/QRPage.h"

#include <QApplication>
#include <QIcon>
#include <gtest/gtest.h>

namespace {

// What the first application object showed.
struct FirstApplication {
    qint64 iconKey = 0;
};
FirstApplication first;

class SecondApplication : public AppFixture {};

TEST_F(SecondApplication, TheFocusTrackerRunsTheExitStep)
{
    Application->CreateForm(PlainForm);
    Application->CreateForm(FocusForm);
    FocusForm->Show();
    QApplication::setActiveWindow(FocusForm->widget());
    QApplication::processEvents();
    FocusForm->Edit2->widget()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    FocusForm->Edit2->exits = 0;
    FocusForm->Edit1->widget()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(FocusForm->Edit2->exits, 1);
    EXPECT_EQ(FocusForm->ActiveControl(), FocusForm->Edit1);
}

TEST_F(SecondApplication, TheIconIsTheApplicationsOwn)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_NE(icon.cacheKey(), first.iconKey);
    EXPECT_EQ(ProgramIcon().cacheKey(), icon.cacheKey());
}

} // namespace

int main(int argc, char **argv)
{
    prepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    {
        QApplication application(argc, argv);
        RegisterPlatformClasses();
        FocusTracker::ensureInstalled();
        ModalActivation::ensureInstalled();
        first.iconKey = ProgramIcon().cacheKey();
        QRFontSpec font;
        font.family = "Arial";
        QRTextWidth(font, "Болт М6"); // the metrics are the first application's
    }
    QApplication app(argc, argv);
    if (!environmentLocaleTookEffect())
        return 1;
    FormatSettings().DecimalSeparator = '.';
    return RUN_ALL_TESTS();
}
