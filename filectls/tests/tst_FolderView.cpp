// filectls/tests/tst_FolderView.cpp
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "FileTree.h"
#include "filectls/FileCtlsApp.h"
#include "filectls/FolderView.h"
#include "platform/PropertyBag.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

// Fixture with a FolderView over a small real folder. Each signal is written to log as one line of
// text in the order it is raised, so a test can compare both the arguments and the sequence. The
// tree holds two folders and three files, shown as " alpha", " zeta", a.jpg, b.jpg and c.txt.
class FolderViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.folder(u"alpha"_s);
        t.folder(u"zeta"_s);
        // The sizes sit just off whole kilobytes: 1,536 bytes count as 1KB and 1,023 bytes as 0KB,
        // so rounding shows up in the results.
        t.file(u"a.jpg"_s, 1536);
        t.file(u"b.jpg"_s, 1536);
        t.file(u"c.txt"_s, 1023);
        // The window owns the control as its child and deletes it, so the fixture does not.
        fv = new FolderView(&host);
        fv->setObjectName(u"FolderView1"_s);
        fv->InitProperties();
        // View 3 is the report view, which the tests of column texts and header clicks rely on.
        fv->setView(3);
        fv->setGeometry(0, 0, 500, 300);
        host.resize(500, 300);
        // The first flag tells whether the folder is the root of the file system, the second
        // whether the change failed.
        QObject::connect(fv, &FolderView::FolderChange, [this](bool &root, bool &err) {
            log << u"FolderChange(%1,%2)"_s.arg(root).arg(err);
        });
        // The third value is 1 when the selection differs from the one reported before and 0 when
        // the same item is reported again, as after a refresh. The fourth is 1 when the entry no
        // longer exists on disk.
        QObject::connect(fv, &FolderView::ItemSelected, [this](QString &folder, QString &file, bool changed, bool dirErr) {
            log << u"ItemSelected(%1|%2|%3|%4)"_s.arg(rel(folder), file).arg(changed).arg(dirErr);
        });
        QObject::connect(fv, &FolderView::Click, [this](bool &hit) { log << u"Click(%1)"_s.arg(hit); });
        QObject::connect(fv, &FolderView::DblClick, [this](bool &isFile, bool &hit) {
            log << u"DblClick(%1,%2)"_s.arg(isFile).arg(hit);
        });
        // The size is -1 while the adding up of sizes is switched off. The last value is the
        // selection style: 0 single, 1 multi, 2 check boxes.
        QObject::connect(fv, &FolderView::SelectionCount, [this](qint16 n, qint32 &size, ESelectionStyleQyr &style) {
            log << u"SelectionCount(%1,%2,%3)"_s.arg(n).arg(size).arg(int(style));
        });
        QObject::connect(fv, &FolderView::ItemOutOfDate, [this] { log << u"ItemOutOfDate"_s; });
    }

    // Paths in the log are shown relative to the tree ("" is its root).
    QString rel(const QString &p) const { return p.startsWith(t.root()) ? p.mid(t.root().size()) : p; }

    // The listing happens when the window is shown, so the start folder must be set first. The log
    // is emptied afterwards, so tests see just what their own steps raise.
    void show(const QString &file = {})
    {
        fv->InitFileAndFolder(t.root(), file);
        host.show();
        log.clear();
    }
    QTreeWidget *list() const { return fv->findChild<QTreeWidget *>(u"lvwDirectoryList"_s); }
    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(0);
        return out;
    }
    // Compares the text shown in the first column, so a folder needs its leading space. Null means
    // the list has no such row.
    QTreeWidgetItem *item(const QString &text) const
    {
        const auto found = list()->findItems(text, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The row must exist and be laid out, so call it after show().
    QPoint at(const QString &text) const { return list()->visualItemRect(item(text)).center(); }
    void click(const QString &text, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(list()->viewport(), b, mods, at(text));
    }
    // The few rows fill the upper part of the list, so a point five pixels above the bottom edge
    // hits no item.
    QPoint emptySpace() const { return QPoint(20, list()->viewport()->height() - 5); }
    // Sends the full run of events a real double click gives, since the control reports the first
    // click as well as the double one.
    void doubleClick(const QString &text)
    {
        QWidget *vp = list()->viewport();
        const QPoint p = at(text);
        QTest::mousePress(vp, Qt::LeftButton, {}, p);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    }
    QStringList selected() const
    {
        QStringList out;
        for (QTreeWidgetItem *i : list()->selectedItems())
            out << i->text(0);
        // The tree does not promise an order for its selected items, so they are sorted to be
        // comparable.
        out.sort();
        return out;
    }

    // Declared before the window, so the tree on disk is removed after the control has gone.
    FileTree t;
    QWidget host;
    FolderView *fv = nullptr;
    QStringList log;
    MessageBoxAnswers boxes;
};

// Turns one of the control's own error codes into the number a ZxError carries when it is raised.
qint32 obj(qint32 n) { return modErrors::ObjError(n); }

// Looks for a visible editor because a finished one stays a child of the viewport until its
// deferred deletion runs. Null means no rename is in progress.
QLineEdit *editor(QTreeWidget *list)
{
    for (QLineEdit *e : list->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}


// Fixes the order at the first show: the folder, then the selected file, then the count. A
// listener can therefore rely on CurrFolder when the item is reported.
TEST_F(FolderViewTest, FirstShowListsTheStartFolderAndSelectsTheNamedFile)
{
    fv->InitFileAndFolder(t.root(), u"b.jpg"_s);
    host.show();
    EXPECT_EQ(log, QStringList({u"FolderChange(0,0)"_s, u"ItemSelected(|b.jpg|1|0)"_s, u"SelectionCount(1,-1,0)"_s}));
    EXPECT_EQ(texts(), QStringList({u" alpha"_s, u" zeta"_s, u"a.jpg"_s, u"b.jpg"_s, u"c.txt"_s}));
    EXPECT_EQ(fv->CurrFolder(), t.root());
    // The control moves the current directory of the process along with its folder, so relative
    // names resolve there.
    EXPECT_EQ(QDir::currentPath() + u'/', t.root());
    EXPECT_EQ(item(u"a.jpg"_s)->text(1), u"1KB"_s);
    EXPECT_EQ(item(u" zeta"_s)->text(2), u"Folder"_s);
}

// Each show goes back to the folder and file given to InitFileAndFolder, even if another folder
// was opened in between. A dialog that is hidden and shown again thus starts where it was told to.
TEST_F(FolderViewTest, ASecondShowListsTheStartFolderAgain)
{
    show(u"b.jpg"_s);
    fv->setCurrFolder(t.root() + u"zeta"_s);
    host.hide();
    host.show();
    EXPECT_EQ(fv->CurrFolder(), t.root());
    EXPECT_EQ(fv->SelectedFile(), u"b.jpg"_s);
}

// For a plain click the item comes first, then the click, then the count. Choosing a folder fills
// SelectedFolder and empties SelectedFile.
TEST_F(FolderViewTest, ClicksReportTheItemTheClickAndTheCount)
{
    show();
    click(u"a.jpg"_s);
    EXPECT_EQ(log, QStringList({u"ItemSelected(|a.jpg|1|0)"_s, u"Click(1)"_s, u"SelectionCount(1,-1,0)"_s}));
    log.clear();
    click(u" zeta"_s);
    EXPECT_EQ(log.first(), u"ItemSelected(zeta||1|0)"_s);
    EXPECT_EQ(fv->SelectedFolder(), t.root() + u"zeta"_s);
    EXPECT_EQ(fv->SelectedFile(), QString());
    log.clear();
    // Empty space: no item is reported, the selection goes and the names stay.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, emptySpace());
    // A click beside the items raises Click with 0 and a count of 0 but no ItemSelected, so a
    // listener that tracks the names must not take them for a current selection.
    EXPECT_EQ(log, QStringList({u"Click(0)"_s, u"SelectionCount(0,-1,0)"_s}));
    EXPECT_EQ(fv->SelectedFolder(), t.root() + u"zeta"_s);
}

// The order is turned round here compared with a plain click: Click comes before ItemSelected. The
// range runs from a.jpg, the anchor of the first click, to c.txt, hence the count of 3.
TEST_F(FolderViewTest, AShiftClickIsReportedByTheClickAfterTheRangeIsSelected)
{
    // Set before show(), whose clearing of the log also drops whatever the change of style raised.
    fv->setSelectionStyle(MultiSelectZx);
    show();
    click(u"a.jpg"_s);
    log.clear();
    click(u"c.txt"_s, Qt::ShiftModifier);
    EXPECT_EQ(log, QStringList({u"Click(1)"_s, u"ItemSelected(|c.txt|1|0)"_s, u"SelectionCount(3,-1,1)"_s}));
}

TEST_F(FolderViewTest, DoubleClickEntersAFolderAndReportsFiles)
{
    t.file(u"zeta/inner.jpg"_s);
    show();
    doubleClick(u" zeta"_s);
    EXPECT_EQ(fv->CurrFolder(), t.root() + u"zeta/"_s);
    EXPECT_EQ(texts(), QStringList({u"inner.jpg"_s}));
    EXPECT_TRUE(log.contains(u"FolderChange(0,0)"_s));
    // The double click is reported after the folder has been entered, with 0 for "not a file". The
    // count before it is already that of the new folder, where nothing is selected.
    EXPECT_EQ(log.last(), u"DblClick(0,1)"_s);
    EXPECT_EQ(log[log.size() - 2], u"SelectionCount(0,-1,0)"_s);
    log.clear();
    doubleClick(u"inner.jpg"_s);
    EXPECT_EQ(log.last(), u"DblClick(1,1)"_s);
}

// The list is not watched, so a deletion is noticed when the row is clicked. The item is still
// reported, with its error flag set; then come Click, ItemOutOfDate and a count of 0, and the user
// gets a single message.
TEST_F(FolderViewTest, AFileDeletedBehindTheListIsReportedOnceAndBlocksTheDoubleClick)
{
    show();
    QFile::remove(t.path(u"a.jpg"_s));
    boxes.queue(MsgBox::vbOK);
    click(u"a.jpg"_s);
    EXPECT_EQ(log, QStringList({u"ItemSelected(|a.jpg|1|1)"_s, u"Click(1)"_s, u"ItemOutOfDate"_s,
                                u"SelectionCount(0,-1,0)"_s}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"File Select"_s);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"'"_s + t.path(u"a.jpg"_s) + u"' is not accessible."_s));
    log.clear();
    boxes.queue(MsgBox::vbOK);
    doubleClick(u"a.jpg"_s);
    // A listener opens the file on DblClick, so the signal must not be raised for a file that is
    // gone.
    EXPECT_FALSE(log.filter(u"DblClick"_s).size());
}

// The filter is turned to upper case before it is compared, so .jpg followed by .JPG is no change
// and the folder is not read again.
TEST_F(FolderViewTest, FilterRelistsOnlyWhenItChanges)
{
    show();
    fv->setFilter(u".jpg"_s);
    EXPECT_EQ(fv->Filter(), u".JPG"_s);
    EXPECT_EQ(texts(), QStringList({u" alpha"_s, u" zeta"_s, u"a.jpg"_s, u"b.jpg"_s}));
    EXPECT_EQ(log.last(), u"SelectionCount(0,-1,0)"_s);
    log.clear();
    fv->setFilter(u".JPG"_s);
    EXPECT_TRUE(log.isEmpty());
}

// One direction is shared by all columns. The list starts ascending by name, so the first click
// gives descending by name. The click on the size column flips it back to ascending: folders
// first, then c.txt with 0KB, then the two files of equal size in the order of their names.
TEST_F(FolderViewTest, HeaderClicksFlipTheOrderWhicheverColumnIsClicked)
{
    show();
    QHeaderView *h = list()->header();
    auto clickHeader = [&](int section) {
        // Aims at the middle of the section, since its edges are the grips for resizing a column.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
    };
    clickHeader(0);
    EXPECT_EQ(texts(), QStringList({u"c.txt"_s, u"b.jpg"_s, u"a.jpg"_s, u" zeta"_s, u" alpha"_s}));
    clickHeader(1);
    EXPECT_EQ(texts(), QStringList({u" alpha"_s, u" zeta"_s, u"c.txt"_s, u"a.jpg"_s, u"b.jpg"_s}));
}

// The list puts a bar before each name. Of the three selected items just a.jpg is named: c.txt is
// shown by the filter but is not among the supported formats, and zeta is a folder. When nothing
// is left to name, an error is raised instead of an empty string.
TEST_F(FolderViewTest, FileNameListNamesTheChosenSupportedFiles)
{
    show();
    fv->setSupportedFmts(u".JPG.JPEG.JIFF"_s);
    click(u"a.jpg"_s);
    try {
        fv->FileNameList();
        ADD_FAILURE() << "single selection gives no list";
    } catch (const ZxError &e) {
        // Single selection ends in the same error even though a.jpg has a supported type; callers
        // read SelectedFile in that style.
        EXPECT_EQ(e.number(), obj(enuobeFilesSelectedAreNotSupported));
        EXPECT_EQ(e.description(), u"None of the items selected have supported types"_s);
    }
    fv->setSelectionStyle(MultiSelectZx);
    click(u"a.jpg"_s);
    click(u"c.txt"_s, Qt::ControlModifier);
    click(u" zeta"_s, Qt::ControlModifier);
    EXPECT_EQ(fv->FileNameList(), u"|a.jpg"_s);
    fv->AllClear();
    click(u" zeta"_s);
    EXPECT_THROW(fv->FileNameList(), ZxError);
}

TEST_F(FolderViewTest, CheckBoxesReportTheCheckedFilesAndRefuseFolders)
{
    fv->setCannotCheckFolders(true);
    show();
    fv->setSelectionStyle(CheckBoxesZx);
    fv->setSupportedFmts(u".JPG"_s);
    ASSERT_EQ(item(u"b.jpg"_s)->checkState(0), Qt::Unchecked);
    list()->setFocus();
    click(u"b.jpg"_s);
    log.clear();
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_EQ(item(u"b.jpg"_s)->checkState(0), Qt::Checked);
    // The changed flag is 0, because the space key checks a row that was already selected and
    // reported by the click.
    EXPECT_EQ(log.first(), u"ItemSelected(|b.jpg|0|0)"_s);
    EXPECT_EQ(fv->FileNameList(), u"|b.jpg"_s);
    EXPECT_FALSE(fv->NoneChecked());

    click(u" alpha"_s);
    log.clear();
    QTest::keyClick(list(), Qt::Key_Space);
    // With CannotCheckFolders set, the mark on a folder is taken back, but the row stays selected
    // and is still reported.
    EXPECT_EQ(item(u" alpha"_s)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(item(u" alpha"_s)->isSelected());
    EXPECT_EQ(log.first(), u"ItemSelected(alpha||0|0)"_s);
    EXPECT_EQ(fv->GetSelectionCnt(), 1);
}

// A click on the mark does two things at once, checking the row and selecting it. The item must be
// reported a single time all the same.
TEST_F(FolderViewTest, AClickOnTheCheckMarkChecksAndReportsOnce)
{
    show();
    fv->setSelectionStyle(CheckBoxesZx);
    log.clear();
    const QRect r = list()->visualItemRect(item(u"c.txt"_s));
    // Ten pixels in from the left edge of the row lies on the check mark, not on the text.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    EXPECT_EQ(item(u"c.txt"_s)->checkState(0), Qt::Checked);
    EXPECT_EQ(log.filter(u"ItemSelected"_s), QStringList({u"ItemSelected(|c.txt|1|0)"_s}));
    EXPECT_EQ(log.last(), u"SelectionCount(1,-1,2)"_s);
}

// Each size is cut to whole kilobytes before adding: 1,536 / 1024 is 1, and twice that gives 2,
// where the sum of the bytes would give 3. c.txt with its 1,023 bytes adds 0, so three files still
// come to 2.
TEST_F(FolderViewTest, SizesAreDividedBeforeTheyAreAdded)
{
    fv->setSelectionStyle(MultiSelectZx);
    fv->setCalcSelFileSize(true);
    show();
    click(u"a.jpg"_s);
    click(u"b.jpg"_s, Qt::ControlModifier);
    EXPECT_EQ(log.last(), u"SelectionCount(2,2,1)"_s);
    click(u"c.txt"_s, Qt::ControlModifier);
    qint32 size = 0;
    EXPECT_EQ(fv->GetSelectionCnt(&size), 3);
    EXPECT_EQ(size, 2);
    fv->setCalcSelFileSize(false);
    EXPECT_EQ(fv->GetSelectionCnt(&size), 3);
    // Switched off, the size is set to -1 and not left at its old value, so a caller can tell "not
    // counted" from 0KB.
    EXPECT_EQ(size, -1);
}

TEST_F(FolderViewTest, AllSelectAndAllClear)
{
    fv->AllClear(false, true);
    // Nothing is selected before the first show, and clearing nothing raises no signal.
    EXPECT_TRUE(log.isEmpty());
    fv->setSelectionStyle(MultiSelectZx);
    fv->setCannotCheckFolders(true);
    show();
    fv->AllSelect();
    // The folders are left out because CannotCheckFolders is set, which holds for selected rows as
    // well as for check marks.
    EXPECT_EQ(selected(), QStringList({u"a.jpg"_s, u"b.jpg"_s, u"c.txt"_s}));
    EXPECT_EQ(log, QStringList({u"SelectionCount(3,-1,1)"_s}));
    log.clear();
    fv->AllClear(false, true);
    EXPECT_TRUE(selected().isEmpty());
    // Clearing reports an item with both names empty, so listeners can empty their text boxes.
    EXPECT_EQ(log, QStringList({u"ItemSelected(||1|0)"_s, u"SelectionCount(0,-1,1)"_s}));
    fv->setSelectionStyle(SingleSelectZx);
    log.clear();
    fv->AllSelect();
    // Single selection has no "all": nothing gets selected, but the count is still raised with 0.
    EXPECT_EQ(log, QStringList({u"SelectionCount(0,-1,0)"_s}));
}

// Paths are brought to one form before they are compared, so a missing slash at the end or a
// detour through ".." does not cause a listing. The third argument forces one, even with an empty
// path.
TEST_F(FolderViewTest, TheSameFolderInAnotherFormIsNoChange)
{
    show();
    fv->setCurrFolder(t.root().chopped(1));
    fv->setCurrFolder(t.root() + u"zeta/.."_s);
    EXPECT_TRUE(log.isEmpty());
    fv->setCurrFolder(QString(), nullptr, true);
    EXPECT_EQ(log.first(), u"FolderChange(0,0)"_s);
}

// One folder that cannot be opened and a piece of the text the user must then see.
struct FailCase
{
    const char *label;
    QString folder;   // relative to the tree, or absolute when it starts with "/"
    // True stands for a name the user typed. A missing folder then goes to the file-error dialog
    // instead of giving the "moved, removed or renamed" text.
    bool userEntered;
    QString promptPart;
};

class FolderViewFailure : public FolderViewTest, public ::testing::WithParamInterface<FailCase> {};

// A failed change must leave no trace: one message, the title handed back to the caller, one
// FolderChange with its error flag, then the error itself. The control's folder and the current
// directory of the process must both be the old ones again.
TEST_P(FolderViewFailure, TellsTheUserRestoresTheFolderAndRaises1028)
{
    const FailCase &c = GetParam();
    show();
    const QString target = c.folder.startsWith(u'/') ? c.folder : t.path(c.folder);
    boxes.queue(MsgBox::vbOK);
    QString title;
    try {
        fv->setCurrFolder(target, &title, false, c.userEntered);
        ADD_FAILURE() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), obj(enuobeCantUpdateCurrFolder));
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(c.promptPart)) << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().title, u"Error Current Folder"_s);
    EXPECT_EQ(title, u"Error Current Folder"_s);
    EXPECT_EQ(log, QStringList({u"FolderChange(0,1)"_s}));
    EXPECT_EQ(fv->CurrFolder(), t.root());
    EXPECT_EQ(QDir::currentPath() + u'/', t.root());
}

