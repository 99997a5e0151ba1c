// filectls/tests/tst_FileBrowsing.cpp
// The three lists working together the way the file dialogs wire them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "FileTree.h"
#include "filectls/FilterView.h"
#include "filectls/FolderView.h"
#include "filectls/PathView.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// The lists form a ring. A pick in PathView1 sets the folder of FolderView1, whose FolderChange
// writes the resulting folder back into PathView1; FilterView1 passes its pattern to FolderView1
// and takes the old one back if that fails.
class BrowsingWindow : public QWidget
{
public:
    BrowsingWindow()
    {
        PathView1 = new PathView(this);
        FolderView1 = new FolderView(this);
        FilterView1 = new FilterView(this);
        PathView1->setGeometry(5, 5, 390, 24);
        FolderView1->setGeometry(5, 35, 390, 220);
        FilterView1->setGeometry(5, 260, 390, 24);
        PathView1->InitProperties();
        FolderView1->InitProperties();
        FilterView1->InitProperties();
        resize(400, 290);
        // The flag has to be set before the filter, because it takes effect at the next setFilter.
        // It puts the combined row in front, so row 0 holds .JPG.JPEG and "All Files" becomes row
        // 2.
        FilterView1->setFileFilterFlag(UseAutoFilter);
        FilterView1->setFilter(u"Jpeg (*.jpg)|.JPG.JPEG|All Files (*.*)|*.*"_s);
        // Set before the connections and before the first show, so the first listing is already
        // filtered.
        FolderView1->setFilter(FilterView1->Filter());
        // The error can be dropped here: by the time it arrives the folder list has told the user
        // and raised FolderChange, and that handler puts the path list right.
        connect(PathView1, &PathView::PathChange, this, [this](bool &) {
            try {
                FolderView1->setCurrFolder(PathView1->CurrPath());
            } catch (const ZxError &) {
            }
        });
        // Runs after a failed change too. CurrFolder is then the restored folder, which is how the
        // path list leaves the pick that failed.
        connect(FolderView1, &FolderView::FolderChange, this,
                [this](bool &, bool &) { PathView1->setCurrPath(FolderView1->CurrFolder()); });
        connect(FilterView1, &FilterView::Change, this, [this] {
            try {
                FolderView1->setFilter(FilterView1->Filter());
            } catch (const ZxError &) {
                // A failed setFilter leaves the old pattern in the folder list, so its row can be
                // looked up again. Setting the index from code does not raise Change, so this
                // handler is not entered a second time.
                FilterView1->setFilterIndex(FilterView1->IndexOfFilter(FolderView1->Filter()));
            }
        });
    }
    PathView *PathView1;
    FolderView *FolderView1;
    FilterView *FilterView1;
};

// Picks a row the way a user does, with the popup open and a real click, because a change made by
// code would not raise the controls' signals.
void pickRow(QComboBox *c, int row)
{
    c->showPopup();
    QAbstractItemView *v = c->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
}

QStringList texts(QTreeWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        out << l->topLevelItem(i)->text(0);
    return out;
}

class FileBrowsing : public ::testing::Test
{
protected:
    // Builds A with one.jpg, two.txt and the folder B holding deep.jpeg. The start folder must be
    // given before show(), which does the first listing.
    void SetUp() override
    {
        t.folder(u"A/B"_s);
        t.file(u"A/one.jpg"_s);
        t.file(u"A/two.txt"_s);
        t.file(u"A/B/deep.jpeg"_s);
        w.FolderView1->InitFileAndFolder(t.path(u"A"_s));
        w.show();
    }
    QTreeWidget *list() { return w.FolderView1->findChild<QTreeWidget *>(u"lvwDirectoryList"_s); }
    QComboBox *path() { return w.PathView1->findChild<QComboBox *>(u"imgcmbPathList"_s); }
    QComboBox *types() { return w.FilterView1->findChild<QComboBox *>(u"cmbFilterNames"_s); }
    // The item must be in the list, since first() is called on the search result. Folder texts
    // carry a leading space, so B is looked up as " B".
    void doubleClick(const QString &text)
    {
        const QPoint p = list()->visualItemRect(list()->findItems(text, Qt::MatchExactly).first()).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, p);
    }

    // Declared before the window, so the folders on disk outlive the controls that show them.
    FileTree t;
    BrowsingWindow w;
    MessageBoxAnswers boxes;
};

TEST_F(FileBrowsing, TheLookInListFollowsTheFolderListAndLeadsIt)
{
    EXPECT_EQ(w.PathView1->CurrPath(), t.path(u"A/"_s));
    EXPECT_EQ(path()->currentText(), u"A"_s);
    // two.txt is missing because the combined row's pattern .JPG.JPEG is in force from the start.
    EXPECT_EQ(texts(list()), QStringList({u" B"_s, u"one.jpg"_s}));

    doubleClick(u" B"_s);
    EXPECT_EQ(w.FolderView1->CurrFolder(), t.path(u"A/B/"_s));
    EXPECT_EQ(w.PathView1->CurrPath(), t.path(u"A/B/"_s));
    EXPECT_EQ(path()->currentText(), u"B"_s);
    EXPECT_EQ(texts(list()), QStringList({u"deep.jpeg"_s}));

    // The row above the current one in the path list is the parent folder, so this goes from B
    // back to A.
    pickRow(path(), path()->currentIndex() - 1);
    EXPECT_EQ(w.FolderView1->CurrFolder(), t.path(u"A/"_s));
    EXPECT_EQ(path()->currentText(), u"A"_s);
}

TEST_F(FileBrowsing, TheTypeListFiltersTheFolderList)
{
    // Row 2 is "All Files", after the combined row and the Jpeg row; row 0 below brings the
    // combined pattern back.
    pickRow(types(), 2);
    EXPECT_EQ(w.FolderView1->Filter(), u"*.*"_s);
    EXPECT_EQ(texts(list()), QStringList({u" B"_s, u"one.jpg"_s, u"two.txt"_s}));
    pickRow(types(), 0);
    EXPECT_EQ(texts(list()), QStringList({u" B"_s, u"one.jpg"_s}));
}

TEST_F(FileBrowsing, AFailedChangeSetsTheLookInListBackToTheFolderShown)
{
    doubleClick(u" B"_s);
    // Removes A together with B, the folder being shown. The pick of A then fails, and the lists
    // must still agree on A/B/, although that folder is gone as well.
    QDir(t.path(u"A"_s)).removeRecursively();
    // Answers are queued before the action, because the message appears inside the pick and needs
    // its answer at once.
    boxes.queue(MsgBox::vbOK);
    pickRow(path(), path()->currentIndex() - 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(u"was moved, removed or renamed"_s));
    EXPECT_EQ(w.FolderView1->CurrFolder(), t.path(u"A/B/"_s));
    EXPECT_EQ(w.PathView1->CurrPath(), t.path(u"A/B/"_s));
    EXPECT_EQ(path()->currentText(), u"B"_s);
}

} // namespace
