/*
 * Checks the open dialog from outside, by clicking and typing in its window, and at the end the
 * preview viewer alone. An Opening makes a folder of sample files and a configured FileDialog; its
 * run() registers a lambda with whenModal and blocks in ShowOpen until the window is closed, after
 * which Cancel(), ReturnFolder() and the other results are read. Running one Opening twice shows
 * what survives from one show to the next. Two parameterised suites cover typed names and preview
 * warnings. Messages a step raises need their answers queued in MessageBoxAnswers beforehand.
 */
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageWriter>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "filedialogs/FileCtls.h"
#include "filedialogs/FileDialog.h"
#include "filedialogs/FileDialogEnums.h"
#include "filedialogs/PreviewViewer.h"
#include "filedialogs/frmOpenDialog.h"
#include "platform/HelpService.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;
using namespace DialogDriver;

namespace {

// The types count from 1, so Jpeg is 1 and All Files, the fourth, is 4, the value of allFilesIndex
// below. Index 0 is the entry ahead of them that covers the supported types together. A type added
// before All Files means raising allFilesIndex too.
const QString pictureFilter = u"Jpeg (*.jpg;*.jpeg;*.jif;*.jiff)|.JPG.JPEG.JIFF|Bitmap (*.bmp;*.dib;*.rle)|.BMP.DIB.RLE|"
                              "Portable Network Graphics (*.png)|.PNG|All Files (*.*)|*.*"_s;
// Names .GIF as a type, which pictureFilter does not. The warning cases use both filters to tell a
// format missing from the list from one switched off by a flag.
const QString withGif = u"Jpeg (*.jpg)|.JPG|GIF (*.gif)|.GIF|All Files (*.*)|*.*"_s;

// The smallest GIF: one white pixel.
const QByteArray oneWhitePixelGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
                                  ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                  43);

// Members are destroyed in reverse order, so the dialog goes before the folder tree it was
// showing; tree has to stay declared first.
struct Opening
{
    TempTree tree;
    QString pics;
    FileDialog fd;
    explicit Opening(const QString &filter = pictureFilter, qint32 flags = DoNotDisplayGifs_ofd | UseClientHelpFile)
    {
        // The path ends in a slash, so tests append names such as "sub/" to it directly.
        pics = tree.folder(u"pics"_s);
        // The samples cover the cases the tests need: a picture larger than the preview area, one
        // smaller, an unsupported text file, a damaged picture, a GIF, a name without extension
        // and a subfolder.
        tree.picture(u"pics/a_beach.jpg"_s, TestImages::photoLike(1200, 800), "jpg");
        tree.picture(u"pics/b_small.png"_s, TestImages::corners(40, 30), "png");
        tree.file(u"pics/c_notes.txt"_s, "plain text");
        tree.file(u"pics/d_broken.jpg"_s, "this is no picture at all");
        tree.file(u"pics/e_anim.gif"_s, oneWhitePixelGif);
        tree.file(u"pics/noext"_s, "x");
        tree.folder(u"pics/sub"_s);
        fd.setCaption(u"Open Batch"_s);
        fd.setFilter(filter);
        fd.setFileDialogFlags(flags);
        // Far above the seven items made here, so the limit plays no part unless a test lowers it.
        fd.setMaxMultiSelect(32767);
        fd.setHelpFile(u"/nowhere/Pelmora.chm"_s);
        fd.setHelpContextId(3600);
        fd.setInitialFolder(pics);
    }
    // Can be called again on the same object; the results then belong to the latest show. The
    // action has to see to it that the window closes, or ShowOpen does not return.
    void run(const std::function<void(QWidget *)> &action)
    {
        whenModal(action);
        fd.ShowOpen();
    }
};

QWidget *list(QWidget *dlg) { return child<QWidget>(dlg, "FolderView1"); }
using UserInput::click;
// Does nothing once Open was accepted. If the dialog stayed open, by design or because an
// expectation failed, it ends the show so that the test does not hang.
void cancelIfOpen(QWidget *dlg)
{
    if (dlg->isVisible())
        click(dlg, "cmdCancel");
}
QString text(QWidget *dlg, const char *label) { return child<QLabel>(dlg, label)->text(); }

} // namespace

TEST(OpenDialog, SelectedFileIsReturnedWithItsFolderAndExtension)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), u"Open Batch"_s);
        clickItem(list(dlg), u"a_beach.jpg"_s);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFileName")->text(), u"a_beach.jpg"_s);
        // The closing space is part of the label's text.
        EXPECT_EQ(text(dlg, "lblSelectionCnt"), u"1 Item(s) Selected "_s);
        click(dlg, "cmdOpen");
        cancelIfOpen(dlg);
    });
    EXPECT_FALSE(o.fd.Cancel());
    EXPECT_EQ(o.fd.ReturnFileName(), u"a_beach.jpg"_s);
    // The extension comes without its dot.
    EXPECT_EQ(o.fd.ReturnFileExt(), u"jpg"_s);
    EXPECT_EQ(o.fd.ReturnFolder(), o.pics);
    EXPECT_FALSE(o.fd.Mirror());
    EXPECT_EQ(o.fd.RotationAngle(), 0);
}