// A bar is refused because the control uses it to separate names. The long path has 5,001
// characters, more than the 4,096 Linux allows. The first and last cases use the same missing
// folder and differ just in whether it was typed.
INSTANTIATE_TEST_SUITE_P(Cases, FolderViewFailure, ::testing::Values(
    FailCase{"DeletedFolderGivesTheMovedText", u"gone"_s, false, u"This Folder was moved, removed or renamed"_s},
    FailCase{"BarInThePathIsAnInvalidName", u"a|b"_s, false, u"The above name is invalid."_s},
    FailCase{"TooLongPath", u"/"_s + QString(5000, u'x'), false, u" character limit."_s},
    FailCase{"TypedMissingFolderGoesToTheFileErrorDialog", u"gone"_s, true, u"gone"_s}),
    [](const auto &info) { return std::string(info.param.label); });

// Check marks are part of the rows, so the folder is read again when they come or go, but not
// between single and multi selection. The selected file is kept and reported once more with the
// changed flag at 0.
TEST_F(FolderViewTest, SelectionStyleRelistsOnlyWhenCheckBoxesComeOrGo)
{
    show(u"b.jpg"_s);
    fv->setSelectionStyle(MultiSelectZx);
    EXPECT_TRUE(log.filter(u"FolderChange"_s).isEmpty());
    fv->setSelectionStyle(CheckBoxesZx);
    EXPECT_EQ(log.filter(u"FolderChange"_s).size(), 1);
    EXPECT_TRUE(log.contains(u"ItemSelected(|b.jpg|0|0)"_s));
    EXPECT_EQ(item(u"a.jpg"_s)->checkState(0), Qt::Unchecked);
    log.clear();
    // A value outside the known styles is stored as given. Coming from check boxes it causes no
    // listing; the marks go in the one listing that single selection starts afterwards.
    fv->setSelectionStyle(ESelectionStyleQyr(5));
    EXPECT_EQ(fv->SelectionStyle(), ESelectionStyleQyr(5));
    EXPECT_TRUE(log.filter(u"FolderChange"_s).isEmpty());
    fv->setSelectionStyle(SingleSelectZx);
    EXPECT_EQ(log.filter(u"FolderChange"_s).size(), 1);
    EXPECT_TRUE(item(u"a.jpg"_s)->data(0, Qt::CheckStateRole).isNull());
}

