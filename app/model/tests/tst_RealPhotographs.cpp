// The image model over real JPEG photographs in a temporary batch: add, process and save through the
// imaging layer, register, lose an output outside the program, reset and back up.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/model/abiImageSettings.h"
#include "app/model/clsImages.h"
#include "app/model/tests/OpenBatch.h"
#include "platform/PropertyBag.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PixelOps.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file; the callers leave
// it to the codec's result to notice.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Needs result 0 from readInfo and exactly this size; the pixels are not compared.
bool isPhotograph(const QString &path, int width, int height)
{
    const QByteArray bytes = readAll(path);
    JpegCodec::Info info;
    return JpegCodec::readInfo(reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size()), info) == 0
           && info.width == width && info.height == height;
}

// Decodes the input, fits it into the box and writes it as JPEG; returns the encoded size, or 0.
qint32 saveFitted(const QString &input, const QString &output, int boxW, int boxH, QSize &size)
{
    const QByteArray bytes = readAll(input);
    QImage picture;
    if (JpegCodec::decode(reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size()), 0, picture) != 0)
        return 0;
    // The smaller ratio keeps both sides inside the box and the proportions intact. A 1640 x 1200
    // picture in a 440 x 330 box has ratios 0.268 and 0.275; 0.268 gives 440 x 322. Nothing caps
    // the scale at 1, so a picture smaller than the box would be enlarged.
    const double scale = std::min(double(boxW) / picture.width(), double(boxH) / picture.height());
    size = QSize(int(picture.width() * scale + 0.5), int(picture.height() * scale + 0.5));
    QByteArray encoded;
    JpegCodec::EncodeParams params;
    params.lumFactor = 14;
    params.chromFactor = 14;
    if (JpegCodec::encode(PixelOps::resample(picture, size.width(), size.height()), params, encoded) != 0)
        return 0;
    QFile f(output);
    // A short write counts as a failure too. The file is closed when f goes out of scope, so its
    // full length is on disk before the caller registers the image.
    if (!f.open(QIODevice::WriteOnly) || f.write(encoded) != encoded.size())
        return 0;
    return qint32(encoded.size());
}

class RealPhotographs : public OpenBatch
{
protected:
    // The base SetUp comes first because it sets inFolder and creates the folder. The widths then
    // differ by image, 1640, 1680, 1720 and 1760, so a mixed-up input would show in the size
    // checks.
    void SetUp() override
    {
        OpenBatch::SetUp();
        for (int i = 1; i <= 4; ++i) {
            // Pads the number to four digits: 1 gives IMG_0001.JPG.
            const QString name = u"IMG_%1.JPG"_s.arg(i, 4, 10, QLatin1Char('0'));
            QByteArray encoded;
            ASSERT_EQ(JpegCodec::encode(TestImages::photoLike(1600 + 40 * i, 1200), {}, encoded), 0);
            write(inFolder + name, encoded);
            names << name;
        }
    }
    QStringList names;
};