TEST(OpenDialog, SelectionLimitRefusesLargerChoices)
{
    // %1 is filled with the limit of the row being tested.
    const QString tooMany = u"Too many items selected. The maximum is %1.\r\n\r\nPlease select fewer items."_s;
    struct Row { qint32 max; int selected; bool accepted; };
    // A limit of 0 refuses even one file, so it does not mean "no limit". Otherwise as many files
    // as the limit are still accepted: 1 of 1 and 2 of 2 pass, 2 of 1 is refused.
    for (const Row r : {Row{0, 1, false}, Row{1, 1, true}, Row{1, 2, false}, Row{2, 2, true}}) {
        Opening o;
        o.fd.setMaxMultiSelect(r.max);
        MessageBoxAnswers answers;
        // Only the refused rows raise a message, so only they get an answer.
        if (!r.accepted)
            answers.queue(MsgBox::vbOK);
        o.run([&](QWidget *dlg) {
            clickItem(list(dlg), u"a_beach.jpg"_s);
            if (r.selected == 2)
                clickItem(list(dlg), u"b_small.png"_s, Qt::ControlModifier);
            click(dlg, "cmdOpen");
            EXPECT_EQ(dlg->isVisible(), !r.accepted);
            cancelIfOpen(dlg);
        });
        // A refused row leaves the window open, and cancelIfOpen then ends it, which is why
        // Cancel() is true for exactly these rows.
        EXPECT_EQ(o.fd.Cancel(), !r.accepted) << r.max << " " << r.selected;
        if (!r.accepted) {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt, tooMany.arg(r.max));
            EXPECT_EQ(answers.last().title, u"Open Batch"_s);
        }
    }
}

// With the type list's first entry only supported files are listed; "All Files" lists every file.
constexpr qint16 allFilesIndex = 4;

TEST(OpenDialog, SeveralSelectedItemsGiveTheSupportedNamesInListOrder)
{
    Opening o;
    o.fd.setFilterIndex(allFilesIndex);
    o.run([&](QWidget *dlg) {
        // Typed before anything is selected: with several items selected the selection counts and
        // this name must not appear in the results.
        typeInto(child<QLineEdit>(dlg, "txtFileName"), u"other.jpg"_s);
        clickItem(list(dlg), u"sub"_s);
        clickItem(list(dlg), u"b_small.png"_s, Qt::ControlModifier);
        clickItem(list(dlg), u"c_notes.txt"_s, Qt::ControlModifier);
        // Selected last but returned first, because the results follow the list and not the
        // clicks. The folder and the text file, also selected, are left out.
        clickItem(list(dlg), u"a_beach.jpg"_s, Qt::ControlModifier);
        click(dlg, "cmdOpen");
        cancelIfOpen(dlg);
    });
    EXPECT_FALSE(o.fd.Cancel());
    EXPECT_EQ(o.fd.ReturnFileNames(), (QStringList{u"a_beach.jpg"_s, u"b_small.png"_s}));
    // Several names are joined with a '|' in front of each, including the first; a single file
    // comes back as its bare name.
    EXPECT_EQ(o.fd.ReturnFileName(), u"|a_beach.jpg|b_small.png"_s);
    // Several files have no common extension to report, so it stays empty.
    EXPECT_EQ(o.fd.ReturnFileExt(), QString());
    EXPECT_EQ(o.fd.ReturnFolder(), o.pics);
}

TEST(OpenDialog, CheckBoxModeReturnsTheTickedSupportedFiles)
{
    Opening o;
    o.fd.setFilterIndex(allFilesIndex);
    MessageBoxAnswers answers({MsgBox::vbOK});
    o.run([&](QWidget *dlg) {
        click(dlg, "tglCheckBoxes");
        EXPECT_EQ(child<FolderView>(dlg, "FolderView1")->SelectionStyle(), CheckBoxesZx);
        // Highlights the row without ticking it; in this mode only ticks count.
        clickItem(list(dlg), u"a_beach.jpg"_s);
        click(dlg, "cmdOpen");   // nothing ticked: silence
        EXPECT_TRUE(dlg->isVisible());
        // Checked here so that the one queued answer is known to be still there for the message
        // about unsupported files.
        EXPECT_EQ(answers.count(), 0);
        tickItem(list(dlg), u"c_notes.txt"_s);
        EXPECT_EQ(text(dlg, "lblSelectionCnt"), u"1 Item(s) Checked "_s);
        click(dlg, "cmdOpen");   // only unsupported ticked
        EXPECT_TRUE(dlg->isVisible());
        // The text file stays ticked. Together with supported files it is dropped without a
        // message, so the count below stays at 1.
        tickItem(list(dlg), u"b_small.png"_s);
        tickItem(list(dlg), u"a_beach.jpg"_s);
        click(dlg, "cmdOpen");
        cancelIfOpen(dlg);
    });
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, u"None of the items selected have supported formats."_s);
    EXPECT_FALSE(o.fd.Cancel());
    EXPECT_EQ(o.fd.ReturnFileNames(), (QStringList{u"a_beach.jpg"_s, u"b_small.png"_s}));
}

// One typed name and what Open has to make of it; the label also becomes the test's name.
struct OpenUiCase
{
    const char *label;
    qint16 filterIndex;
    QString typed;
    QString expectedFile;     // empty: the dialog stays
    QString expectedPrompt;   // %1: the folder shown; empty: no message
};
// GoogleTest finds this by the type of its argument and prints the label instead of the raw bytes
// of the struct.
inline void PrintTo(const OpenUiCase &c, std::ostream *os) { *os << c.label; }