// Program code gets the facts through the signals: the error flag of ItemSelected, then
// ItemOutOfDate and a count of 0. The message box is kept for clicks by the user.
TEST_F(FolderViewTest, ACodeSelectionOfAVanishedEntryShowsNoMessage)
{
    show();
    QFile::remove(t.path(u"b.jpg"_s));
    fv->FindFileInCurrFolder(u"b.jpg"_s);
    EXPECT_EQ(log, QStringList({u"ItemSelected(|b.jpg|1|1)"_s, u"ItemOutOfDate"_s, u"SelectionCount(0,-1,0)"_s}));
    EXPECT_EQ(boxes.count(), 0);
}

// Both operations look at the disk before they act. Rename gives its message without opening an
// editor; Delete asks first and then reports the failure, hence two answers for it and three
// messages in all.
TEST_F(FolderViewTest, OperationsOnAVanishedEntryTellTheUserAndChangeNothing)
{
    show(u"a.jpg"_s);
    QFile::remove(t.path(u"a.jpg"_s));
    boxes.queue(MsgBox::vbOK);
    fv->ReName();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Rename Error"_s);
    EXPECT_TRUE(boxes.last().prompt.contains(u"This File was moved, removed or renamed"_s));
    EXPECT_EQ(editor(list()), nullptr);

    boxes.queue(MsgBox::vbYes);
    boxes.queue(MsgBox::vbOK);
    log.clear();
    fv->Delete();
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.last().title, u"File Delete"_s);
    // The row stays in the list after the failed deletion, and no signal is raised.
    EXPECT_NE(item(u"a.jpg"_s), nullptr);
    EXPECT_TRUE(log.isEmpty());
}