TEST_F(RealPhotographs, AddSaveRegisterResetAndBackUp)
{
    clsImages &list = batch().Images();
    for (const QString &name : names)
        list.Add(name)->setOrigFileSize(qint32(QFileInfo(inFolder + name).size()));
    ASSERT_EQ(list.Count(), 4);

    // Each image is shown, processed with the medium box and saved with its thumbnail.
    for (clsImage *image = list.GetFirstImage(); image; image = list.GetNextImage()) {
        image->ReInit();
        image->ImageSettings()->setResize(true);
        image->ImageSettings()->setResizeSelSize(1);
        image->ImageSettings()->setThumbNail(true);
        image->setFirstTime(false);
        // The undo buffer copies an initialised image only, so this has to be set before
        // UpdateUndoBuffer below.
        image->setInitialized(InitSucceeded);
        const QString stem = QFileInfo(image->OriginalInputFileName()).completeBaseName();
        image->setOutputFName(stem + u"_web.jpg"_s);
        image->setThumbnailFName(stem + u"_tn.jpg"_s);
        QSize size;
        image->setNewFileSize(saveFitted(image->InputFName(), image->OutputFName(), 440, 330, size));
        // The size must be taken here, since the thumbnail's saveFitted call overwrites the same
        // variable.
        image->setIWidth(size.width());
        image->setIHeight(size.height());
        image->setTNFileSize(saveFitted(image->InputFName(), image->ThumbnailFName(), 120, 90, size));
        ASSERT_GT(image->NewFileSize(), 0);
        ASSERT_GT(image->TNFileSize(), 0);
        // Without a position this registers the current image, which the loop has just selected.
        // It looks for the output file on disk, so it has to follow the save.
        list.RegisterImage();
        // Makes the saved state the undo baseline. Without it, GetNextImage would treat the new
        // names and sizes as unsaved changes and undo them on leaving the image.
        list.UpdateUndoBuffer();
    }
    qint16 saved = 0, errored = 0, thumbnails = 0, total = 0;
    list.GetCounts(saved, errored, thumbnails, total);
    EXPECT_EQ(saved, 4);
    EXPECT_TRUE(list.IsFinished());
    // Image 1 is 1640 x 1200: 1200 * 440 / 1640 is 321.95, rounded to 322. The thumbnail of image
    // 4, 1760 x 1200 in a 120 x 90 box, gets 1200 * 120 / 1760 = 81.8, rounded to 82.
    EXPECT_TRUE(isPhotograph(outFolder + u"IMG_0001_web.jpg"_s, 440, 322));
    EXPECT_EQ(list.Item(1)->IWidth(), 440);
    EXPECT_TRUE(isPhotograph(tnFolder + u"IMG_0004_tn.jpg"_s, 120, 82));

    // An output deleted outside the program is unsaved at its next registration, saved again after.
    ASSERT_TRUE(QFile::remove(outFolder + u"IMG_0002_web.jpg"_s));
    // Removing the file alone changes no counter; the registration finds it gone and takes the
    // saved count from 4 to 3.
    list.RegisterImage(2);
    list.GetCounts(saved, errored, thumbnails, total);
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(list.ImageState(2), UnSaved_reg);
    QSize size;
    ASSERT_GT(saveFitted(list.Item(2)->InputFName(), list.Item(2)->OutputFName(), 440, 330, size), 0);
    list.RegisterImage(2);
    EXPECT_EQ(list.ImageState(2), Saved_reg);

    // The last image's output name leads to the first image's input.
    list.Item(4)->setOutputFName(inFolder + names[0]);
    // The input is a file longer than 0, so image 4 still registers as saved, and the reset then
    // meets an output that must not be deleted.
    list.RegisterImage(4);
    list.ResetState();
    list.GetCounts(saved, errored, thumbnails, total);
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(list.IsFinished());
    for (qint16 i = 1; i <= 4; ++i) {
        EXPECT_EQ(list.ImageState(i), UnSaved_reg);
        EXPECT_FALSE(QFile::exists(list.Item(i)->ThumbnailFName())) << i;
        EXPECT_TRUE(isPhotograph(list.Item(i)->InputFName(), 1600 + 40 * i, 1200)) << "input intact " << i;
    }
    // Image 4 is left out because its output name now is the first input, which is checked
    // separately below.
    for (qint16 i = 1; i <= 3; ++i)
        EXPECT_FALSE(QFile::exists(list.Item(i)->OutputFName())) << i;
    EXPECT_TRUE(QFile::exists(inFolder + names[0])) << "the output that is an input survives";

    // The backup bytes read back into an equal list.
    PropertyBag bag;
    list.WriteProperties(bag);
    const QByteArray backup = bag.Contents();
    clsImages restored;
    EXPECT_FALSE(restored.ReadProperties(PropertyBag::fromContents(backup)).Damaged());
    PropertyBag again;
    restored.WriteProperties(again);
    // Comparing the bytes of a second backup covers whatever WriteProperties stores, without
    // naming the fields one by one; the two checks after it confirm that real values came through.
    EXPECT_EQ(again.Contents(), backup);
    EXPECT_EQ(restored.Item(3)->ImageSettings()->ResizeSelSize(), 1);
    EXPECT_EQ(restored.Item(1)->OrigFileSize(), qint32(QFileInfo(inFolder + names[0]).size()));
}

} // namespace
