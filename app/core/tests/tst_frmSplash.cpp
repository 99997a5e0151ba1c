/*
 * Walks the splash through its start-up sequence, from choosing a slogan to handing over to the
 * window that loads behind it. Most splash tests replace the clock with a local variable and call
 * Timer1_Timer by hand, so time-outs are checked without waiting. Client stands in for the main
 * window: its Load pushes that same clock forward, and its show event records whether the splash
 * was still up. The order in these tests is clock, client, time-out, then Load, then ticks. The
 * last test starts the application itself and lets the real timer run.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/frmSplash.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString slogan0 = u"Super Fast Web Images"_s;
const QString slogan1 = u"High Volume Batch Imaging"_s;
// NextLogoMsg returns the doubled ampersand, while the splash's label ends up holding a single
// one, as the label test below expects.
const QString slogan2 = u"Optimized For Auctions && Catalogs"_s;

// Gives the text "<missing>" when nothing has been stored, so a test can tell that from a stored
// zero.
QString storedLogoMsg()
{
    return StoredSettings::read(u"StartUp"_s, u"LogoMsg"_s);
}

// A client whose load takes a given time on the splash's clock, and which notes whether the splash
// still showed when the client was shown.
class Client : public QWidget
{
    Q_OBJECT
public:
    // Borrowed from the test and dereferenced in Load, so it must be set before the splash loads
    // the client.
    qint64 *clock = nullptr;
    qint64 loadMs = 0;
    bool loaded = false;
    QPointer<frmSplash> splash;
    // Stays empty until the first show event, so comparing it with true also fails when the client
    // was never shown.
    std::optional<bool> splashVisibleAtShow;

    // Invokable by name through the meta-object. It simulates a slow load by moving the clock
    // forward instead of sleeping.
    Q_INVOKABLE void Load()
    {
        EXPECT_TRUE(splash && splash->isVisible()); // the client loads while the splash shows
        *clock += loadMs;
        loaded = true;
    }

protected:
    void showEvent(QShowEvent *e) override
    {
        splashVisibleAtShow = splash && splash->isVisible();
        QWidget::showEvent(e);
    }
};

// An index of -1 asks for the stored one. Each start shows the slogan at that index and stores the
// next, wrapping after 2: the third start shows slogan2 and stores 0, so the fourth shows slogan0
// again.
TEST(NextLogoMsg, RotatesTheSlogansOverSeveralStarts)
{
    const QString expected[] = {slogan0, slogan1, slogan2, slogan0};
    const QString stored[] = {u"1"_s, u"2"_s, u"0"_s, u"1"_s};
    for (int start = 0; start < 4; ++start) {
        qint16 index = -1;
        EXPECT_EQ(modSubMain::NextLogoMsg(index), expected[start]) << start;
        EXPECT_EQ(storedLogoMsg(), stored[start]) << start;
        EXPECT_EQ(index, stored[start].toShort());
    }
}

class NextLogoMsgStored : public ::testing::TestWithParam<const char *> {};

// A missing setting shows the first slogan and stores 1, but a value such as 7, -3 or a word
// resets the store to 0, so the following start shows the first slogan once more.
TEST_P(NextLogoMsgStored, AnIndexItCannotUseShowsTheFirstSloganAndStoresZero)
{
    StoredSettings::write(u"StartUp"_s, u"LogoMsg"_s, QString::fromUtf8(GetParam()));
    qint16 index = -1;
    EXPECT_EQ(modSubMain::NextLogoMsg(index), slogan0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(storedLogoMsg(), u"0"_s);
}

INSTANTIATE_TEST_SUITE_P(Cases, NextLogoMsgStored, ::testing::Values("7", "word", "-3", "", "99999"));

// The caller's index 2 selects slogan2 and comes back advanced to 0; the settings are left alone.
TEST(NextLogoMsg, AGivenIndexIsNotStored)
{
    qint16 index = 2;
    EXPECT_EQ(modSubMain::NextLogoMsg(index), slogan2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(storedLogoMsg(), u"<missing>"_s);
}

struct CloseCase
{
    const char *label;
    qint64 start;      // the clock when the load begins, milliseconds
    qint16 timeOut;    // seconds
    qint64 loadMs;
    qint64 closingTick; // milliseconds after the start; every earlier tick leaves the splash open
};

class SplashClosing : public ::testing::TestWithParam<CloseCase> {};

// With a time-out of 1 second and a load of 200 ms, the ticks from 250 to 1000 must leave the
// splash open and 1050 must close it, so reaching the time-out exactly is not enough. With a load
// of 3000 ms the time-out has long passed, and the first tick at 3050 closes it.
TEST_P(SplashClosing, ClosesAtTheFirstTickAfterTheTimeOutAndTheClientsLoad)
{
    const CloseCase &c = GetParam();
    qint64 clock = c.start;
    Client client;
    QPointer<frmSplash> splash = new frmSplash();
    client.clock = &clock;
    client.loadMs = c.loadMs;
    client.splash = splash;
    EXPECT_EQ(splash->TimeOutInterval(), 2);
    splash->setClockForTests([&] { return clock; });
    splash->setClientForm(&client);
    splash->setTimeOutInterval(c.timeOut);
    splash->Load();
    ASSERT_TRUE(client.loaded);
    EXPECT_FALSE(client.isVisible());
    auto *timer = splash->findChild<QTimer *>(u"Timer1"_s);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);

    for (qint64 tick = c.loadMs + 50; tick < c.closingTick; tick += 50) {
        clock = c.start + tick;
        splash->Timer1_Timer();
        ASSERT_TRUE(splash && splash->isVisible()) << "closed at " << tick;
    }
    clock = c.start + c.closingTick;
    splash->Timer1_Timer();
    EXPECT_TRUE(!splash || !splash->isVisible());
    EXPECT_TRUE(client.isVisible());
    // The client showed before the splash went, so the program never lacked a window.
    EXPECT_EQ(client.splashVisibleAtShow, true);
    // An object given to deleteLater goes only when its deferred delete event is delivered, so it
    // is delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

// A day has 86,400,000 ms, so the last case begins 100 ms before midnight and closes at
// 86,400,950, beyond the end of the day.
INSTANTIATE_TEST_SUITE_P(Cases, SplashClosing, ::testing::Values(
    CloseCase{"QuickClientWaitsForTheTimeOut", 5000, 1, 200, 1050},
    CloseCase{"SlowClientClosesAtTheFirstTickAfterItsLoad", 5000, 1, 3000, 3050},
    CloseCase{"NoTimeOutClosesAtTheFirstTickAfterTheLoad", 5000, 0, 0, 50},
    CloseCase{"AStartBeforeMidnightTakesTheSameTime", 86'399'900, 1, 200, 1050}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(Splash, NothingClosesItBeforeTheClientHasLoaded)
{
    QPointer<frmSplash> splash = new frmSplash();
    splash->show();
    splash->CloseSplash();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->close());
    EXPECT_TRUE(splash->isVisible());
    // Both ways of closing were refused, so the test has to delete the splash itself.
    delete splash;
}

TEST(Splash, ShowsTheSloganTheLogoAndSwallowsOnlyF1)
{
    qint64 clock = 0;
    Client client;
    client.clock = &clock;
    auto *splash = new frmSplash();
    client.splash = splash;
    // Written after the splash is constructed but before Load, which shows that the slogan is not
    // read in the constructor.
    StoredSettings::write(u"StartUp"_s, u"LogoMsg"_s, u"2"_s);
    splash->setClockForTests([&] { return clock; });
    splash->setClientForm(&client);
    splash->Load();
    const auto label = [&](int i) { return splash->findChild<QLabel *>(u"Label_%1"_s.arg(i)); };
    ASSERT_NE(label(1), nullptr);
    EXPECT_EQ(label(0)->text(), u"Pelmora"_s);
    EXPECT_EQ(label(1)->text(), u"Optimized For Auctions & Catalogs"_s);
    EXPECT_EQ(label(2)->text(), u"(TM)"_s);
    EXPECT_EQ(label(1)->property("Index").toInt(), 1);
    auto *logo = splash->findChild<QLabel *>(u"imgLogoPic"_s);
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(splash->size(), QSize(264, 197));

    QObject *filter = splash->findChild<QObject *>(u"F1Filter"_s);
    ASSERT_NE(filter, nullptr);
    // A filter that returns true stops the event. Press and release are both tested, since each
    // arrives as its own event.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent f1(type, Qt::Key_F1, Qt::NoModifier);
        QKeyEvent f2(type, Qt::Key_F2, Qt::NoModifier);
        EXPECT_TRUE(filter->eventFilter(splash, &f1));
        EXPECT_FALSE(filter->eventFilter(splash, &f2));
    }
    // Well past the default time-out of 2 seconds, so a single tick is enough to hand over to the
    // client.
    clock = 5000;
    splash->Timer1_Timer();
    EXPECT_TRUE(client.isVisible());
}

TEST(StartApp, TheSplashHandsOverToTheLoadedMainWindow)
{
    // A fixed work area makes the final geometry of the main window predictable on whatever screen
    // the test runs.
    modSubMain::setWorkAreaSourceForTests([] { return std::optional<QRect>(QRect(0, 0, 700, 500)); });
    gApp = std::make_unique<clsApplication>();
    gApp->StartApp();
    frmBatchStudio *form = MainWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ZoomLevels.size(), 12);
    // StartApp hands out no pointer to its splash, so it is looked up among the top-level widgets;
    // an active modal widget makes the lookup fail at once.
    QPointer<frmSplash> splash = QApplication::activeModalWidget() ? nullptr : [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<frmSplash *>(w))
                return s;
        return static_cast<frmSplash *>(nullptr);
    }();
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->TimeOutInterval(), 1);
    // From here the event loop runs and the real timer closes the splash; 5 seconds leaves ample
    // room for its 1 second time-out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 1000));
    EXPECT_EQ(form->frameGeometry(), QRect(0, 0, 700, 500));
    gApp.reset();
    gBatchLog.reset();
    modSubMain::setWorkAreaSourceForTests({});
}

} // namespace

#include "tst_frmSplash.moc"
