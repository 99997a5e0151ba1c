/*
 * Saves five generated pictures under several sets of output options and checks that the batch's
 * naming neither overwrites an input nor gives out a path twice. The test builds a temporary
 * folder tree, sets up a clsBatch, plants links to two inputs at output paths, then writes real
 * JPEG files to the paths GetOutPath returns and registers them. Afterwards it compares the inputs
 * byte for byte, and sends the batch through a PropertyBag file to check that the restored one
 * holds the same state and names its outputs alike.
 */
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include "app/batch/clsBatch.h"
#include "app/batch/tests/BatchTestTree.h"
#include "platform/PropertyBag.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// One set of options for the run. The label becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct RunCase
{
    const char *label;
    EOutFolderSaveMode saveMode;
    EOutFolderOptConstants folderOpt;
    ETNFolderOptConstants tnFolderOpt;
    EFNameOptConstants nameOpt;
    EFNameIdPosOptConstants position;
    EOverWriteModeConstants fileMode;
};
class RealRun : public ::testing::TestWithParam<RunCase> {};

// GoogleTest finds this by argument lookup, so it must stay in RunCase's namespace; without it a
// failure would show the struct's raw bytes.
void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.label;
}

// beach.JPG and beach.png share a base name, so their JPEG outputs could meet under one name. The
// order matters too: the test addresses dune.jpg as image 3 and sea.jpg as image 4.
const QStringList inputs = {u"beach.JPG"_s, u"beach.png"_s, u"dune.jpg"_s, u"sea.jpg"_s, u"rock.jpg"_s};

// A batch of real pictures saved under one set of options, with two inputs linked into the output
// folder under the names their outputs would take; then its backup goes through a file and back.
TEST_P(RealRun, SavesEveryPictureAndKeepsTheInputs)
{
    const RunCase &c = GetParam();
    BatchTestTree t;
    t.mkdir(u"in"_s);
    t.mkdir(u"web"_s);
    t.mkdir(u"mru"_s);
    QHash<QString, QByteArray> original;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        // The widths run 320, 336, 352, 368 and 384, so that no two inputs are the same picture.
        const QImage picture = TestImages::photoLike(320 + int(i) * 16, 240);
        ASSERT_TRUE(picture.save(t.at(u"in/"_s + inputs[i]), inputs[i].endsWith(u".png"_s) ? "PNG" : "JPG"));
        // The bytes are read back from disk, since the later check compares files and not decoded
        // pictures.
        original.insert(inputs[i], t.read(u"in/"_s + inputs[i]));
    }
    // Where the output-settings window would have settled the folders.
    QString out = c.folderOpt == Specify_ops ? u"web/"_s : c.folderOpt == SameAsInputFolder_ops ? u"in/"_s : u"in/PMX_Output/"_s;
    // Manual saving overrides the folder option, so the ManualSave case expects "mru/" although
    // its option asks for a subfolder.
    if (c.saveMode == ManualSave_ops)
        out = u"mru/"_s;
    // The thumbnail folder is the output folder or lies below it, as in
    // "in/PMX_Output/PMX_ThumbNails/", so creating it creates both.
    const QString tn = c.tnFolderOpt == CreateTNSubFolder_ops ? out + u"PMX_ThumbNails/"_s : out;
    t.mkdir(tn);

    clsBatch batch;
    clsBatchOutputSets &s = batch.BatchOutputSettings();
    s.setOutFolderSaveMode(c.saveMode);
    s.setOutFolderOpt(c.folderOpt);
    s.setOutFolderSpecified(t.at(u"web/"_s));
    s.setTNFolderOpt(c.tnFolderOpt);
    s.setOutFNameOpt(c.nameOpt);
    s.setOutFNameIdPosOpt(c.position);
    s.setOutFNameAutoNumIdPosOpt(c.position);
    s.setTNFNameIdPosOpt(c.position);
    s.setFileOverWriteMode(c.fileMode);
    batch.setInputFolder(t.at(u"in"_s));
    batch.setOutPutFolder(t.at(out));
    batch.setTNOutPutFolder(t.at(tn));
    addImages(batch, inputs);
    batch.ComputeAutoNumFmt();

    // dune's and sea's outputs would land on their own inputs.
    QString name, folder;
    // A hard link shares its data with the input, so writing into it in place would change
    // dune.jpg itself. An existing file is left alone because a link cannot be made over it. The
    // root is cut off the path because hardlink puts it back.
    batch.GetOutPath(imageAt(batch, 3), name, folder);
    if (!QFile::exists(folder + name))
        t.hardlink(u"in/dune.jpg"_s, (folder + name).mid(t.root().size()));
    // The same trap with a symbolic link, where opening the output name for writing would lead to
    // sea.jpg. The saving loop asks for both paths again, now with the links in place.
    batch.GetOutPath(imageAt(batch, 4), name, folder);
    if (!QFile::exists(folder + name))
        t.symlink(t.at(u"in/sea.jpg"_s), (folder + name).mid(t.root().size()));

    // Holds pictures and thumbnails together, so a thumbnail that would land on an earlier image's
    // picture is caught as well.
    QSet<QString> written;
    for (qint16 i = 1; i <= qint16(inputs.size()); ++i) {
        batch.Images().Item(i, true);
        abiImage &img = imageAt(batch, i);
        QString tnName, tnFolder;
        batch.GetOutPath(img, name, folder, &tnName, &tnFolder);
        const QString outPath = folder + name;
        const QString tnPath = tnFolder + tnName;
        EXPECT_FALSE(written.contains(outPath)) << qPrintable(outPath);
        EXPECT_FALSE(written.contains(tnPath)) << qPrintable(tnPath);
        written << outPath << tnPath;
        QImage picture(t.at(u"in/"_s + inputs[i - 1]));
        ASSERT_FALSE(picture.isNull());
        // The output is a real file 200 pixels wide and the thumbnail one 60 pixels wide, so later
        // calls of GetOutPath meet the files of earlier images on disk.
        ASSERT_TRUE(picture.scaledToWidth(200).save(outPath, "JPG", 80)) << qPrintable(outPath);
        ASSERT_TRUE(picture.scaledToWidth(60).save(tnPath, "JPG", 80)) << qPrintable(tnPath);
        // The bare name is stored when the file lies in the batch's output folder, otherwise the
        // full path.
        img.setOutputFName(folder == batch.OutPutFolder() ? name : outPath);
        img.setOrigFileSize(qint32(QFileInfo(t.at(u"in/"_s + inputs[i - 1])).size()));
        img.setNewFileSize(qint32(QFileInfo(outPath).size()));
        QString registered = outPath;
        batch.RegisterImage(i, registered);
    }

    // Catches both an output written over an input and one written through a planted link.
    for (const QString &n : inputs)
        EXPECT_EQ(t.read(u"in/"_s + n), original.value(n)) << qPrintable(n);
    // A missing or unreadable file gives an empty format, so this also proves that each path still
    // holds a picture.
    for (const QString &path : written) {
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << qPrintable(path);
    }
    qint32 saved = 0, total = 0, errored = 0, tnErrored = 0;
    batch.GetCounts(saved, total, errored, tnErrored);
    EXPECT_EQ(saved, qint32(inputs.size()));

    // The batch is nested under "Batch" in an outer bag, which goes to disk and back. Writing the
    // restored batch out again and comparing the bags shows up a stored property that loading
    // dropped or changed.
    PropertyBag root;
    PropertyBag own;
    batch.WriteProperties(own);
    root.WriteProperty(u"Batch"_s, own);
    const QString backup = t.at(u"BatchBackUp.dat"_s);
    root.saveToFile(backup);
    std::unique_ptr<clsBatch> restored =
        clsBatch::ReadProperties(PropertyBag::loadFromFile(backup).ReadProperty(u"Batch"_s).toBag());
    // Stops the test here, because the lines below use the pointer.
    ASSERT_NE(restored, nullptr);
    PropertyBag again;
    restored->WriteProperties(again);
    EXPECT_EQ(again, own);
    EXPECT_EQ(restored->OutPutFolder(), batch.OutPutFolder());
    restored->GetCounts(saved, total, errored, tnErrored);
    EXPECT_EQ(saved, qint32(inputs.size()));
    // Both batches are asked about the same files on disk, so a difference can only come from the
    // state that was restored.
    for (qint16 i = 1; i <= qint16(inputs.size()); ++i) {
        QString a, af, b, bf;
        batch.GetOutPath(imageAt(batch, i), a, af);
        restored->GetOutPath(imageAt(*restored, i), b, bf);
        EXPECT_EQ(af + a, bf + b);
    }
}