class OpenDialogName : public ::testing::TestWithParam<OpenUiCase> {};

TEST_P(OpenDialogName, IsCheckedBeforeItIsAccepted)
{
    const OpenUiCase &c = GetParam();
    Opening o;
    o.fd.setFilterIndex(c.filterIndex);
    MessageBoxAnswers answers;
    // An answer is queued only where a message is expected; the comparison of all prompts at the
    // end catches a message too many or too few.
    if (!c.expectedPrompt.isEmpty())
        answers.queue(MsgBox::vbOK);
    o.run([&](QWidget *dlg) {
        auto *txt = child<QLineEdit>(dlg, "txtFileName");
        QTest::mouseClick(txt, Qt::LeftButton);
        typeInto(txt, c.typed);
        // The Open button is enabled only while the list reports a selection.
        clickItem(list(dlg), u"a_beach.jpg"_s);
        // Selecting the file put its own name into the box, so the case's text is typed once more.
        // The click into the box comes after the selection and makes the typed name the one that
        // counts.
        QTest::mouseClick(txt, Qt::LeftButton);
        typeInto(txt, c.typed);
        click(dlg, "cmdOpen");
        EXPECT_EQ(dlg->isVisible(), c.expectedFile.isEmpty());
        cancelIfOpen(dlg);
    });
    // Also holds for the cases that stay open: after the cancel the returned name is empty, like
    // expectedFile.
    EXPECT_EQ(o.fd.ReturnFileName(), c.expectedFile);
    EXPECT_EQ(answers.prompts(), c.expectedPrompt.isEmpty() ? QStringList() : QStringList{c.expectedPrompt.arg(o.pics)});
}

// A closing slash marks the text as a folder, so "nosuch/" gives "Path not found" where "gone.jpg"
// gives "File not found". An existing folder is entered and blanks are ignored, both without a
// message. GoogleTest needs the labels to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OpenDialogName, ::testing::Values(
    OpenUiCase{"TypedNameWinsAfterAClickIntoTheBox", 0, u"b_small.png"_s, u"b_small.png"_s, {}},
    OpenUiCase{"TypeOfTheListButNotTheSelectedOne", 1, u"b_small.png"_s, u"b_small.png"_s, {}},
    OpenUiCase{"MissingFileIsNotFound", 0, u"gone.jpg"_s, {}, u"'%1gone.jpg'\r\n\r\nFile not found."_s},
    OpenUiCase{"FileWithoutExtensionIsUnsupported", 0, u"noext"_s, {}, u"noext\r\n\r\nUnsupported image format."_s},
    OpenUiCase{"UnsupportedExtension", 0, u"c_notes.txt"_s, {}, u"c_notes.txt\r\n\r\nUnsupported image format."_s},
    OpenUiCase{"MissingFolderIsPathNotFound", 0, u"nosuch/"_s, {}, u"'nosuch/'\r\n\r\nPath not found."_s},
    OpenUiCase{"TypedFolderIsOpened", 0, u"sub"_s, {}, {}},
    OpenUiCase{"SpacesOnlyDoNothing", 0, u"   "_s, {}, {}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(OpenDialog, TypedFolderIsShownAndSelectedFolderIsEntered)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        auto *fv = child<FolderView>(dlg, "FolderView1");
        clickItem(list(dlg), u"sub"_s);
        // With a folder selected, Open enters it and leaves the dialog up.
        click(dlg, "cmdOpen");
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(fv->CurrFolder(), o.pics + u"sub/"_s);
        auto *txt = child<QLineEdit>(dlg, "txtFileName");
        QTest::mouseClick(txt, Qt::LeftButton);
        // A typed folder must not be accepted as a result either, so the show still ends through
        // Cancel.
        typeInto(txt, u"../"_s);
        QTest::keyClick(txt, Qt::Key_Return);
        cancelIfOpen(dlg);
    });
    EXPECT_TRUE(o.fd.Cancel());
}

// The list leaves out names it can't show; the dialog says how many, and only while there are any.
TEST(OpenDialog, SaysHowManyNamesOfTheFolderCannotBeShown)
{
    Opening o;
    // The parent folder gets two names that can't be shown, this one and the one with the odd byte
    // below; "sub" gets one, "one|more", and "clean" none. This leads the label from the plural
    // through the singular to hidden.
    o.tree.file(u"pics/line\nbreak.jpg"_s);
    // '|' is also the character that separates names in ReturnFileName().
    o.tree.folder(u"pics/sub/one|more"_s);
    o.tree.folder(u"pics/sub/clean"_s);
    // The name is put together as bytes because 0xFF does not occur in valid UTF-8 text.
    QFile raw(QFile::decodeName(QFile::encodeName(o.pics) + "bad\xff.jpg"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.close();
    o.run([&](QWidget *dlg) {
        auto *fv = child<FolderView>(dlg, "FolderView1");
        auto *label = child<QLabel>(dlg, "lblNamesLeftOut");
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), u"2 names in this folder cannot be shown"_s);
        clickItem(list(dlg), u"sub"_s);
        click(dlg, "cmdOpen");
        // Fatal, since the label says nothing useful unless the dialog has really moved into the
        // folder.
        ASSERT_EQ(fv->CurrFolder(), o.pics + u"sub/"_s);
        EXPECT_EQ(label->text(), u"1 name in this folder cannot be shown"_s);
        clickItem(list(dlg), u"clean"_s);
        click(dlg, "cmdOpen");
        ASSERT_EQ(fv->CurrFolder(), o.pics + u"sub/clean/"_s);
        EXPECT_FALSE(label->isVisible()) << "a folder without such names says nothing";
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, NothingSelectedDisablesOpen)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        // Typing a valid name does not enable Open by itself, and Return then has no effect; a
        // selection in the list is needed as well.
        EXPECT_FALSE(child<QPushButton>(dlg, "cmdOpen")->isEnabled());
        auto *txt = child<QLineEdit>(dlg, "txtFileName");
        typeInto(txt, u"a_beach.jpg"_s);
        QTest::keyClick(txt, Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible());
        cancelIfOpen(dlg);
    });
    EXPECT_TRUE(o.fd.Cancel());
}