// The folder is removed while it is shown, so creating a new one inside it fails. After the
// cancel, multi selection must still be in force and nothing may have been made on disk.
TEST_F(FolderViewTest, ANewFolderInAFolderThatVanishedGoesToTheFileErrorDialog)
{
    fv->setSelectionStyle(MultiSelectZx);
    show();
    fv->setCurrFolder(t.path(u"zeta"_s));
    QDir(t.path(u"zeta"_s)).removeRecursively();
    boxes.queue(MsgBox::vbCancel);
    fv->CreateNewFolder();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"New Folder Error"_s);
    EXPECT_EQ(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(QFileInfo::exists(t.path(u"zeta/New Folder"_s)));
}

TEST_F(FolderViewTest, UpOneLevelListsTheParentAndStopsAtTheRoot)
{
    show();
    fv->setCurrFolder(t.root() + u"zeta"_s);
    // Starts as true, so the check for false proves that the call wrote it.
    bool root = true;
    EXPECT_EQ(fv->CurrFolderParent(&root), t.root());
    EXPECT_FALSE(root);
    fv->UpOneLevel();
    EXPECT_EQ(fv->CurrFolder(), t.root());
    fv->setCurrFolder(u"/"_s);
    EXPECT_TRUE(fv->IsRootFolder());
    // The root has no parent: the path comes back empty and the flag tells why.
    EXPECT_EQ(fv->CurrFolderParent(&root), QString());
    EXPECT_TRUE(root);
    log.clear();
    fv->UpOneLevel();
    // Going up from the root is no error. FolderChange is raised with its root flag set, which a
    // listener can use to disable its "up" button.
    EXPECT_EQ(log, QStringList({u"FolderChange(1,0)"_s}));
}

