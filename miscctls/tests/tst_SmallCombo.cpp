/*
 * Drives the small drop-down combo through its properties, through calls by name and through
 * simulated mouse, key and focus input. ComboWindow builds a shown window with a filled combo
 * between two siblings and counts its clicks; tests then reach into the combo's inner box and list
 * by object name to see what is displayed and whether the list is open. Opening makes the combo
 * itself taller, so its height is checked along with the list's state. The help tests also share a
 * help file name that belongs to the library and not to one combo, so it is reset before use.
 */
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "miscctls/App.h"
#include "miscctls/SmallCombo.h"
#include "platform/PropertyBag.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// A window holding a combo between two neighbours, filled by name as the program fills it.
struct ComboWindow
{
    // Declared first because the widgets below take its address as parent while they are
    // initialised. It also owns and deletes them.
    QWidget window;
    QWidget *before = new QWidget(&window);
    SmallCombo *combo = new SmallCombo(&window);
    QWidget *after = new QWidget(&window);
    // Clicks counted since the end of the set-up.
    int clicks = 0;

    explicit ComboWindow(QStringList entries = {u"4:4:4"_s, u"4:2:2"_s, u"4:2:0"_s})
    {
        combo->setObjectName(u"scbSubSampling"_s);
        combo->InitProperties();
        // 17 pixels is the closed height that later tests expect to come back.
        combo->setGeometry(10, 10, 105, 17);
        before->setGeometry(0, 0, 200, 100);
        after->setGeometry(0, 40, 200, 100);
        // Calls by name work only while these members stay known to the meta-object system; the
        // argument types must match as well.
        QMetaObject::invokeMethod(combo, "Clear");
        for (const QString &e : entries)
            QMetaObject::invokeMethod(combo, "AddItem", Q_ARG(QString, e));
        // Connected after the filling, so each test starts from zero. The lambda keeps this
        // object's address, so a ComboWindow must not be copied or moved.
        QObject::connect(combo, &SmallCombo::Click, [this] { ++clicks; });
        window.resize(220, 160);
        window.show();   // children take their places in the resize that showing delivers
    }
    // Both inner widgets are found by object name; renaming either in the control makes these
    // return null.
    QWidget *box() const { return combo->findChild<QWidget *>(u"Picture1"_s); }
    QListWidget *list() const { return combo->findChild<QListWidget *>(u"List1"_s); }
    // The box paints its text itself, so the tests read it from the accessible name.
    QString shown() const { return box()->accessibleName(); }
    // Asks for the list's own hidden flag, which does not depend on whether the window is on
    // screen.
    bool open() const { return !list()->isHidden(); }
    // The default point lies in the text part, well left of the arrow button.
    void pressBox(QPoint at = QPoint(20, 8), Qt::MouseButton b = Qt::LeftButton) const { QTest::mousePress(box(), b, {}, at); }
    void releaseBox(QPoint at = QPoint(20, 8)) const { QTest::mouseRelease(box(), Qt::LeftButton, {}, at); }
    void clickEntry(int row) const
    {
        // An item view takes mouse input on its viewport, and the item rectangles use viewport
        // coordinates.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    }
};

TEST(SmallCombo, MembersCalledByNameFillAndChoose)
{
    ComboWindow w;
    EXPECT_EQ(w.combo->property("ListCount").toInt(), 3);
    EXPECT_EQ(w.combo->property("ListIndex").toInt(), -1);
    // setProperty() returns false for an undeclared name, so this also proves that the property
    // exists.
    ASSERT_TRUE(w.combo->setProperty("ListIndex", 2));
    EXPECT_EQ(w.combo->property("ListIndex").toInt(), 2);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.shown(), u"4:2:0"_s);
    // Inserting at 0 pushes the three entries down, so the choice goes from 2 to 3 with no click.
    ASSERT_TRUE(QMetaObject::invokeMethod(w.combo, "AddItem", Q_ARG(QString, u"first"_s), Q_ARG(QVariant, 0)));
    EXPECT_EQ(w.combo->List(0), u"first"_s);
    EXPECT_EQ(w.combo->NewIndex(), 0);
    EXPECT_EQ(w.combo->ListIndex(), 3) << "the chosen entry moves with an insertion above it";
    ASSERT_TRUE(QMetaObject::invokeMethod(w.combo, "StdHelp", Q_ARG(QString, u"a.chm"_s), Q_ARG(qint32, 77)));
    EXPECT_EQ(w.combo->property("HelpContextID").toInt(), 77);
    // Clear also drops NewIndex to -1, but it does not touch the text in the box.
    ASSERT_TRUE(QMetaObject::invokeMethod(w.combo, "Clear"));
    EXPECT_EQ(w.combo->ListCount(), 0);
    EXPECT_EQ(w.combo->NewIndex(), -1);
    EXPECT_EQ(w.shown(), u"4:2:0"_s) << "Clear leaves the last shown text";
    EXPECT_EQ(w.clicks, 1) << "list members never report a click";
}