TEST(OpenDialog, CancelAfterASuccessEmptiesTheResults)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), u"a_beach.jpg"_s);
        click(dlg, "cmdOpen");
    });
    // Makes sure the first show left results behind, or finding them empty below would prove
    // nothing.
    ASSERT_EQ(o.fd.ReturnFileName(), u"a_beach.jpg"_s);
    o.run([&](QWidget *dlg) { dlg->close(); });
    EXPECT_TRUE(o.fd.Cancel());
    EXPECT_EQ(o.fd.ReturnFileName(), QString());
    EXPECT_EQ(o.fd.ReturnFolder(), QString());
    EXPECT_EQ(o.fd.ReturnFileExt(), QString());
}

TEST(OpenDialog, PreviewShowsThePictureAndItsProperties)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        auto *viewer = child<PreviewViewer>(dlg, "ImagingCtl1");
        // Taken before a picture is shown, because the viewer shrinks to the size of a small
        // picture and would no longer give the full area.
        const QRect area = viewer->geometry();
        clickItem(list(dlg), u"a_beach.jpg"_s);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->geometry(), area);                    // larger than the area: fitted into it
        EXPECT_EQ(viewer->sizingMode(), PreviewViewer::Fit);
        EXPECT_LT(viewer->picture().width(), 1200);              // decoded reduced
        EXPECT_EQ(text(dlg, "lblImageFormat"), u"JPEG"_s);
        EXPECT_EQ(text(dlg, "lblImageSize"), u"1,200w x 800h Pixels"_s);
        // 16777216 is 2 to the power of 24, the colours of 24 bits per pixel.
        EXPECT_EQ(text(dlg, "lblColorDepth"), u"16777216 Colors"_s);
        EXPECT_TRUE(text(dlg, "lblFileSize").endsWith(u" Bytes"_s));
        EXPECT_TRUE(child<QLabel>(dlg, "lblImageFormatCaption")->isVisible());
        EXPECT_FALSE(child<QLabel>(dlg, "lblIResXCaption")->isVisible());
        clickItem(list(dlg), u"b_small.png"_s);
        EXPECT_EQ(viewer->sizingMode(), PreviewViewer::ActualSize);   // smaller: actual size, centred
        EXPECT_EQ(viewer->size(), QSize(40, 30));
        // Whole pixels can't always be centred exactly, so one pixel of difference is allowed.
        EXPECT_NEAR(viewer->geometry().center().x(), area.center().x(), 1);
        EXPECT_NEAR(viewer->geometry().center().y(), area.center().y(), 1);
        EXPECT_EQ(text(dlg, "lblImageFormat"), u"PNG-Portable Net Graphics"_s);
        cancelIfOpen(dlg);
    });
}

// One file to preview under a given filter and set of flags, with the warning it should give.
struct WarningCase
{
    const char *label;
    QString filter;
    qint16 filterIndex;
    qint32 flags;
    QString file;
    QString expectedWarning;   // empty: the picture is shown
};
inline void PrintTo(const WarningCase &c, std::ostream *os) { *os << c.label; }

class PreviewWarning : public ::testing::TestWithParam<WarningCase> {};

TEST_P(PreviewWarning, TellsWhyNoPictureIsShown)
{
    const WarningCase &c = GetParam();
    Opening o(c.filter, c.flags);
    // Index 4 lists every file; without it the text file and, under pictureFilter, the GIF would
    // not be there to click.
    o.fd.setFilterIndex(c.filterIndex);
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), c.file);
        auto *warning = child<QLabel>(dlg, "lblWarningMsg_0");
        auto *viewer = child<PreviewViewer>(dlg, "ImagingCtl1");
        // Warning and picture exclude each other: exactly one of the two is visible after the
        // click.
        EXPECT_EQ(warning->isVisible(), !c.expectedWarning.isEmpty());
        EXPECT_EQ(viewer->isVisible(), c.expectedWarning.isEmpty());
        if (!c.expectedWarning.isEmpty()) {
            EXPECT_EQ(warning->text(), c.expectedWarning);
            EXPECT_FALSE(child<QLabel>(dlg, "lblImageFormat")->isVisible());
            EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        }
        cancelIfOpen(dlg);
    });
}