// The keyboard raises no Click. The item is reported when the key goes down and the count when it
// comes up, so holding an arrow key does not count at each step.
TEST_F(FolderViewTest, ArrowKeysSelectAndTheKeyReleaseCounts)
{
    show(u"a.jpg"_s);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(log, QStringList({u"ItemSelected(|b.jpg|1|0)"_s, u"SelectionCount(1,-1,0)"_s}));
}

// Answering No leaves the file, the row and the log as they were. After Yes the row goes without a
// new listing of the folder, as no FolderChange is raised, and the empty item tells listeners that
// the old names no longer count.
TEST_F(FolderViewTest, DeleteAsksOnceRemovesTheEntryAndClearsTheSelection)
{
    show(u"c.txt"_s);
    boxes.queue(MsgBox::vbNo);
    fv->Delete();
    EXPECT_TRUE(QFile::exists(t.path(u"c.txt"_s)));
    EXPECT_TRUE(log.isEmpty());
    boxes.queue(MsgBox::vbYes);
    fv->Delete();
    EXPECT_FALSE(QFile::exists(t.path(u"c.txt"_s)));
    EXPECT_EQ(item(u"c.txt"_s), nullptr);
    EXPECT_EQ(log, QStringList({u"ItemSelected(||1|0)"_s, u"SelectionCount(0,-1,0)"_s}));
    EXPECT_EQ(boxes.shown().first().title, u"Confirm file Delete"_s);
}

// A link to a folder looks like a folder in the list, but deleting it must remove the link itself
// and leave the target and its files alone.
TEST_F(FolderViewTest, AFolderThatIsALinkIsDeletedAsALink)
{
    const QString real = t.folder(u"real"_s);
    t.file(u"real/keep.jpg"_s);
    t.link(real, u"alias"_s);
    show();
    click(u" alias"_s);
    boxes.queue(MsgBox::vbYes);
    fv->Delete();
    EXPECT_FALSE(QFileInfo::exists(t.path(u"alias"_s)));
    EXPECT_TRUE(QFile::exists(t.path(u"real/keep.jpg"_s)));
}

// One confirmation covers the whole selection. Folders are removed only when empty, so zeta stays
// with its file while c.txt is gone. The selection that is left is reported, so that listeners do
// not keep names of deleted entries.
TEST_F(FolderViewTest, ADeletionThatStopsKeepsTheRestAndReportsWhatIsLeft)
{
    t.file(u"zeta/full.jpg"_s);
    fv->setSelectionStyle(MultiSelectZx);
    show();
    click(u" zeta"_s);
    click(u"c.txt"_s, Qt::ControlModifier);
    log.clear();
    boxes.queue(MsgBox::vbYes);   // the one confirmation
    boxes.queue(MsgBox::vbOK);    // the folder is not empty
    fv->Delete();
    EXPECT_FALSE(QFile::exists(t.path(u"c.txt"_s)));
    EXPECT_TRUE(QFile::exists(t.path(u"zeta/full.jpg"_s)));
    EXPECT_NE(item(u" zeta"_s), nullptr);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.contains(u"The folder is not empty."_s));
    EXPECT_EQ(log.first(), u"ItemSelected(zeta||1|0)"_s);
}