TEST(SmallCombo, ListIndexByCodeClosesTheListAndClicksOncePerChange)
{
    ComboWindow w;
    w.pressBox();
    ASSERT_TRUE(w.open());
    w.combo->setListIndex(1);
    EXPECT_FALSE(w.open());
    EXPECT_EQ(w.combo->height(), 17);
    EXPECT_EQ(w.clicks, 1);
    // The index is already 1, so no click follows. Going to -1 below is a change: it clicks and
    // empties the box.
    w.combo->setListIndex(1);
    EXPECT_EQ(w.clicks, 1);
    w.combo->setListIndex(-1);
    EXPECT_EQ(w.clicks, 2);
    EXPECT_EQ(w.shown(), QString());
}

TEST(SmallCombo, ListMembersRaiseOnBadIndexes)
{
    ComboWindow w;
    // Runs the call and returns the number of the error it raised, or 0 if it raised none.
    const auto number = [](auto &&f) {
        try {
            f();
        } catch (const ZxError &e) {
            return e.number();
        }
        return 0;
    };
    // With three entries the valid choices run from -1 to 2, so 3 and -2 fall just outside at
    // either end.
    EXPECT_EQ(number([&] { w.combo->setListIndex(3); }), 380);
    EXPECT_EQ(number([&] { w.combo->setListIndex(-2); }), 380);
    EXPECT_EQ(number([&] { w.combo->RemoveItem(3); }), 5);
    // An insertion may go at the count itself, which appends, so 3 is accepted further down while
    // 5 is not.
    EXPECT_EQ(number([&] { w.combo->AddItem(u"x"_s, 5); }), 5);
    EXPECT_EQ(number([&] { w.combo->AddItem(u"x"_s, u"top"_s); }), 13);
    EXPECT_EQ(number([&] { w.combo->setList(-1, u"x"_s); }), 381);
    // Reading past the end gives an empty string, unlike writing, which raises. The count below
    // shows that the failed calls changed nothing.
    EXPECT_EQ(w.combo->List(7), QString());
    EXPECT_EQ(w.combo->ListCount(), 3);
    w.combo->AddItem(u"end"_s, 3);
    EXPECT_EQ(w.combo->NewIndex(), 3);
    w.combo->setListIndex(1);
    // Removing the chosen entry clears the choice silently: the one click counted below comes from
    // setListIndex(1).
    w.combo->RemoveItem(1);
    EXPECT_EQ(w.combo->ListIndex(), -1) << "removing the chosen entry leaves no choice";
    EXPECT_EQ(w.combo->NewIndex(), -1);
    EXPECT_EQ(w.clicks, 1);
}

TEST(SmallCombo, LeftPressOpensAndClosesTheListAboveTheNeighbours)
{
    ComboWindow w;
    w.pressBox(QPoint(20, 8), Qt::RightButton);
    EXPECT_FALSE(w.open()) << "other buttons are ignored";
    w.pressBox();
    EXPECT_TRUE(w.open());
    // 570 twips at 15 to the pixel are 38, so the open combo is 55 pixels high.
    EXPECT_EQ(w.combo->height(), 17 + 38);   // the list is 570 twips high
    EXPECT_EQ(w.list()->geometry(), QRect(0, 17, 105, 38));
    // Raising a widget moves it to the end of its parent's child list, which makes the stacking
    // order readable here.
    EXPECT_EQ(w.window.children().last(), w.combo) << "raised above its siblings";
    w.releaseBox();
    w.pressBox();
    EXPECT_FALSE(w.open());
    EXPECT_EQ(w.combo->height(), 17);
    EXPECT_EQ(w.clicks, 0);
}

TEST(SmallCombo, ChoosingAnEntryWithTheMouseShowsItAndClicks)
{
    ComboWindow w;
    w.pressBox();
    w.releaseBox();
    w.clickEntry(1);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.shown(), u"4:2:2"_s);
    EXPECT_EQ(w.combo->ListIndex(), 1);
    EXPECT_FALSE(w.open());
    EXPECT_EQ(w.combo->height(), 17);
    // Choosing the entry that is already chosen closes the list as well.
    w.pressBox();
    w.releaseBox();
    w.clickEntry(1);
    // A mouse choice clicks even when the entry stays the same, whereas setListIndex() with an
    // unchanged index does not.
    EXPECT_EQ(w.clicks, 2);
    EXPECT_FALSE(w.open());
}

