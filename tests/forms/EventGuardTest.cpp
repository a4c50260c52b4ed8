// The one guard around every event Qt delivers: an error escaping a paint, a
// resize, a timer, a key or a mouse press reaches the application's default error
// handling once, the event loop goes on delivering, and the widget handles the
// same kind of event again once it no longer fails. Every event here comes
// through the event loop, as the window system's would.
#include "FormsTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A widget whose handler of one kind of event raises while `failing` is set, and
// which counts the events of each kind it handled to the end.
class FaultyWidget : public QWidget {
  public:
    QEvent::Type failing = QEvent::None;
    std::map<QEvent::Type, int> handled;
    int timerId = 0;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        raiseIfFailing(QEvent::Paint);
        QPainter(this).fillRect(rect(), Qt::white);
        ++handled[QEvent::Paint];
    }
    void resizeEvent(QResizeEvent *) override
    {
        raiseIfFailing(QEvent::Resize);
        ++handled[QEvent::Resize];
    }
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != timerId)
            return;
        raiseIfFailing(QEvent::Timer);
        ++handled[QEvent::Timer];
    }
    void keyPressEvent(QKeyEvent *) override
    {
        raiseIfFailing(QEvent::KeyPress);
        ++handled[QEvent::KeyPress];
    }
    void mousePressEvent(QMouseEvent *) override
    {
        raiseIfFailing(QEvent::MouseButtonPress);
        ++handled[QEvent::MouseButtonPress];
    }

  private:
    void raiseIfFailing(QEvent::Type type)
    {
        if (failing == type)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(int(type)));
    }
};

class TFaultyControl : public TWinControl {
  public:
    explicit TFaultyControl(TComponent *Owner) : TWinControl(Owner), faulty(new FaultyWidget)
    {
        setWidget(faulty);
    }
    FaultyWidget *faulty;
};

struct GuardCase {
    const char *name;
    QEvent::Type type;
    std::function<void(FaultyWidget *)> deliver; // puts one such event into the loop
};

// Read in test listings by its name.
void PrintTo(const GuardCase &guardCase, std::ostream *out)
{
    *out << guardCase.name;
}

class EventGuardTest : public AppFixture, public ::testing::WithParamInterface<GuardCase> {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Application->CreateForm(PlainForm);
        control = new TFaultyControl(PlainForm);
        control->SetParent(PlainForm);
        control->SetBounds(10, 10, 200, 100);
        PlainForm->Show();
        QApplication::setActiveWindow(PlainForm->widget());
        control->widget()->setFocus();
        QApplication::processEvents();
        widget = control->faulty;
        widget->timerId = widget->startTimer(3600 * 1000); // ticks only when the test delivers it
        widget->handled.clear();
    }
    void TearDown() override
    {
        widget->killTimer(widget->timerId);
        AppFixture::TearDown();
    }
    // Delivers one event of the case's kind through the loop, then a call queued behind it.
    bool deliverThenQueued()
    {
        bool ranAfter = false;
        GetParam().deliver(widget);
        QMetaObject::invokeMethod(
            qApp, [&ranAfter] { ranAfter = true; }, Qt::QueuedConnection);
        QApplication::processEvents();
        // A paint's box comes once the paint is over, from the loop's next turn.
        QApplication::processEvents();
        return ranAfter;
    }
    TFaultyControl *control = nullptr;
    FaultyWidget *widget = nullptr;
};

TEST_P(EventGuardTest, AnEscapingErrorIsShownOnceAndTheLoopGoesOn)
{
    const QEvent::Type type = GetParam().type;
    widget->failing = type;
    EXPECT_TRUE(deliverThenQueued());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'%1' is not a valid integer value.").arg(int(type)));
    EXPECT_EQ(boxes[0].caption, "Zorvel");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(widget->handled[type], 0);

    widget->failing = QEvent::None;
    EXPECT_TRUE(deliverThenQueued());
    EXPECT_EQ(widget->handled[type], 1); // the same kind of event is handled again
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(PlainForm->widget()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Events, EventGuardTest,
    ::testing::Values(
        GuardCase{"Paint", QEvent::Paint, [](FaultyWidget *w) { w->update(); }},
        GuardCase{"Resize", QEvent::Resize,
                  [](FaultyWidget *w) {
                      // Resized from a call the loop runs, as a window's resize
                      // resizes its controls.
                      QMetaObject::invokeMethod(
                          w, [w] { w->resize(w->width() + 10, w->height()); }, Qt::QueuedConnection);
                  }},
        GuardCase{"Timer", QEvent::Timer,
                  [](FaultyWidget *w) { QCoreApplication::postEvent(w, new QTimerEvent(w->timerId)); }},
        GuardCase{"KeyPress", QEvent::KeyPress,
                  [](FaultyWidget *w) {
                      QCoreApplication::postEvent(
                          w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
                  }},
        GuardCase{"MousePress", QEvent::MouseButtonPress,
                  [](FaultyWidget *w) {
                      const QPointF pos(5, 5);
                      QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, pos,
                                                                     w->mapToGlobal(pos), Qt::LeftButton,
                                                                     Qt::LeftButton, Qt::NoModifier));
                  }}),
    [](const ::testing::TestParamInfo<GuardCase> &info) { return std::string(info.param.name); });

// A paint that fails shows its box once the paint is over, never from inside
// it (the box's modal loop would run in the middle of the repaint), and a window
// whose every repaint fails adds no second box while the first still waits.
class PaintingWidget : public QWidget {
  public:
    bool failing = false;
    bool painting = false;
    int failedPaints = 0;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        struct Painting {
            bool &flag;
            explicit Painting(bool &f) : flag(f) { flag = true; }
            ~Painting() { flag = false; }
        } scope(painting);
        if (!failing)
            return;
        ++failedPaints;
        throw EConvertError("'paint' is not a valid integer value");
    }
};