// Ends an edit and waits for it to be over. The deferred deletion needs its own call, because
// processEvents leaves such events waiting; without it the old editor would still be there for the
// next rename. The pointer must not be used afterwards.
void typeAndEnter(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();   // the edit ends through a queued call
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Spaces around the typed name are cut off before the file is renamed, and the signal carries the
// name as it ended up. For a folder the row gets its leading space back, while SelectedFolder
// gives the path without it.
TEST_F(FolderViewTest, RenameInPlaceTrimsTheNameAndReportsIt)
{
    show(u"a.jpg"_s);
    fv->ReName();
    QLineEdit *e = editor(list());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), u"a.jpg"_s);
    log.clear();
    typeAndEnter(e, u"  new.jpg  "_s);
    EXPECT_TRUE(QFile::exists(t.path(u"new.jpg"_s)));
    EXPECT_NE(item(u"new.jpg"_s), nullptr);
    EXPECT_EQ(fv->SelectedFile(), u"new.jpg"_s);
    EXPECT_EQ(log.first(), u"ItemSelected(|new.jpg|1|0)"_s);

    click(u" alpha"_s);
    fv->ReName();
    typeAndEnter(editor(list()), u"beta"_s);
    EXPECT_NE(item(u" beta"_s), nullptr);
    EXPECT_EQ(fv->SelectedFolder(), t.root() + u"beta"_s);
    EXPECT_TRUE(QFileInfo(t.path(u"beta"_s)).isDir());
}

TEST_F(FolderViewTest, ARefusedRenameKeepsTheOldLabel)
{
    show(u"a.jpg"_s);
    fv->ReName();
    boxes.queue(MsgBox::vbOK);
    // b.jpg exists in the same folder. The rename must be refused and not replace that file, and
    // the row has to show the name still on disk.
    typeAndEnter(editor(list()), u"b.jpg"_s);
    EXPECT_NE(item(u"a.jpg"_s), nullptr);
    EXPECT_TRUE(QFile::exists(t.path(u"a.jpg"_s)));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(u"already exists"_s)) << boxes.last().prompt.toStdString();
}

TEST_F(FolderViewTest, RenameWithNothingSelectedSaysSo)
{
    show();
    boxes.queue(MsgBox::vbOK);
    fv->ReName();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"No item is selected."_s);
    EXPECT_EQ(boxes.last().title, u"Rename Error"_s);
}

// "New Folder" is taken, so the number 2 is added in brackets. The folder is made on disk before
// the editor opens, so giving up the rename leaves a folder with this name.
TEST_F(FolderViewTest, NewFolderTakesTheNextFreeNameAndStartsItsRename)
{
    t.folder(u"New Folder"_s);
    show();
    fv->CreateNewFolder();
    EXPECT_TRUE(QFileInfo(t.path(u"New Folder (2)"_s)).isDir());
    QTreeWidgetItem *it = item(u" New Folder (2)"_s);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->text(1), u" "_s);
    EXPECT_EQ(it->text(4), u" "_s);
    EXPECT_EQ(log.first(), u"ItemSelected(New Folder (2)||1|0)"_s);
    ASSERT_NE(editor(list()), nullptr);
    // The editor shows the bare name; the leading space belongs to the row text and must not get
    // into the name on disk.
    EXPECT_EQ(editor(list())->text(), u"New Folder (2)"_s);
}

// The menu is one object whose entries are shown and hidden as needed, so hidden ones are skipped
// and a separator is written as a dash.
QStringList visibleEntries(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        if (a->isVisible())
            out << (a->isSeparator() ? u"-"_s : a->text());
    return out;
}

// Empty space offers a new folder, one item offers rename and delete, several items offer delete
// without rename. Refresh is there in all three.
TEST_F(FolderViewTest, TheContextMenuOffersWhatFitsTheClick)
{
    fv->setSelectionStyle(MultiSelectZx);
    show();
    auto *menu = fv->findChild<QMenu *>(u"mnuPopup"_s);
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, emptySpace());
    EXPECT_EQ(visibleEntries(menu), QStringList({u"&New"_s, u"-"_s, u"&Refresh"_s}));
    // An open popup would take the next click, so it is closed before each one.
    menu->hide();
    click(u"a.jpg"_s, {}, Qt::RightButton);
    EXPECT_EQ(visibleEntries(menu), QStringList({u"Rename"_s, u"-"_s, u"Delete"_s, u"-"_s, u"&Refresh"_s}));
    menu->hide();
    click(u"b.jpg"_s, Qt::ControlModifier);
    // Held with the right button, Ctrl keeps a.jpg in the selection, so the menu opens for two
    // items.
    click(u"b.jpg"_s, Qt::ControlModifier, Qt::RightButton);
    EXPECT_EQ(visibleEntries(menu), QStringList({u"Delete"_s, u"-"_s, u"&Refresh"_s}));
    menu->hide();
}

// A property is stored only if it differs from its default, so a fresh control writes nothing.
// View is among the names because SetUp changed it, and the mask because 0 is not its default.
// Properties that are not in the bag, such as Filter, get their defaults when read.
TEST_F(FolderViewTest, StoresOnlyWhatDiffersAndReadsItBack)
{
    FolderView fresh;
    fresh.InitProperties();
    PropertyBag empty;
    fresh.WriteProperties(empty);
    EXPECT_EQ(empty.count(), 0);
    fv->setSelectionStyle(CheckBoxesZx);
    fv->setCannotCheckFolders(true);
    fv->setAttrExclusionMask(0);
    fv->setCalcSelFileSize(true);
    PropertyBag bag;
    fv->WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList({u"SelectionStyle"_s, u"CannotCheckFolders"_s, u"View"_s,
                                        u"AttrExclusionMask"_s, u"CalcSelFileSize"_s}));
    FolderView other;
    other.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    EXPECT_EQ(other.SelectionStyle(), CheckBoxesZx);
    EXPECT_TRUE(other.CannotCheckFolders());
    EXPECT_EQ(other.View(), 3);
    EXPECT_EQ(other.AttrExclusionMask(), 0);
    EXPECT_TRUE(other.CalcSelFileSize());
    EXPECT_EQ(other.Filter(), u"*.*"_s);
}