TEST(SmallCombo, ArrowKeysInTheOpenListChooseTheNextEntry)
{
    ComboWindow w;
    w.combo->setListIndex(0);
    w.pressBox();
    w.releaseBox();
    // The first click came from setListIndex(0), the second from this key, which also closes the
    // list at once.
    QTest::keyClick(w.list(), Qt::Key_Down);
    EXPECT_EQ(w.combo->ListIndex(), 1);
    EXPECT_EQ(w.shown(), u"4:2:2"_s);
    EXPECT_EQ(w.clicks, 2);
    EXPECT_FALSE(w.open());
}

TEST(SmallCombo, LosingTheFocusClosesTheListWithoutAClick)
{
    ComboWindow w;
    auto *other = new QWidget(&w.window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(150, 0, 20, 20);
    other->show();
    w.window.activateWindow();
    // Focus moves between widgets only in the active window, so the test waits for activation
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.box()->setFocus();
    w.pressBox();
    ASSERT_TRUE(w.open());
    w.list()->setFocus();   // moving inside the control keeps it open
    EXPECT_TRUE(w.open());
    // Focus now leaves the combo altogether, which closes the list and restores the height without
    // choosing anything.
    other->setFocus();
    EXPECT_FALSE(w.open());
    EXPECT_EQ(w.combo->height(), 17);
    EXPECT_EQ(w.clicks, 0);
}

TEST(SmallCombo, OnlyForeColorIsStoredAndRestoringResetsTheTag)
{
    ComboWindow w;
    PropertyBag bag;
    w.combo->WriteProperties(bag);
    EXPECT_EQ(bag.count(), 0);
    w.combo->setBackColor(0x00FF00);
    w.combo->setForeColor(0x0000FF);
    w.combo->WhatsThisHelp(u"w.chm"_s, 42);
    // The same bag is used again. Neither the background nor the help id set above reaches it,
    // only the text colour.
    w.combo->WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList{u"ForeColor"_s});

    SmallCombo restored;
    int reports = 0;
    QObject::connect(&restored, &SmallCombo::PropertyChanged, [&] { ++reports; });
    restored.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    EXPECT_EQ(restored.ForeColor(), 0x0000FFu);
    EXPECT_EQ(restored.BackColor(), 0x80000005u) << "the background is the design colour again";
    EXPECT_EQ(reports, 0);

    // An empty bag restores the defaults: the list's Tag, set to 42 by the help call above,
    // returns to 0, and so does the text colour to its default.
    w.combo->ReadProperties(PropertyBag());
    EXPECT_EQ(w.list()->property("Tag").toString(), u"0"_s);
    EXPECT_EQ(w.combo->ForeColor(), 0x80000012u);
}

TEST(SmallCombo, ColourLetsReportTheirKeys)
{
    ComboWindow w;
    QStringList keys;
    QObject::connect(w.combo, &SmallCombo::PropertyChanged, [&](const QString &k) { keys << k; });
    w.combo->setBackColor(0x123456);
    w.combo->setForeColor(0x654321);
    EXPECT_EQ(keys, (QStringList{u"BackColor"_s, u"ForeColor"_s}));
    // The low byte is red, so 0x123456 reads as red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(w.list()->palette().color(QPalette::Base), QColor(0x56, 0x34, 0x12));
}