// The cases cover the three folder options under automatic saving, plus one manual save, and mix
// them with both thumbnail folders, both name kinds, both positions and both overwrite modes.
INSTANTIATE_TEST_SUITE_P(Options, RealRun, ::testing::Values(
    RunCase{"SubFolderNamePlusIdSuffix", AutoSave_ops, CreateOutSubFolder_ops, SameAsOutFolder_ops, NamePlusId_ops, Suffix_ops, OverWrite_ops},
    RunCase{"SubFolderThumbnailSubFolderPrefixUnique", AutoSave_ops, CreateOutSubFolder_ops, CreateTNSubFolder_ops, NamePlusId_ops, Prefix_ops, NoOverWriteUseSeqNum_ops},
    RunCase{"InputFolderNamePlusId", AutoSave_ops, SameAsInputFolder_ops, SameAsOutFolder_ops, NamePlusId_ops, Suffix_ops, OverWrite_ops},
    RunCase{"InputFolderAutoNumberUnique", AutoSave_ops, SameAsInputFolder_ops, CreateTNSubFolder_ops, AutoNumber_ops, Prefix_ops, NoOverWriteUseSeqNum_ops},
    RunCase{"SpecifiedFolderNamePlusId", AutoSave_ops, Specify_ops, SameAsOutFolder_ops, NamePlusId_ops, Prefix_ops, OverWrite_ops},
    RunCase{"SpecifiedFolderAutoNumber", AutoSave_ops, Specify_ops, CreateTNSubFolder_ops, AutoNumber_ops, Suffix_ops, OverWrite_ops},
    RunCase{"ManualSave", ManualSave_ops, CreateOutSubFolder_ops, CreateTNSubFolder_ops, NamePlusId_ops, Suffix_ops, OverWrite_ops}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
