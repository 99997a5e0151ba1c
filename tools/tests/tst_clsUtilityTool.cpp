/*
 * Checks the clsUtilityTool helpers for text scanning, pointer tests, stored settings, control
 * groups, lists, rectangles and text selection. Failures are expected as thrown ZxError objects,
 * which errorOf turns into return values so that a test can compare their number, source and
 * description. Many helpers are tried on real Qt widgets and also on bare QObjects with dynamic
 * properties, because they must work by property name as well. The pointer override and the
 * machine settings folder are shared state outside the test objects, so the tests that change them
 * put them back at their end.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/ScreenPointer.h"
#include "platform/SettingsStore.h"
#include "platform/ZxError.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "tools/clsUtilityTool.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

// A container that converts lengths itself, with parameter types of its own.
class ScalingContainer : public QObject
{
    Q_OBJECT
public:
    // X is doubled and Y tripled so that swapped axes would show in the result. The zero products
    // use the unit arguments without changing the value. The parameter types differ between the
    // two methods, so a call by name has to convert its arguments for each.
    Q_INVOKABLE float ScaleX(float v, short from, short to) const { return v * 2 + from * 0 + to * 0; }
    Q_INVOKABLE double ScaleY(double v, int, int) const { return v * 3; }
};

namespace {

// Strips the object error offset from the number, so tests can compare short codes such as 6000
// and 6001.
qint32 codeOf(const ZxError &e)
{
    return modErrors::GetErrorCode(e.number());
}

// Runs f and hands back a copy of the ZxError it throws; other exception types pass through. If
// nothing is thrown, ADD_FAILURE marks the test as failed without leaving the function, and the
// ZxError(0) lets the caller's comparison go on.
template <typename F> ZxError errorOf(F f)
{
    try {
        f();
    } catch (const ZxError &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return ZxError(0);
}

// The span flag picks strspn or strcspn. Both begin and expected count from 1, which leaves 0 free
// to mean that no position was found. The label also becomes the test name, so it must be unique
// and hold no spaces.
struct ScanCase { const char *label; bool span; QString target; QString delims; qint16 begin; qint16 expected; };
// GoogleTest finds this overload through the argument's type and prints the label instead of the
// raw bytes of the struct.
void PrintTo(const ScanCase &c, std::ostream *os) { *os << c.label; }
class Scan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scan, GivesTheOneBasedPosition)
{
    const ScanCase &c = GetParam();
    EXPECT_EQ(c.span ? clsUtilityTool::strspn(c.target, c.delims, c.begin)
                     : clsUtilityTool::strcspn(c.target, c.delims, c.begin),
              c.expected);
}

// In "a,b,c" the commas stand at 2 and 4, so a search from 3 gives 4. For strspn on "abc" with
// "a", position 1 is skipped and 2 is returned. An empty target gives 0 even with begin 0, a start
// that is an error for a text with characters.
INSTANTIATE_TEST_SUITE_P(Cases, Scan, ::testing::Values(
    ScanCase{"SpanSkipsLeadingDelimiter", true, u"abc"_s, u"a"_s, 1, 2},
    ScanCase{"SpanOfOnlyDelimitersIsZero", true, u"abc"_s, u"abc"_s, 1, 0},
    ScanCase{"SpanIsCaseSensitive", true, u"Abc"_s, u"a"_s, 1, 1},
    ScanCase{"SpanBeyondTheEndIsZero", true, u"abc"_s, u"x"_s, 4, 0},
    ScanCase{"CSpanFindsDelimiter", false, u"abc"_s, u"c"_s, 1, 3},
    ScanCase{"CSpanWithoutDelimiterIsZero", false, u"abc"_s, u"x"_s, 1, 0},
    ScanCase{"CSpanStartsAtBegin", false, u"a,b,c"_s, u","_s, 3, 4},
    ScanCase{"EmptyTargetIgnoresBegin", false, QString(), u","_s, 0, 0}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(clsUtilityTool, StrtokSplitsAndKeepsItsScanPerInstance)
{
    // The calls on the two objects are interleaved on purpose: a scan position shared between
    // instances would make tok continue in "x;y".
    clsUtilityTool tok, other;
    EXPECT_EQ(tok.strtok({}, u" ,"_s), QString());    // nothing to continue
    // Leading blanks are skipped, and the double comma later counts as one separator, so the
    // tokens are a, b and c with no empty token between them.
    EXPECT_EQ(tok.strtok(u"  a,b,,c "_s, u" ,"_s), u"a"_s);
    EXPECT_EQ(other.strtok(u"x;y"_s, u";"_s), u"x"_s);
    EXPECT_EQ(tok.strtok({}, u" ,"_s), u"b"_s);
    EXPECT_EQ(tok.strtok({}, u" ,"_s), u"c"_s);
    EXPECT_EQ(tok.strtok({}, u" ,"_s), QString());
    EXPECT_EQ(tok.strtok({}, u" ,"_s), QString());
    EXPECT_EQ(other.strtok({}, u";"_s), u"y"_s);

    // A text made only of delimiters yields no token and also ends the scan, so the continuing
    // call below finds nothing either.
    EXPECT_EQ(tok.strtok(u", ,"_s, u" ,"_s), QString());
    EXPECT_EQ(tok.strtok({}, u" ,"_s), QString());    // the scan was cleared
    EXPECT_EQ(tok.strtok(u"k=v"_s, u"="_s), u"k"_s);
    // The first call stops in front of the "=" without consuming it. With ";" as the new delimiter
    // that character is ordinary text, so the token is "=v" and not "v".
    EXPECT_EQ(tok.strtok({}, u";"_s), u"=v"_s);        // the delimiters may change between calls
}

TEST(clsUtilityTool, ScansRaiseOnBadPositionsAndLongTexts)
{
    EXPECT_EQ(errorOf([] { clsUtilityTool::strspn(u"abc"_s, u"a"_s, 0); }).number(), 5);
    // Positions are qint16, so 32768 characters are one more than the largest position, 32767, and
    // the scan raises overflow.
    EXPECT_EQ(errorOf([] { clsUtilityTool::strcspn(QString(32768, u'a'), u","_s, 1); }).number(), 6);
    // A scan of a full-length text without a match steps past the last 16-bit position.
    EXPECT_EQ(errorOf([] { clsUtilityTool::strcspn(QString(32767, u'a'), u","_s, 1); }).number(), 6);
    // Here the comma is character 32767, the last position that still fits, so the match is
    // returned before the scan can step past it.
    EXPECT_EQ(clsUtilityTool::strcspn(QString(32766, u'a') + u","_s, u","_s, 1), 32767);
    clsUtilityTool tok;
    EXPECT_EQ(errorOf([&] { tok.strtok(QString(40000, u'a'), u","_s); }).number(), 6);
}

TEST(clsUtilityTool, MouseOverCountsBothEdgesAsInside)
{
    // The label covers 10 to 40 across and 20 to 60 down in window pixels. Both limits count as
    // inside, so 40 and 60 hit while 41, 61 and 9 miss.
    QWidget window;
    window.move(100, 200);
    auto *label = new QLabel(u"site"_s, &window);
    label->setGeometry(10, 20, 30, 40);      // twips: 150, 300, 450 wide, 600 high
    // Placing the pointer through mapToGlobal keeps the checks independent of where the window
    // really ends up on the screen. The two 15s are the twips per pixel for each axis.
    const auto over = [&](int x, int y) {
        ScreenPointer::setPositionOverride(window.mapToGlobal(QPoint(x, y)));
        return clsUtilityTool::MouseOver(label, &window, 15, 15);
    };
    EXPECT_TRUE(over(40, 60));               // right and bottom edge
    EXPECT_TRUE(over(10, 20));
    EXPECT_FALSE(over(41, 30));
    EXPECT_FALSE(over(20, 61));
    EXPECT_FALSE(over(9, 30));

    // Any object with the four properties will do; without them it is an error.
    QObject twips;
    // The pointer at pixel 30, 60 is 450, 900 in twips. That is within the right edge at 450.4 and
    // exactly on the bottom edge at 900.
    twips.setProperty("Left", 150.4);
    twips.setProperty("Top", 300);
    twips.setProperty("Width", 300);
    twips.setProperty("Height", 600);
    ScreenPointer::setPositionOverride(window.mapToGlobal(QPoint(30, 60)));
    EXPECT_TRUE(clsUtilityTool::MouseOver(&twips, &window, 15, 15));
    QObject plain;
    EXPECT_EQ(errorOf([&] { clsUtilityTool::MouseOver(&plain, &window, 15, 15); }).number(), 438);
    // 200000000 pixels times 15 is 3000000000 twips, beyond the signed 32-bit limit of 2147483647,
    // so the conversion raises overflow instead of wrapping round.
    ScreenPointer::setPositionOverride(window.mapToGlobal(QPoint(200000000, 0)));
    EXPECT_EQ(errorOf([&] { clsUtilityTool::MouseOver(label, &window, 15, 15); }).number(), 6);
    // The override is static and would outlast this test, so it has to be cleared here.
    ScreenPointer::setPositionOverride(std::nullopt);
}

TEST(clsUtilityTool, SettingsRoundTripPerUserAndMachineWide)
{
    clsUtilityTool::SaveSettingEx(CurrentUserLevel, u"Pelmora"_s, u"StartUp"_s, u"Slogan"_s, u"3"_s);
    EXPECT_EQ(clsUtilityTool::GetSettingEx(CurrentUserLevel, u"Pelmora"_s, u"StartUp"_s, u"Slogan"_s), u"3"_s);
    // Reading the value through SettingsStore shows that per-user settings share one store with
    // the plain getSetting call and are not kept in a place of their own.
    EXPECT_EQ(SettingsStore::getSetting(u"Pelmora"_s, u"StartUp"_s, u"Slogan"_s), u"3"_s);

    // SOFTWARE\A with an empty section is the same key as SOFTWARE\ + an empty name and section A.
    clsUtilityTool::SaveSettingEx(LocalMachineLevel, u"Acme"_s, {}, u"Path"_s, u"/opt/acme"_s);
    EXPECT_EQ(clsUtilityTool::GetSettingEx(LocalMachineLevel, {}, u"Acme"_s, u"Path"_s), u"/opt/acme"_s);
    clsUtilityTool::SaveSettingEx(LocalMachineLevel, u"Acme"_s, u"Tools"_s, u"Path"_s, u"/opt/tools"_s);
    EXPECT_EQ(clsUtilityTool::GetSettingEx(LocalMachineLevel, u"Acme"_s, u"Tools"_s, u"Path"_s), u"/opt/tools"_s);
    // Saving Path in the Tools section must not disturb the Path stored without a section, so the
    // older value is read once more.
    EXPECT_EQ(clsUtilityTool::GetSettingEx(LocalMachineLevel, u"Acme"_s, {}, u"Path"_s), u"/opt/acme"_s);
    QSettings userFile(SettingsStore::fileName(u"Acme"_s, SettingsStore::Scope::User), QSettings::IniFormat);
    EXPECT_FALSE(userFile.contains(u"Tools/Path"_s));   // machine-wide values stay out of the user's file

    EXPECT_EQ(clsUtilityTool::GetSettingEx(LocalMachineLevel, u"Acme"_s, {}, u"Missing"_s, u"def"_s), u"def"_s);
    {
        // The inner scope destroys raw, and its destructor writes pending changes to the file
        // before GetSettingEx reads it. A QPoint is stored because it is no plain text, and such a
        // value must give the default.
        QSettings raw(SettingsStore::fileName(u"Acme"_s, SettingsStore::Scope::Machine), QSettings::IniFormat);
        raw.setValue(u"Number"_s, QPoint(1, 2));
    }
    EXPECT_EQ(clsUtilityTool::GetSettingEx(LocalMachineLevel, u"Acme"_s, {}, u"Number"_s, u"def"_s), u"def"_s);
    // A level of 2 is served by neither store. The read gives the default although Path exists
    // machine-wide, and the write leaves Other in neither the machine nor the user settings.
    EXPECT_EQ(clsUtilityTool::GetSettingEx(ERegistryLocation(2), u"Acme"_s, {}, u"Path"_s, u"def"_s), u"def"_s);
    clsUtilityTool::SaveSettingEx(ERegistryLocation(2), u"Acme"_s, {}, u"Other"_s, u"x"_s);
    EXPECT_FALSE(SettingsStore::hasSetting(u"Acme"_s, {}, u"Other"_s, SettingsStore::Scope::Machine));
    EXPECT_FALSE(userFile.contains(u"Other"_s));

    // A name that would leave the store's folder is never used as a file.
    clsUtilityTool::SaveSettingEx(LocalMachineLevel, u"../escape"_s, {}, u"k"_s, u"v"_s);
    EXPECT_EQ(clsUtilityTool::GetSettingEx(LocalMachineLevel, u"../escape"_s, {}, u"k"_s, u"def"_s), u"def"_s);
}

TEST(clsUtilityTool, MachineWideWriteWithoutTheRightStoresNothing)
{
    QTemporaryDir machine;
    SettingsStore::setMachineFolderForTests(machine.path());
    OrdinaryUser::openUpForOthers(machine.path());
    // Mode 0555 takes the write permission from every class of user. Root is not bound by it,
    // which is why the save below goes through OrdinaryUser::run.
    const QString locked = machine.path() + u"/Pelmora"_s;
    QDir().mkpath(locked);
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    const int rc = OrdinaryUser::run([] {
        clsUtilityTool::SaveSettingEx(LocalMachineLevel, u"Acme"_s, u"S"_s, u"k"_s, u"v"_s);   // must not raise
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(clsUtilityTool::GetSettingEx(LocalMachineLevel, u"Acme"_s, u"S"_s, u"k"_s, u"def"_s), u"def"_s);
    // The temporary folder is deleted together with the machine object, so the store must not go
    // on pointing at it.
    SettingsStore::setMachineFolderForTests({});
}

// An option group opt_0 .. opt_2 on a form, as the windows build it.
class OptionGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The buttons opt_0, opt_1 and opt_2 get Index 4, 5 and 6, so a helper that returned the
        // list position instead of the Index would be noticed. Automatic exclusivity is off
        // because Qt would otherwise refuse to uncheck the only checked button of a group.
        for (int i : {2, 0, 1}) {                // created out of order: the array is ordered by Index
            auto *b = new QRadioButton(&form);
            b->setObjectName(u"opt_%1"_s.arg(i));
            b->setProperty("Index", i + 4);
            b->setAutoExclusive(false);
        }
        opts = clsUtilityTool::ControlArray(&form, u"opt"_s);
    }
    // Here i is the position in opts, not the Index property: button(2) is the element with Index
    // 6.
    QRadioButton *button(int i) const { return static_cast<QRadioButton *>(opts.at(i)); }
    QWidget form;
    // Holds borrowed pointers only; the buttons are children of form and are deleted with it.
    QObjectList opts;
};

TEST_F(OptionGroup, ControlArrayFindsTheElementsInIndexOrder)
{
    // The name starts with "opt" too, but more letters follow before the underscore, so it belongs
    // to another group. Its Index of 0 would sort it to the front if it were let in.
    auto *stray = new QRadioButton(&form);
    stray->setObjectName(u"optOther_1"_s);
    stray->setProperty("Index", 0);
    (new QRadioButton(&form))->setObjectName(u"opt_9"_s);      // no Index: not an element
    opts = clsUtilityTool::ControlArray(&form, u"opt"_s);
    // The assertion ends the test on a wrong size, because at(2) on a shorter list would be out of
    // range.
    ASSERT_EQ(opts.size(), 3);
    EXPECT_EQ(opts.at(0)->objectName(), u"opt_0"_s);
    EXPECT_EQ(opts.at(2)->objectName(), u"opt_2"_s);
}

TEST_F(OptionGroup, GetSelOptFallsBackAndRaisesAsAsked)
{
    button(2)->setChecked(true);
    EXPECT_EQ(clsUtilityTool::GetSelOpt(opts), 6);
    button(2)->setChecked(false);

    // With nothing checked, true asks for the first element's Index, here 4, and false for the
    // given fallback value. The second call still finds no selection, so the first one only
    // reported an Index and checked no button.
    EXPECT_EQ(clsUtilityTool::GetSelOpt(opts, true, 0, false), 4);
    EXPECT_EQ(clsUtilityTool::GetSelOpt(opts, false, -1, false), -1);
    const ZxError e = errorOf([&] { clsUtilityTool::GetSelOpt(opts); });
    EXPECT_EQ(codeOf(e), 6001);
    EXPECT_EQ(e.source(), u"ZxTools"_s);
    EXPECT_EQ(e.description(), u"No Selection Found"_s);

    // An element that is no option: the error of the object, and IdxIfErr as the result.
    QObject notAnOption;
    notAnOption.setProperty("Index", 1);
    // With raising turned off the failure becomes the fallback value -3, even though the first
    // element was asked for. An empty group is no failure in this sense: it gives 0 and ignores
    // the -3.
    EXPECT_EQ(clsUtilityTool::GetSelOpt({&notAnOption}, true, -3, false), -3);
    EXPECT_EQ(errorOf([&] { clsUtilityTool::GetSelOpt({&notAnOption}); }).number(), 438);
    EXPECT_EQ(clsUtilityTool::GetSelOpt({}, true, -3, false), 0);
}

// A menu group mnuOpt_0 .. mnuOpt_2.
class MenuGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The actions are children of the menu, which is where ControlArray looks for them. They
        // must be checkable, since only such a QAction can report a checked state.
        for (int i = 0; i < 3; ++i) {
            auto *a = menu.addAction(u"Item %1"_s.arg(i));
            a->setObjectName(u"mnuOpt_%1"_s.arg(i));
            a->setProperty("Index", i);
            a->setCheckable(true);
        }
        items = clsUtilityTool::ControlArray(&menu, u"mnuOpt"_s);
    }
    // Copies the check marks in Index order, so one comparison covers the whole group and also
    // catches a second item left checked.
    QList<bool> checks() const
    {
        QList<bool> out;
        for (QObject *o : items)
            out << static_cast<QAction *>(o)->isChecked();
        return out;
    }
    QMenu menu;
    QObjectList items;
};

TEST_F(MenuGroup, SetMEMenuOptChecksOneAndRestoresOnAMissingIndex)
{
    clsUtilityTool::SetMEMenuOpt(items, 2);
    EXPECT_EQ(checks(), (QList<bool>{false, false, true}));
    EXPECT_EQ(clsUtilityTool::GetMEMenuOpt(items), 2);

    // Item 1 is checked first so that the failing call has a state to preserve. After the error
    // for element 9 the same item must be the checked one again.
    clsUtilityTool::SetMEMenuOpt(items, 1);
    const ZxError e = errorOf([&] { clsUtilityTool::SetMEMenuOpt(items, 9); });
    EXPECT_EQ(codeOf(e), 6000);
    EXPECT_EQ(e.description(), u"Control array element 9 does not exist."_s);
    EXPECT_EQ(checks(), (QList<bool>{false, true, false}));

    for (QObject *o : items)
        static_cast<QAction *>(o)->setChecked(false);
    // Index 7 does not exist and raising is off. With true the first item is checked instead; with
    // false the group stays without a check.
    clsUtilityTool::SetMEMenuOpt(items, 7, true, false);
    EXPECT_EQ(checks(), (QList<bool>{true, false, false}));
    for (QObject *o : items)
        static_cast<QAction *>(o)->setChecked(false);
    clsUtilityTool::SetMEMenuOpt(items, 7, false, false);
    EXPECT_EQ(checks(), (QList<bool>{false, false, false}));
    EXPECT_EQ(clsUtilityTool::GetMEMenuOpt(items, true, 0, false), 0);
    EXPECT_EQ(codeOf(errorOf([&] { clsUtilityTool::GetMEMenuOpt(items); })), 6001);
}

TEST(clsUtilityTool, ComboIndexOnQtListsAndOnListsReachedByName)
{
    QComboBox empty;
    // An empty list has no first entry to fall back on, so the call returns 0 when asked for the
    // first one, -1 as the given value, and raises 6001 by default.
    EXPECT_EQ(clsUtilityTool::GetComboIndex(&empty, true, 0, false), 0);
    EXPECT_EQ(clsUtilityTool::GetComboIndex(&empty, false, -1, false), -1);
    EXPECT_EQ(codeOf(errorOf([&] { clsUtilityTool::GetComboIndex(&empty); })), 6001);

    QComboBox combo;
    combo.addItems({u"a"_s, u"b"_s, u"c"_s});
    clsUtilityTool::SetComboIndex(&combo, 2);
    EXPECT_EQ(clsUtilityTool::GetComboIndex(&combo), 2);
    // With three entries index 3 is one past the end. Falling back to the first entry applies only
    // when nothing is selected, so entry 2 stays.
    clsUtilityTool::SetComboIndex(&combo, 3, true, false);     // a selection is kept
    EXPECT_EQ(combo.currentIndex(), 2);

    // A compact list offers ListIndex and ListCount by name.
    QObject small;
    small.setProperty("ListIndex", -1);
    small.setProperty("ListCount", 3);
    // Valid entries are 0 to 2. The error comes after the fallback has already moved ListIndex
    // from -1 to 0, so a caller that catches it finds the list changed.
    EXPECT_EQ(errorOf([&] { clsUtilityTool::SetComboIndex(&small, 3); }).number(), 9);
    EXPECT_EQ(small.property("ListIndex").toInt(), 0);         // the first entry was chosen first
    small.setProperty("ListIndex", -1);
    clsUtilityTool::SetComboIndex(&small, -1, false, false);
    EXPECT_EQ(small.property("ListIndex").toInt(), -1);
    clsUtilityTool::SetComboIndex(&small, 1);
    EXPECT_EQ(clsUtilityTool::GetComboIndex(&small), 1);

    QObject none;
    // Turning raising off covers a bad index only; an object without the list properties raises
    // all the same.
    EXPECT_EQ(errorOf([&] { clsUtilityTool::SetComboIndex(&none, 0, true, false); }).number(), 438);
}

struct ProperCaseCase { const char *label; QString in; QString expected; };
void PrintTo(const ProperCaseCase &c, std::ostream *os) { *os << c.label; }
class ProperCase : public ::testing::TestWithParam<ProperCaseCase> {};

TEST_P(ProperCase, UpperCasesTheFirstCharacterInPlace)
{
    // ProperCase changes its argument and also returns the text, so s has to be a modifiable copy
    // and both results are compared.
    QString s = GetParam().in;
    EXPECT_EQ(clsUtilityTool::ProperCase(s), GetParam().expected);
    EXPECT_EQ(s, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProperCase, ::testing::Values(
    ProperCaseCase{"Word", u"inches"_s, u"Inches"_s},
    ProperCaseCase{"WithDot", u"cm."_s, u"Cm."_s},
    ProperCaseCase{"RestUnchanged", u"aBC"_s, u"ABC"_s},
    ProperCaseCase{"Empty", QString(), QString()},
    ProperCaseCase{"Accented", u"élan"_s, u"Élan"_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(clsUtilityTool, HitTestCountsTheEdges)
{
    // The arguments are left, top, width, height and then the point, so the right edge is 10 + 30
    // = 40 and the bottom 20 + 40 = 60.
    EXPECT_TRUE(clsUtilityTool::HitTest(10, 20, 30, 40, 40, 60));
    EXPECT_TRUE(clsUtilityTool::HitTest(10, 20, 30, 40, 10, 20));
    EXPECT_FALSE(clsUtilityTool::HitTest(10, 20, 30, 40, 40.01f, 30));
    EXPECT_FALSE(clsUtilityTool::HitTest(10, 20, 30, 40, 20, 19.99f));
}

TEST(clsUtilityTool, RectanglesScaleThroughTheContainer)
{
    QWidget form;
    // Twips to points rounds halves to even: 70 twips are 3.5 points, 90 are 4.5.
    EXPECT_EQ(clsUtilityTool::ScaleRect({30, 50, 70, 90}, vbTwips, vbPoints, &form), (RECT{2, 2, 4, 4}));
    EXPECT_EQ(clsUtilityTool::ScaleRect({150, 300, 450, 600}, vbTwips, vbPixels, &form), (RECT{10, 20, 30, 40}));
    // Inches and twips have a fixed ratio of 1440, so this conversion works with a null container.
    EXPECT_EQ(clsUtilityTool::ScaleRect({1, 1, 2, 2}, vbInches, vbTwips, nullptr), (RECT{1440, 1440, 2880, 2880}));
    EXPECT_EQ(errorOf([&] { clsUtilityTool::ScaleRect({}, 8, vbTwips, &form); }).number(), 5);

    ScalingContainer own;
    // The container's own methods are used: left 1 and right 3 are doubled to 2 and 6, top 2 and
    // bottom 4 tripled to 6 and 12.
    EXPECT_EQ(clsUtilityTool::ScaleRect({1, 2, 3, 4}, vbTwips, vbPixels, &own), (RECT{2, 6, 6, 12}));
    QObject plain;
    EXPECT_EQ(errorOf([&] { clsUtilityTool::ScaleRect({}, vbTwips, vbPixels, &plain); }).number(), 438);

    auto *child = new QWidget(&form);
    child->setGeometry(2, 4, 10, 20);
    // A widget's geometry is in pixels while oRight and oBottom answer in twips: (2 + 10) * 15 =
    // 180 and (4 + 20) * 15 = 360. Scaled back to pixels these are the edges 12 and 24.
    EXPECT_EQ(clsUtilityTool::oRight(child), 180.f);
    EXPECT_EQ(clsUtilityTool::oBottom(child), 360.f);
    EXPECT_EQ(clsUtilityTool::GetScaledRect(child, vbTwips, vbPixels, &form), (RECT{2, 4, 12, 24}));
    QObject byName;
    byName.setProperty("Left", 1.5f);
    byName.setProperty("Top", 2);
    byName.setProperty("Width", 1.25f);
    byName.setProperty("Height", 3);
    // Property values are added as they are, with no pixel conversion: 1.5 + 1.25 = 2.75. Rounding
    // comes only with the RECT, where 1.5 becomes 2 and 2.75 becomes 3.
    EXPECT_EQ(clsUtilityTool::oRight(&byName), 2.75f);
    EXPECT_EQ(clsUtilityTool::GetScaledRect(&byName, vbTwips, vbTwips, &form), (RECT{2, 2, 3, 5}));
}

TEST(clsUtilityTool, SelectTextSelectsTheWholeTextOfTextBoxesOnly)
{
    QLineEdit line(u"C:/photos"_s);
    // The cursor starts in the middle so that a selection running only from the cursor to the end
    // would fail.
    line.setCursorPosition(3);
    clsUtilityTool::SelectText(&line);
    EXPECT_EQ(line.selectionStart(), 0);
    EXPECT_EQ(line.selectedText(), u"C:/photos"_s);

    QPlainTextEdit box(u"two\nlines"_s);
    clsUtilityTool::SelectText(&box);
    // QTextCursor returns line breaks as paragraph separators, not "\n", so the length is
    // compared: 3 + 1 + 5 = 9.
    EXPECT_EQ(box.textCursor().selectedText().size(), 9);

    QPushButton button(u"OK"_s);
    clsUtilityTool::SelectText(&button);         // left alone, no error
    clsUtilityTool::SelectText(nullptr);
}

} // namespace

#include "tst_clsUtilityTool.moc"