TEST(SmallCombo, HelpMembersFollowTheWhatsThisMode)
{
    ComboWindow w;
    // The help file is shared by the whole process, so a value left by another test must be
    // cleared.
    ZxMiscCtlsV3::App::setHelpFile(QString());
    // Gathers one id from the list, the box and the combo in that order, since all three must
    // agree.
    const auto ids = [&](const char *name) {
        return std::vector<int>{w.list()->property(name).toInt(), w.box()->property(name).toInt(),
                                w.combo->property(name).toInt()};
    };
    w.combo->StdHelp(u"std.chm"_s, 12);
    EXPECT_EQ(ZxMiscCtlsV3::App::HelpFile(), u"std.chm"_s);
    EXPECT_EQ(ids("HelpContextID"), (std::vector<int>{12, 12, 12}));
    w.combo->WhatsThisHelp(u"wt.chm"_s, 34);
    EXPECT_EQ(ZxMiscCtlsV3::App::HelpFile(), u"std.chm"_s) << "not in What's-This mode";
    EXPECT_EQ(ids("WhatsThisHelpID"), (std::vector<int>{34, 34, 34}));
    EXPECT_EQ(w.list()->property("Tag").toString(), u"34"_s);

    // Leaving the mode zeroes the visible ids, but 34 is remembered and comes back when the mode
    // is switched on again.
    w.combo->setbWhatsThisHelp(false);
    EXPECT_EQ(ids("WhatsThisHelpID"), (std::vector<int>{0, 0, 0}));
    w.combo->setbWhatsThisHelp(true);
    EXPECT_TRUE(w.combo->bWhatsThisHelp());
    EXPECT_EQ(ids("WhatsThisHelpID"), (std::vector<int>{34, 34, 34}));
    EXPECT_EQ(ZxMiscCtlsV3::App::HelpFile(), u"wt.chm"_s);
    w.combo->StdHelp(u"other.chm"_s, 56);
    EXPECT_EQ(ZxMiscCtlsV3::App::HelpFile(), u"wt.chm"_s) << "StdHelp in What's-This mode keeps the file";
    EXPECT_EQ(ids("HelpContextID"), (std::vector<int>{56, 56, 56}));
    // The file given to StdHelp() during What's-This mode was kept aside, and takes effect only
    // now.
    w.combo->setbWhatsThisHelp(false);
    EXPECT_EQ(ZxMiscCtlsV3::App::HelpFile(), u"other.chm"_s);
}

TEST(SmallCombo, DesignModeKeepsTheHeightRunModeLeavesIt)
{
    ComboWindow w;
    w.combo->resize(105, 40);
    EXPECT_EQ(w.combo->height(), 40);
    // Leaving run mode puts the height back to 17 at once, and later resizes cannot change it.
    w.combo->setAmbientUserMode(false);
    EXPECT_EQ(w.combo->height(), 17);
    w.combo->resize(105, 60);
    EXPECT_EQ(w.combo->height(), 17);
    w.pressBox();
    EXPECT_EQ(w.combo->height(), 17) << "a designer's press does not drop the list down";
}

// Columns of the box's middle client row that are not the red background: the arrow button.
std::pair<int, int> arrowColumns(const ComboWindow &w)
{
    // Returns the first and last column that is not red, or -1 for both if the row is all red. The
    // two border pixels at each side are skipped.
    const QImage img = w.box()->grab().toImage();
    int first = -1, last = -1;
    for (int x = 2; x < img.width() - 2; ++x)
        if (img.pixelColor(x, 8) != QColor(255, 0, 0)) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

TEST(SmallCombo, ArrowSitsInTheRightOfTheBoxAndShowsPushedWhileAPressThatOpenedHolds)
{
    ComboWindow w{QStringList()};
    // Pure red, the colour that arrowColumns() takes as background.
    w.combo->setBackColor(0x0000FF);
    QPalette pal = w.combo->palette();
    // A pushed button has its top-left edge in the Shadow colour. Making that black and Light
    // yellow tells the two states apart by one pixel.
    pal.setColor(QPalette::Shadow, QColor(0, 0, 0));
    pal.setColor(QPalette::Light, QColor(255, 255, 0));
    w.combo->setPalette(pal);
    // A 105-pixel box: arrow client left 84 to right 101 (exclusive), i.e. box columns 86 to 102.
    EXPECT_EQ(arrowColumns(w), std::make_pair(86, 102));
    // Column 86, row 2 is the arrow button's top-left corner, where the raised and pushed edges
    // differ.
    const auto topLeft = [&] { return w.box()->grab().toImage().pixelColor(86, 2); };
    const QColor raised = topLeft();
    EXPECT_NE(raised, QColor(0, 0, 0));
    w.pressBox(QPoint(95, 8));   // inside the arrow, opens
    EXPECT_EQ(topLeft(), QColor(0, 0, 0));
    w.releaseBox(QPoint(95, 8));
    EXPECT_EQ(topLeft(), raised);
    // This press lands on the arrow too, but it closes the list, so the button stays raised.
    w.pressBox(QPoint(95, 8));   // inside the arrow, closes
    EXPECT_EQ(topLeft(), raised);
    w.releaseBox();
    w.pressBox(QPoint(20, 8));   // outside the arrow, opens
    EXPECT_EQ(topLeft(), raised);
    w.releaseBox();
    w.combo->resize(60, 17);
    // The box is 45 pixels narrower and the arrow keeps to its right edge: 86 - 45 = 41 and 102 -
    // 45 = 57.
    EXPECT_EQ(arrowColumns(w), std::make_pair(41, 57));
}

} // namespace