// In the flags 4 keeps GIFs from being shown and 8 is the help flag, so 12 has both. A GIF without
// a type in the filter is "Unknown", with a type but the flag 4 it is "Unsupported", and with 8
// alone it is shown.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewWarning, ::testing::Values(
    WarningCase{"ExtensionOutsideTheList", pictureFilter, allFilesIndex, 12, u"c_notes.txt"_s, u"Unknown Format."_s},
    WarningCase{"GifWithoutAGifType", pictureFilter, allFilesIndex, 12, u"e_anim.gif"_s, u"Unknown Format."_s},
    WarningCase{"GifWithTheNoGifFlag", withGif, 0, 12, u"e_anim.gif"_s, u"Unsupported Format."_s},
    WarningCase{"GifShownWithoutTheFlag", withGif, 0, 8, u"e_anim.gif"_s, QString()},
    WarningCase{"DamagedPicture", pictureFilter, 0, 12, u"d_broken.jpg"_s, u"Error In Image."_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(OpenDialog, PreviewComparesNamesExactly)
{
    // The two names differ only in case, so the test needs a file system that keeps them apart.
    // The sizes tell which file was loaded: if names were compared without case, the second click
    // would count as already shown and leave 64 x 48.
    Opening o;
    o.tree.picture(u"pics/IMG.JPG"_s, TestImages::gradient(64, 48), "jpg");
    o.tree.picture(u"pics/img.jpg"_s, TestImages::gradient(32, 24), "jpg");
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), u"IMG.JPG"_s);
        EXPECT_EQ(text(dlg, "lblImageSize"), u"64w x 48h Pixels"_s);
        clickItem(list(dlg), u"img.jpg"_s);
        EXPECT_EQ(text(dlg, "lblImageSize"), u"32w x 24h Pixels"_s);
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, WarningIsRetriedWhenTheSameFileIsSelectedAgain)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), u"d_broken.jpg"_s);
        EXPECT_EQ(text(dlg, "lblWarningMsg_0"), u"Error In Image."_s);
        // Repaired meanwhile: the warning emptied the previewed name, so the same item loads again.
        o.tree.picture(u"pics/d_broken.jpg"_s, TestImages::gradient(20, 10), "jpg");
        // Clicks the item that is already selected; without the emptied name this would pass for a
        // picture already shown.
        clickItem(list(dlg), u"d_broken.jpg"_s);
        EXPECT_TRUE(child<PreviewViewer>(dlg, "ImagingCtl1")->isVisible());
        EXPECT_EQ(text(dlg, "lblImageSize"), u"20w x 10h Pixels"_s);
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, CutOffPictureShowsTheWarningInsteadOfAPicture)
{
    // A file that ends early still starts like a sound picture; only its pixels are missing.
    Opening o;
    for (const char *format : {"bmp", "jpg"}) {
        const QString name = u"g_cut."_s + QLatin1String(format);
        // Cutting the file to half its length leaves its start intact, so the format is still
        // recognised and the fault shows only while the pixels are read.
        QFile f(o.tree.picture(u"pics/"_s + name, TestImages::photoLike(200, 150), format));
        ASSERT_TRUE(f.resize(f.size() / 2)) << format;
    }
    o.run([&](QWidget *dlg) {
        auto *viewer = child<PreviewViewer>(dlg, "ImagingCtl1");
        for (const QString &name : {u"g_cut.bmp"_s, u"g_cut.jpg"_s}) {
            SCOPED_TRACE(name.toStdString());
            // Shows a sound picture first, so that a picture left standing after the failed load
            // would be noticed.
            clickItem(list(dlg), u"b_small.png"_s);
            ASSERT_TRUE(viewer->isVisible());
            clickItem(list(dlg), name);
            EXPECT_EQ(text(dlg, "lblWarningMsg_0"), u"Error In Image."_s);
            EXPECT_TRUE(child<QLabel>(dlg, "lblWarningMsg_0")->isVisible());
            EXPECT_FALSE(viewer->isVisible());
            // The viewer has to be emptied and not just hidden.
            EXPECT_FALSE(viewer->hasPicture());
            EXPECT_FALSE(child<QLabel>(dlg, "lblImageFormat")->isVisible());
        }
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, CompressedPictureIsNamedByItsCompression)
{
    Opening o(u"Pictures (*.tif;*.bmp)|.TIF.BMP|All Files (*.*)|*.*"_s);
    QImageWriter writer(o.pics + u"h_lzw.tif"_s, "tiff");
    writer.setCompression(1);   // LZW
    ASSERT_TRUE(writer.write(TestImages::corners(40, 30)));
    // 2 x 1 pixels, 8-bit run-length compressed: one run of two pixels, end of line, end of picture.
    o.tree.file(u"pics/h_rle.bmp"_s,
                QByteArray("BM\x44\0\0\0\0\0\0\0\x3E\0\0\0"
                           "\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x08\0\x01\0\0\0\x06\0\0\0"
                           "\0\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0"
                           "\0\0\0\0\xFF\xFF\xFF\0"
                           "\x02\x01\0\0\0\x01", 68));
    // The expected names come from the compression inside the file; from the extension alone
    // neither LZW nor run-length encoding could be told.
    const struct { QString file, name, size; } cases[] = {
        {u"h_lzw.tif"_s, u"TIF-LZW Compressed"_s, u"40w x 30h Pixels"_s},
        {u"h_rle.bmp"_s, u"RLE-Run Length Encoded"_s, u"2w x 1h Pixels"_s},
    };
    o.run([&](QWidget *dlg) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.file.toStdString());
            clickItem(list(dlg), c.file);
            EXPECT_TRUE(child<PreviewViewer>(dlg, "ImagingCtl1")->isVisible());
            EXPECT_EQ(text(dlg, "lblImageFormat"), c.name);
            EXPECT_EQ(text(dlg, "lblImageSize"), c.size);
        }
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, DoubleClickOnThePictureOpensTheFullSizeWindow)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), u"b_small.png"_s);
        // Set by the inner action. If no window opened, its checks would not run at all, and only
        // this flag would show it.
        bool shown = false;
        // Registered first, because the double click returns only when the full size window has
        // closed. The second double click, on the image, is what closes it.
        whenModal([&](QWidget *full) {
            shown = true;
            EXPECT_EQ(full->objectName(), u"frmPreview"_s);
            EXPECT_EQ(full->windowTitle(), u"b_small.png"_s);
            auto *image = child<QLabel>(full, "Image1");
            EXPECT_EQ(image->size(), QSize(40, 30));
            EXPECT_EQ(full->size(), QSize(40, 30));
            QTest::mouseDClick(image, Qt::LeftButton);
            EXPECT_FALSE(full->isVisible());
        });
        QTest::mouseDClick(child<QWidget>(dlg, "ImagingCtl1"), Qt::LeftButton);
        EXPECT_TRUE(shown);
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, OrientationResultsFollowTheMenu)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), u"b_small.png"_s);
        auto *viewer = child<PreviewViewer>(dlg, "ImagingCtl1");
        // Kept from before the turns, as the viewer's own picture changes with each menu action.
        const QImage before = viewer->picture();
        // Five quarter turns make 450 degrees, which leaves one turn of 90. Qt's rotate(-90) turns
        // anticlockwise, so the 90 in RotationAngle() counts in that direction.
        for (int i = 0; i < 5; ++i)
            child<QAction>(dlg, "mnuOrientation_2")->trigger();
        child<QAction>(dlg, "mnuOrientation_0")->trigger();
        // One turn, then mirrored: the picture is flipped upside down after the turn.
        const QImage expected = before.transformed(QTransform().rotate(-90)).mirrored(false, true);
        // Flipping upside down after a quarter turn gives the same picture as mirroring left to
        // right before it, so Mirror() and the angle together describe what is on screen.
        EXPECT_EQ(viewer->picture(), expected);
        click(dlg, "cmdOpen");
    });
    EXPECT_TRUE(o.fd.Mirror());
    EXPECT_EQ(o.fd.RotationAngle(), 90);
}