// A shown widget whose paint fails on demand, with the boxes answered by the test.
class PaintGuard : public ::testing::Test {
  protected:
    void SetUp() override
    {
        widget.resize(60, 40);
        widget.show();
        QApplication::processEvents();
    }
    void TearDown() override { testing_hooks::SetMessageBoxHandler(nullptr); }
    PaintingWidget widget;
};

TEST_F(PaintGuard, APaintErrorIsShownAfterThePaintAndOnceWhileItWaits)
{
    std::vector<bool> shownWhilePainting;
    testing_hooks::SetMessageBoxHandler([&](const MessageBoxRequest &request) {
        shownWhilePainting.push_back(widget.painting);
        return request.defaultButton;
    });
    // Two repaints before the box's turn comes: both fail, and neither shows a
    // box from inside the paint.
    widget.failing = true;
    widget.repaint();
    widget.repaint();
    EXPECT_EQ(widget.failedPaints, 2);
    EXPECT_TRUE(shownWhilePainting.empty());
    widget.failing = false;
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(shownWhilePainting, std::vector<bool>{false});
}

// While the box of a failed paint is open, the window beneath keeps repainting
// (the box covers it, takes the activation, is moved) and keeps failing: those
// repaints add no box of their own on top of the one the user is reading.
TEST_F(PaintGuard, RepaintsThatFailWhileThePaintBoxIsOpenAddNoSecondBox)
{
    int shown = 0;
    testing_hooks::SetMessageBoxHandler([&](const MessageBoxRequest &request) {
        ++shown;
        if (shown == 1) {
            widget.repaint();
            widget.repaint();
        }
        return request.defaultButton;
    });
    widget.failing = true;
    widget.repaint();
    QApplication::processEvents();
    widget.failing = false;
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(widget.failedPaints, 3);
    EXPECT_EQ(shown, 1);
}

// A platform control whose handler raises from a typed key: the key is spent
// (not typed, not passed to the window), shown once, and the next key is typed.
class KeyGuardTest : public AppFixture {};

TEST_F(KeyGuardTest, AKeyWhoseHandlerFailsIsShownOnceAndSpent)
{
    Application->CreateForm(PlainForm);
    auto *edit = new TEdit(PlainForm);
    edit->SetParent(PlainForm);
    edit->SetBounds(10, 10, 120, 21);
    QStringList seen;
    edit->OnKeyPress = [&seen](TObject *, Char &key) {
        seen << QString(key);
        if (key == QChar('x'))
            throw EConvertError("'x' is not a valid integer value");
    };
    PlainForm->Show();
    QApplication::setActiveWindow(PlainForm->widget());
    QApplication::processEvents();
    edit->SetFocus();
    QWidget *line = edit->widget();
    ASSERT_TRUE(line->hasFocus());
    for (const char *text : {"x", "y"}) {
        QCoreApplication::postEvent(line, new QKeyEvent(QEvent::KeyPress, Qt::Key_X + (text[0] - 'x'),
                                                        Qt::NoModifier, QString::fromLatin1(text)));
    }
    QApplication::processEvents();
    EXPECT_EQ(seen, QStringList({"x", "y"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "'x' is not a valid integer value.");
    EXPECT_EQ(edit->Text(), "y");
}

// Whatever escapes, a run-time error, a standard one or anything else, stops at
// the guard: shown by the application, or without one in the platform's own box
// titled with the program's name.
class RaisingWidget : public QWidget {
  public:
    std::function<void()> raise;

  protected:
    void resizeEvent(QResizeEvent *) override { raise(); }
};

TEST(EventGuard, EveryKindOfErrorIsShownWithOrWithoutTheApplicationObject)
{
    struct KindCase {
        const char *name;
        std::function<void()> raise;
        const char *shown;
    };
    const std::vector<KindCase> kinds = {
        {"run-time error", [] { throw EDatabaseError("Table is read only"); }, "Table is read only."},
        {"standard error", [] { throw std::runtime_error("low level"); }, "low level."},
        {"anything else", [] { throw 42; }, "Unknown error."},
    };
    std::vector<MessageBoxRequest> boxes;
    testing_hooks::SetMessageBoxHandler([&boxes](const MessageBoxRequest &request) {
        boxes.push_back(request);
        return request.defaultButton;
    });
    const QString programName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("zorvel-test");
    for (const bool withApplication : {true, false}) {
        if (withApplication) {
            Application = new TApplication(nullptr);
            Application->SetTitleFromProgramFile("/usr/bin/zorvel");
        }
        for (const KindCase &kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + (withApplication ? ", application" : ", no application"));
            boxes.clear();
            RaisingWidget widget;
            widget.raise = kind.raise;
            widget.resize(40, 30);
            bool ranAfter = false;
            QMetaObject::invokeMethod(
                &widget, [&widget] { widget.show(); }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(
                qApp, [&ranAfter] { ranAfter = true; }, Qt::QueuedConnection);
            QApplication::processEvents();
            EXPECT_TRUE(ranAfter);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kind.shown);
            EXPECT_EQ(boxes[0].caption, withApplication ? "Zorvel" : "zorvel-test");
            EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
            EXPECT_TRUE(widget.isVisible()); // the show went on past its resize
        }
        delete Application;
        Application = nullptr;
    }
    QCoreApplication::setApplicationName(programName);
    testing_hooks::SetMessageBoxHandler(nullptr);
}

} // namespace