// The list views show names only, and give them the list's width, so a long name is not cut while
// the list is mostly empty; the report view keeps its given column widths.
TEST_F(FolderViewTest, ListViewsGiveTheNamesTheListsWidth)
{
    const QString longName = u"a-long-panorama-of-the-harbour-at-dusk.jpg"_s;
    t.file(longName, 10);
    fv->setGeometry(0, 0, 440, 300);
    show();
    // Read while the report view is in force, to compare with the width after the other views have
    // been used.
    const int reportWidth = list()->columnWidth(0);
    const int textWidth = list()->fontMetrics().horizontalAdvance(longName);
    ASSERT_LT(reportWidth, textWidth) << "the report view's name column is meant to be narrower than the name";
    // These are the three views other than the report view. In each the name column must be as
    // wide as the viewport, and stay so when the control is resized.
    for (qint32 view : {0, 1, 2}) {
        fv->setView(view);
        EXPECT_EQ(list()->columnWidth(0), list()->viewport()->width()) << "view " << view;
        EXPECT_GT(list()->visualItemRect(item(longName)).width(), textWidth + 16) << "view " << view;
    }
    fv->resize(500, 300);
    EXPECT_EQ(list()->columnWidth(0), list()->viewport()->width());
    fv->setView(3);
    EXPECT_EQ(list()->columnWidth(0), reportWidth);
}

// Rows are numbered from 1, so with five rows both 0 and 6 raise an error.
TEST_F(FolderViewTest, SelectedAndCheckedCountFromOne)
{
    show();
    EXPECT_THROW(fv->Selected(0), ZxError);
    fv->setSelected(1, true);
    EXPECT_TRUE(fv->Selected(1));
    EXPECT_THROW(fv->Checked(6), ZxError);
    // Single selection holds for code too; multi-select adds to what is selected.
    fv->setSelected(3, true);
    EXPECT_FALSE(fv->Selected(1));
    EXPECT_EQ(fv->GetSelectionCnt(), 1);
    fv->setSelectionStyle(MultiSelectZx);
    // Row 3 is set once more after the change of style, so the count of 2 does not depend on
    // whether the earlier selection was kept.
    fv->setSelected(3, true);
    fv->setSelected(4, true);
    EXPECT_EQ(fv->GetSelectionCnt(), 2);
    EXPECT_TRUE(fv->MultiItemsSelected());
}

} // namespace

namespace {

// Both calls store their file and number, and the mode decides which pair is in force. While the
// standard help is on, the other number waits in the list's Tag property. Switching back restores
// the first file and sets the list's own number to 0.
TEST(FolderViewHelp, TheModeChoosesTheFileAndTheWhatsThisIds)
{
    FolderView fv;
    fv.InitProperties();
    auto *list = fv.findChild<QTreeWidget *>(u"lvwDirectoryList"_s);
    fv.StdHelp(u"Pelmora.chm"_s, 77);
    fv.WhatsThisHelp(u"Pelmora.chm::/filedialogwhatsthishelp.txt"_s, 12);
    // The help file belongs to the whole library, not to one control, so switching the mode here
    // changes it for the others too.
    EXPECT_EQ(ZxFileCtlsV3::App::HelpFile(), u"Pelmora.chm"_s);
    EXPECT_EQ(list->property("HelpContextID").toInt(), 77);
    EXPECT_EQ(fv.property("HelpContextID").toInt(), 77);
    EXPECT_EQ(list->property("Tag").toString(), u"12"_s);
    fv.setbWhatsThisHelp(true);
    EXPECT_EQ(ZxFileCtlsV3::App::HelpFile(), u"Pelmora.chm::/filedialogwhatsthishelp.txt"_s);
    EXPECT_EQ(fv.property("WhatsThisHelpID").toInt(), 12);
    fv.setbWhatsThisHelp(false);
    EXPECT_EQ(ZxFileCtlsV3::App::HelpFile(), u"Pelmora.chm"_s);
    EXPECT_EQ(list->property("WhatsThisHelpID").toInt(), 0);
}

} // namespace

namespace {

// A change of filter or selection style that cannot list the folder puts the old state back.
TEST_F(FolderViewTest, AFailedRelistingRestoresTheFilterAndTheSelectionStyle)
{
    show();
    fv->setCurrFolder(t.path(u"zeta"_s));
    // With the shown folder gone, any change that needs a new listing must fail.
    QDir(t.path(u"zeta"_s)).removeRecursively();
    log.clear();
    boxes.queue(MsgBox::vbOK);
    try {
        fv->setFilter(u".jpg"_s);
        ADD_FAILURE() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), obj(enuobeCantUpdateCurrFolder));
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Error Changing Filter"_s);
    // The old filter is back although the folder could not be read again, so the property still
    // describes the rows on screen.
    EXPECT_EQ(fv->Filter(), u"*.*"_s);

    boxes.queue(MsgBox::vbOK);
    EXPECT_THROW(fv->setSelectionStyle(CheckBoxesZx), ZxError);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().title, u"CheckBox Error"_s);
    EXPECT_EQ(fv->SelectionStyle(), SingleSelectZx);
    // The tree's own mode must go back together with the property, or clicks would select in a
    // style the control does not report.
    EXPECT_EQ(list()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(fv->NoneChecked());
}

// A refresh reads the same folder anew and raises FolderChange. b.jpg is still selected and is
// reported with the changed flag at 0, so a listener can skip reloading it.
TEST_F(FolderViewTest, TheMenusRefreshReadsTheFolderAgainAndKeepsTheSelection)
{
    show(u"b.jpg"_s);
    t.file(u"new.jpg"_s);
    log.clear();
    auto *refresh = fv->findChild<QAction *>(u"mnuPopupRefresh"_s);
    ASSERT_NE(refresh, nullptr);
    refresh->trigger();
    EXPECT_NE(item(u"new.jpg"_s), nullptr);
    EXPECT_EQ(log, QStringList({u"FolderChange(0,0)"_s, u"ItemSelected(|b.jpg|0|0)"_s, u"SelectionCount(1,-1,0)"_s}));
}