TEST(OpenDialog, WindowKeptLoadedWithFlagOneShowsWhereTheUserLeftIt)
{
    // With flag 1 the second show goes on in "sub"; with 0 it starts again in the initial folder.
    for (const qint32 flags : {0, 1}) {
        Opening o(pictureFilter, flags);
        o.run([&](QWidget *dlg) {
            clickItem(list(dlg), u"sub"_s);
            click(dlg, "cmdOpen");
            cancelIfOpen(dlg);
        });
        QString second;
        o.run([&](QWidget *dlg) {
            second = child<FolderView>(dlg, "FolderView1")->CurrFolder();
            cancelIfOpen(dlg);
        });
        EXPECT_EQ(second, flags ? o.pics + u"sub/"_s : o.pics) << flags;
    }
}

TEST(OpenDialog, WindowLoadedAgainStartsAsDesigned)
{
    // Without flag 1 the window is unloaded after a show: the next show starts from its design.
    Opening o(pictureFilter, 0);
    // Changes the view, the selection style and the typed name, so that each has something to fall
    // back from in the second show.
    o.run([&](QWidget *dlg) {
        click(dlg, "tglView_1");
        click(dlg, "tglCheckBoxes");
        typeInto(child<QLineEdit>(dlg, "txtFileName"), u"typed.jpg"_s);
        cancelIfOpen(dlg);
    });
    o.run([&](QWidget *dlg) {
        auto *fv = child<FolderView>(dlg, "FolderView1");
        EXPECT_EQ(fv->SelectionStyle(), MultiSelectZx);
        // 2 is the view tglView_0 selects, 3 the one tglView_1 selects.
        EXPECT_EQ(fv->View(), 2);
        EXPECT_FALSE(child<ToggleButton2>(dlg, "tglCheckBoxes")->Value());
        EXPECT_TRUE(child<ToggleButton2>(dlg, "tglView_0")->Value());
        EXPECT_FALSE(child<ToggleButton2>(dlg, "tglView_1")->Value());
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFileName")->text(), QString());
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, HelpAndWhatsThisReachTheHelpService)
{
    HelpService::setHandler([](const HelpService::Request &) { return true; });
    for (const qint32 flags : {4, 12}) {
        // The service keeps its last request beyond the life of a dialog, so each round starts by
        // clearing it.
        HelpService::clearLastRequest();
        Opening o(pictureFilter, flags);
        o.run([&](QWidget *dlg) {
            QTest::keyClick(child<QLineEdit>(dlg, "txtFileName"), Qt::Key_F1);
            cancelIfOpen(dlg);
        });
        const auto req = HelpService::lastRequest();
        // Only 12 contains the help flag 8; with 4, F1 must make no request.
        EXPECT_EQ(req.has_value(), flags == 12);
        if (req) {
            EXPECT_EQ(req->helpFile, u"/nowhere/Pelmora.chm"_s);
            EXPECT_EQ(req->contextId, 3600);
        }
    }
    Opening o;
    o.run([&](QWidget *dlg) {
        // The button starts a mode in which the next click asks for help on a control, so the
        // click into the name box asks about the box.
        click(dlg, "cmdWhatsThisHelp");
        QTest::mouseClick(child<QWidget>(dlg, "txtFileName"), Qt::LeftButton);
        cancelIfOpen(dlg);
    });
    // The request of the round with 12 was not cleared, but its context 3600 differs from 10102,
    // so it can't pass for this one.
    const auto req = HelpService::lastRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->helpFile, u"/nowhere/Pelmora.chm::/filedialogwhatsthishelp.txt"_s);
    EXPECT_EQ(req->contextId, 10102);
}

TEST(OpenDialog, FolderItemClearsThePreviewAndKeepsTheTypedName)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), u"a_beach.jpg"_s);
        auto *viewer = child<PreviewViewer>(dlg, "ImagingCtl1");
        EXPECT_TRUE(viewer->isVisible());
        clickItem(list(dlg), u"sub"_s);
        EXPECT_FALSE(viewer->isVisible());
        EXPECT_FALSE(child<QLabel>(dlg, "lblImageFormat")->isVisible());
        // Selecting a folder empties the preview but leaves the name box as the last selected file
        // filled it.
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFileName")->text(), u"a_beach.jpg"_s);
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, VanishedFileClearsThePreviewEvenWhenAlreadyShown)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), u"b_small.png"_s);
        auto *viewer = child<PreviewViewer>(dlg, "ImagingCtl1");
        ASSERT_TRUE(viewer->isVisible());
        // Removed while it is shown. The second click is on the name already previewed, so it must
        // not be skipped as unchanged.
        QFile::remove(o.pics + u"b_small.png"_s);
        MessageBoxAnswers answers;
        answers.answerDefaultsSilently(true);   // the list may say that the item vanished
        clickItem(list(dlg), u"b_small.png"_s);
        EXPECT_FALSE(viewer->isVisible());
        EXPECT_EQ(static_cast<frmOpenDialog *>(dlg)->PreviewFile(), QString());
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, FullSizeWindowOfAPictureLargerThanTheScreenOpensMaximised)
{
    Opening o;
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // 50 pixels wider than the screen but only 40 high: one side that does not fit is enough.
    o.tree.picture(u"pics/f_huge.png"_s, TestImages::flat(screen.width() + 50, 40, Qt::darkGreen), "png");
    o.run([&](QWidget *dlg) {
        clickItem(list(dlg), u"f_huge.png"_s);
        bool maximised = false;
        whenModal([&](QWidget *full) {
            // Read while the window is up and checked after it has closed; the variable stays
            // false if no window appeared.
            maximised = full->windowState() & Qt::WindowMaximized;
            QTest::mouseDClick(child<QLabel>(full, "Image1"), Qt::LeftButton, {}, QPoint(5, 5));
        });
        // The double click lands near the corner of the frame and not on the viewer, so the frame
        // has to react too.
        QTest::mouseDClick(child<QWidget>(dlg, "Frames_1"), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_TRUE(maximised);
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, ListsTypesLookInAndButtonsKeepInStep)
{
    Opening o;
    o.tree.picture(u"pics/sub/x.jpg"_s, TestImages::gradient(8, 8), "jpg");
    o.run([&](QWidget *dlg) {
        auto *fv = child<FolderView>(dlg, "FolderView1");
        auto *pv = child<PathView>(dlg, "PathView1");
        EXPECT_EQ(pv->CurrPath(), o.pics);
        // A picked type lists its files: "All Files" shows the text file too.
        auto *types = child<QComboBox>(child<QWidget>(dlg, "FilterView1"), "cmbFilterNames");
        ASSERT_NE(types, nullptr);
        types->setFocus();
        // End goes to the last type, which is All Files.
        QTest::keyClick(types, Qt::Key_End);
        EXPECT_EQ(fv->Filter(), u"*.*"_s);
        clickItem(list(dlg), u"c_notes.txt"_s);
        // Entering a folder moves the look-in list; Up goes back.
        doubleClickItem(list(dlg), u"sub"_s);
        EXPECT_EQ(fv->CurrFolder(), o.pics + u"sub/"_s);
        EXPECT_EQ(pv->CurrPath(), o.pics + u"sub/"_s);
        click(dlg, "pbnUpOneLevel");
        EXPECT_EQ(fv->CurrFolder(), o.pics);
        EXPECT_EQ(pv->CurrPath(), o.pics);
        // The detail view button switches the list to report view.
        click(dlg, "tglView_1");
        EXPECT_EQ(fv->View(), 3);
        click(dlg, "tglView_0");
        EXPECT_EQ(fv->View(), 2);
        cancelIfOpen(dlg);
    });
}

TEST(OpenDialog, TheKeyboardLeavesTheLookInList)
{
    Opening o;
    o.run([&](QWidget *dlg) {
        walkTabOrderThroughLookIn(dlg);
        // Esc reaches the window, which by its own rule does nothing with it.
        EXPECT_TRUE(keyFromLookInReachesWindow(dlg, Qt::Key_Escape));
        EXPECT_TRUE(dlg->isVisible());
        // Open is enabled only with a selection, so Return would do nothing without this click.
        clickItem(list(dlg), u"a_beach.jpg"_s);
        EXPECT_TRUE(keyFromLookInReachesWindow(dlg, Qt::Key_Return));
        cancelIfOpen(dlg);
    });
    // Enter pressed the default button, Open.
    EXPECT_FALSE(o.fd.Cancel());
    EXPECT_EQ(o.fd.ReturnFileName(), u"a_beach.jpg"_s);
}

TEST(OpenDialog, KeptWindowMayDieWithTheCallersWindow)
{
    // Allocated by hand because the test itself deletes it while the FileDialog is still alive.
    auto *caller = new QWidget;
    caller->show();
    // The dialog takes the active window as its parent, which the check of parentWidget()
    // confirms.
    QApplication::setActiveWindow(caller);
    {
        Opening o;
        o.run([&](QWidget *dlg) { cancelIfOpen(dlg); });
        ASSERT_NE(o.fd.openWindow(), nullptr);
        EXPECT_EQ(o.fd.openWindow()->parentWidget(), caller);
        // A QWidget deletes its children, so the FileDialog has to notice the loss and give null
        // from openWindow().
        delete caller;   // takes the kept window with it
        EXPECT_EQ(o.fd.openWindow(), nullptr);
    }   // the FileDialog goes last and must not delete it again
}

TEST(OpenDialog, TypedRelativePathIsTakenFromTheFolderShown)
{
    Opening o;
    o.tree.picture(u"pics/sub/inner.jpg"_s, TestImages::corners(20, 20), "jpg");
    // The process's current folder lies elsewhere and holds a sub/inner.jpg of its own.
    o.tree.folder(u"sub"_s);
    // Both files exist, so a path taken from the wrong folder would raise no message; only the
    // returned folder tells them apart.
    o.tree.picture(u"sub/inner.jpg"_s, TestImages::corners(20, 20), "jpg");
    MessageBoxAnswers answers;
    o.run([&](QWidget *dlg) {
        // Set once the window is up, so that nothing done while opening it can change the current
        // folder afterwards.
        ASSERT_TRUE(QDir::setCurrent(o.tree.root()));
        clickItem(list(dlg), u"a_beach.jpg"_s);
        auto *txt = child<QLineEdit>(dlg, "txtFileName");
        QTest::mouseClick(txt, Qt::LeftButton);
        typeInto(txt, u"sub/inner.jpg"_s);
        click(dlg, "cmdOpen");
        cancelIfOpen(dlg);
    });
    EXPECT_EQ(answers.prompts(), QStringList());
    EXPECT_FALSE(o.fd.Cancel());
    EXPECT_EQ(o.fd.ReturnFolder(), o.pics + u"sub/"_s);
    EXPECT_EQ(o.fd.ReturnFileName(), u"inner.jpg"_s);
}

namespace {

void writeTo(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A fatal check returns from the function, which GoogleTest allows only in functions returning
    // void. The file is closed when f is destroyed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(PreviewViewer, APictureOverThePreviewBudgetIsRefusedAndTurnedOnesStandUpright)
{
    QTemporaryDir dir;
    // A GIF of under 50 bytes whose 16000 x 16000 canvas would take a gigabyte.
    QByteArray gif("GIF89a\x80\x3e\x80\x3e\x80\0\0\0\0\0\xff\xff\xff\x2c\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0\x3b", 35);
    // 16000 x 16000 pixels at 4 bytes each are 1,024,000,000 bytes.
    writeTo(dir.filePath(u"huge.gif"_s), gif);
    // A JPEG stored on its side (orientation 6) behind 400 KB of metadata.
    QImage stored(400, 640, QImage::Format_RGB32);
    stored.fill(Qt::darkGreen);
    const QByteArray jpeg = TestImages::encoded(stored, "jpeg");
    ASSERT_FALSE(jpeg.isEmpty());
    const QByteArray exif("\xff\xe1\x00\x22" "Exif\0\0" "MM\0\x2a\0\0\0\x08" "\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0" "\0\0\0\0", 36);
    // A segment's length field counts its own two bytes, so the highest length, 65535, leaves
    // 65533 for data. Seven segments with their markers make 7 x 65537 = 458,759 bytes.
    QByteArray metadata;
    for (int i = 0; i < 7; ++i)
        metadata += QByteArray("\xff\xed\xff\xff", 4) + QByteArray(65533, 'm');
    // The first two bytes are the start marker, which has to stay in front. The orientation comes
    // after all the other metadata, so reading only the beginning of the file would miss it.
    writeTo(dir.filePath(u"turned.jpg"_s), jpeg.left(2) + metadata + exif + jpeg.mid(2));

    PreviewViewer viewer;
    viewer.setDecodeTarget(QSize(100, 100));
    EXPECT_EQ(viewer.loadFile(dir.filePath(u"huge.gif"_s)), ImxError::TooLarge);
    EXPECT_FALSE(viewer.hasPicture());
    ASSERT_EQ(viewer.loadFile(dir.filePath(u"turned.jpg"_s)), 0);
    // Width and height are those of the full picture standing upright, so the stored 400 x 640
    // comes back as 640 x 400.
    EXPECT_EQ(viewer.pictureWidth(), 640);
    EXPECT_EQ(viewer.pictureHeight(), 400);
    // A quarter of 640 x 400 is 160 x 100, which still covers the 100 x 100 target; an eighth
    // would give 80 x 50, too small for it.
    EXPECT_EQ(viewer.picture().size(), QSize(160, 100));   // decoded at a quarter, upright
}