// The right button checks the entry just as the left one does. The menu stays closed, because its
// commands would act on a file that is gone.
TEST_F(FolderViewTest, ARightClickOnAVanishedEntryOpensNoMenu)
{
    show();
    auto *menu = fv->findChild<QMenu *>(u"mnuPopup"_s);
    QFile::remove(t.path(u"a.jpg"_s));
    boxes.queue(MsgBox::vbOK);
    click(u"a.jpg"_s, {}, Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"File Select"_s);
}

// The search goes by row text, so the folder is given with its leading space. A name that is not
// found clears the selected names, so the earlier choice does not remain.
TEST_F(FolderViewTest, FindsAFolderByItsListTextAndNamesTheParent)
{
    t.folder(u"zeta/inner"_s);
    show();
    fv->FindFileInCurrFolder(u" zeta"_s);
    EXPECT_EQ(rel(fv->SelectedFolder()), u"zeta"_s);
    EXPECT_EQ(fv->SelectedFile(), QString());
    fv->FindFileInCurrFolder(u"missing.jpg"_s);
    EXPECT_EQ(fv->SelectedFolder(), QString());
    fv->setCurrFolder(t.path(u"zeta/inner"_s));
    bool root = true;
    EXPECT_EQ(fv->CurrFolderParent(&root), t.path(u"zeta/"_s));
    EXPECT_FALSE(root);
}

// A folder that can be entered but not read: the file-error dialog offers a retry, which lists it
// once it can be read; a cancel puts the previous folder back, in the list's owner and the process.
TEST_F(FolderViewTest, AFolderThatCannotBeReadCanBeRetriedOrGivenUp)
{
    OrdinaryUser::openUpForOthers(t.root());
    const int rc = OrdinaryUser::run([&] {
        const QByteArray locked = QFile::encodeName(t.path(u"locked"_s));
        // Mode 0300 allows entering and writing but not reading. The folder is made inside the
        // run, so the ordinary user owns it and may change its mode later.
        if (::mkdir(locked.constData(), 0300) != 0)
            return 1;
        show();
        boxes.queue(MsgBox::vbRetry);
        // The hook runs while the message is up, so the folder has become readable by the time the
        // retry is carried out.
        boxes.onShow([&](const MsgBoxRequest &) { ::chmod(locked.constData(), 0700); });
        fv->setCurrFolder(t.path(u"locked"_s));
        // The low four bits of the style hold the set of buttons; the rest, such as the icon, is
        // masked off before comparing.
        if (boxes.count() != 1 || (boxes.last().style & 0xF) != MsgBox::vbRetryCancel
            || fv->CurrFolder() != t.path(u"locked/"_s))
            return 2;
        // Leaves the folder before it is locked again, so the second attempt is a real change of
        // folder.
        fv->setCurrFolder(t.root());
        ::chmod(locked.constData(), 0300);
        // Without removing the hook, the next message would unlock the folder again and there
        // would be no failure to cancel.
        boxes.onShow({});
        boxes.queue(MsgBox::vbCancel);
        log.clear();
        try {
            fv->setCurrFolder(t.path(u"locked"_s));
            return 3;
        } catch (const ZxError &e) {
            if (e.number() != obj(enuobeCantUpdateCurrFolder))
                return 4;
        }
        if (boxes.count() != 2 || log.filter(u"FolderChange"_s).last() != u"FolderChange(0,1)"_s)
            return 5;
        if (fv->CurrFolder() != t.root() || QDir::currentPath() + u'/' != t.root())
            return 6;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

// A folder that refuses writing: the new folder and the deletion go to the file-error dialog, and a
// retry after the folder has been opened up repeats the failed step and finishes the operation.
TEST_F(FolderViewTest, OperationsInAFolderThatRefusesWritingCanBeRetried)
{
    OrdinaryUser::openUpForOthers(t.root());
    const int rc = OrdinaryUser::run([&] {
        const QString ro = t.path(u"ro"_s);
        const QByteArray roBytes = QFile::encodeName(ro);
        if (::mkdir(roBytes.constData(), 0755) != 0)
            return 1;
        // The file has to be made while the folder can still be written to.
        t.file(u"ro/x.jpg"_s);
        ::chmod(roBytes.constData(), 0555);
        show();
        fv->setCurrFolder(ro);
        // Opens the folder just for a message with Retry and Cancel. The confirmation of the
        // deletion has other buttons and leaves it locked, so the deletion really fails the first
        // time.
        auto openUp = [&](const MsgBoxRequest &r) {
            if ((r.style & 0xF) == MsgBox::vbRetryCancel)
                ::chmod(roBytes.constData(), 0755);
        };
        boxes.onShow(openUp);
        boxes.queue(MsgBox::vbRetry);
        fv->CreateNewFolder();
        if (boxes.count() != 1 || boxes.last().title != u"New Folder Error"_s)
            return 2;
        if (!QFileInfo(ro + u"/New Folder"_s).isDir() || fv->SelectedFolder() != ro + u"/New Folder"_s)
            return 3;
        // Creating a folder leaves its rename open. Escape closes the editor and keeps the name,
        // so the next step starts from a plain list.
        if (QLineEdit *e = editor(list()))
            QTest::keyClick(e, Qt::Key_Escape);

        ::chmod(roBytes.constData(), 0555);
        fv->FindFileInCurrFolder(u"x.jpg"_s);
        // The first answer is for the confirmation, the second for the failure that follows. With
        // the message from the new folder that makes three.
        boxes.queue(MsgBox::vbYes);
        boxes.queue(MsgBox::vbRetry);
        fv->Delete();
        if (boxes.count() != 3 || boxes.last().title != u"Error Deleting File(s)"_s)
            return 4;
        // After the retry the file must be gone from the disk and from the list, so the operation
        // has run to its end and not stopped after the repeated step.
        if (QFile::exists(ro + u"/x.jpg"_s) || item(u"x.jpg"_s))
            return 5;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
