/*
 * Checks the texts and the layout of the image information window against an image record whose
 * answers the tests choose. A test adjusts the record or the preferences, calls load() to fill the
 * labels, and reads them back by object name without showing the window. The default record
 * describes a processed image and thumbnail that have not been saved, so each state case changes
 * only what sets it apart. The last two tests open the window modally to check how it closes and
 * how the factory creates it.
 */
#include "app/dialogs/frmImageInformation.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "app/dialogs/DialogFactory.h"
#include "app/dialogs/tests/DialogFixture.h"
#include "app/model/abiImage.h"
#include "app/model/clsImageSettings.h"
#include "platform/Twips.h"
#include "testsupport/ModalScript.h"

using namespace Qt::StringLiterals;

namespace {

// An image record whose every answer the test sets.
class FakeImage : public abiImage
{
public:
    // The thumbnail is switched on by default, because a switched-off one replaces its name with a
    // "not selected" text and would hide the other thumbnail states.
    FakeImage() { settings.setThumbNail(true); }
    QString OriginalInputFileName(bool) const override { return original; }
    QString OutputFName(const QString &) const override { return outPath; }
    QString OutputFNameRaw() const override { return outRaw; }
    QString ThumbnailFName(const QString &) const override { return tnPath; }
    QString ThumbnailFNameRaw() const override { return tnRaw; }
    // The interface hands out a mutable pointer from a const method, hence the cast. The pointer
    // refers to this object's own member and is valid only as long as the record.
    abiImageSettings *ImageSettings() const override { return const_cast<clsImageSettings *>(&settings); }
    qint32 OrigFileSize() const override { return inSize; }
    qint32 NewFileSize() const override { return outSize; }
    qint32 TNFileSize() const override { return tnSize; }
    qint32 IWidth() const override { return outW; }
    qint32 IHeight() const override { return outH; }
    qint32 InIWidth() const override { return inW; }
    qint32 InIHeight() const override { return inH; }
    qint32 TNIWidth() const override { return tnW; }
    qint32 TNIHeight() const override { return tnH; }
    qint32 ImageError() const override { return imageError; }
    qint32 ThumbNailError() const override { return tnError; }
    bool ErrorLoadingInput(qint32, bool *bUnsupportedType) const override
    {
        // The out parameter is optional, so it is written only when the caller passed one. The
        // return value reports the failure itself, apart from its reason.
        if (bUnsupportedType)
            *bUnsupportedType = unsupported;
        return loadFailed;
    }
    bool IOErrorSaving(qint32) const override { return savingError; }
    bool IOErrorSavingTN(qint32) const override { return tnSavingError; }

    clsImageSettings settings;
    // Both output paths start empty, which stands for files never saved. The raw names are what
    // the labels show, so a test can vary the name and the saved file separately.
    QString original = u"/in/photo.jpg"_s, outPath, outRaw = u"photo_out.jpg"_s, tnPath, tnRaw = u"tn_photo.jpg"_s;
    qint32 inSize = 200 * 1024, outSize = 50 * 1024, tnSize = 10 * 1024;
    qint32 inW = 1600, inH = 1200, outW = 640, outH = 480, tnW = 96, tnH = 72;
    qint32 imageError = 0, tnError = 0;
    bool loadFailed = false, unsupported = false, savingError = false, tnSavingError = false;
};

class ImageInformation : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // With unit 3 sizes appear in pixels, and the speed of 28800 is the basis of the expected
        // load times. State cases override either one before loading.
        prefs().setUOM(3);
        prefs().setModemSpeedKBps(28800);
    }
    void TearDown() override
    {
        dlg.reset();
        DialogFixture::TearDown();
    }
    QString text(const char *label)
    {
        auto *l = dlg->findChild<QLabel *>(QString::fromLatin1(label));
        // A missing label gives a visible marker instead of a null dereference, and keeps the
        // cases that expect an empty text from passing by mistake.
        return l ? l->text() : u"<missing>"_s;
    }
    void load() { dlg->Load(&image, &prefs()); }
    // The four bytes written only make the file exist. Sizes such as 50k come from the record, not
    // from this file, and the stream is closed when f goes out of scope.
    static QString writeFile(const QString &name)
    {
        const QString path = QDir::tempPath() + u"/"_s + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("jpeg");
        return path;
    }

    FakeImage image;
    // The member initializer builds the dialog before SetUp runs, so the preferences set there
    // reach it only through Load or ShowForm.
    std::unique_ptr<frmImageInformation> dlg = std::make_unique<frmImageInformation>();
};

TEST_F(ImageInformation, ASavedImageShowsAllThreeBlocks)
{
    image.outPath = writeFile(u"photo_out.jpg"_s);
    image.tnPath = writeFile(u"tn_photo.jpg"_s);
    load();
    // The input name is shown without its directory.
    EXPECT_EQ(text("lblInFName"), u"photo.jpg"_s);
    EXPECT_EQ(text("lblInFileSize"), u"200k"_s);
    // 200k is 204800 bytes or 1638400 bits; divided by 28800 this gives 56.9, shown as 57 seconds.
    // The 50k output takes 14.2, shown as 14.
    EXPECT_EQ(text("lblInFileLoadTime"), u"57 secs @ 28.8 Kb"_s);
    EXPECT_EQ(text("lblInImageSize"), u"1600w x 1200h Pixels"_s);
    EXPECT_EQ(text("lblOutFName"), u"photo_out.jpg"_s);
    EXPECT_EQ(text("lblOutFileSize"), u"50k"_s);
    EXPECT_EQ(text("lblOutFileSavings"), u"150k (75%)"_s);
    EXPECT_EQ(text("lblOutFileLoadTime"), u"14 secs @ 28.8 Kb"_s);
    EXPECT_EQ(text("lblOutImageSize"), u"640w x 480h Pixels"_s);
    EXPECT_EQ(text("lblTNFName"), u"tn_photo.jpg"_s);
    EXPECT_EQ(text("lblTNFileSize"), u"10k"_s);
    // Thumbnail savings are measured against the input file, not the output image: 200k less 10k
    // is 190k, or 95%.
    EXPECT_EQ(text("lblTNFileSavings"), u"190k (95%)"_s);
    EXPECT_EQ(text("lblTNImageSize"), u"96w x 72h Pixels"_s);
}

// One case: a change applied to the default record or preferences, and the single label whose text
// is then compared.
struct StateCase
{
    const char *label;
    std::function<void(FakeImage &, abiPreferences &)> arrange;
    const char *labelName;
    QString expected;
};
// GoogleTest finds this overload through the namespace of StateCase and prints the label for a
// failing case instead of the raw bytes of the struct.
void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.label;
}
class ImageInformationStates : public ImageInformation, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ImageInformationStates, ShowTheStateText)
{
    // The record must be arranged before load(), since that call turns its values into label
    // texts.
    GetParam().arrange(image, prefs());
    load();
    EXPECT_EQ(text(GetParam().labelName), GetParam().expected);
}

// Some cases fix which state wins: a switched-off thumbnail hides its error, and a failed save
// still shows the size that other errors leave blank. One zero dimension is enough for "not
// created", and a zero input size gives N/A because no percentage can be formed. At 96 pixels per
// inch, 640 x 480 gives 6.67 x 5.00 inches, or 16.93 x 12.70 cm. The closing lambda makes each
// label part of the test name, so labels must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ImageInformationStates, ::testing::Values(
    StateCase{"InputThatFailedToLoad", [](FakeImage &i, abiPreferences &) { i.loadFailed = true; },
              "lblInFileSize", u"Cannot Load Input File."_s},
    StateCase{"InputOfAnUnsupportedType", [](FakeImage &i, abiPreferences &) { i.loadFailed = i.unsupported = true; },
              "lblInFileSize", u"Unsupporrted Image Type"_s},
    StateCase{"FailedInputKeepsItsName", [](FakeImage &i, abiPreferences &) { i.loadFailed = true; },
              "lblInFName", u"photo.jpg"_s},
    StateCase{"FailedInputHasNoLoadTime", [](FakeImage &i, abiPreferences &) { i.loadFailed = true; },
              "lblInFileLoadTime", QString()},
    StateCase{"EmptyInputCannotBeLoaded", [](FakeImage &i, abiPreferences &) { i.inSize = 0; },
              "lblInFileSize", u"Cannot Load Input File."_s},
    StateCase{"ErroredImage", [](FakeImage &i, abiPreferences &) { i.imageError = 5; },
              "lblOutFName", u"Image is Errored."_s},
    StateCase{"ErroredImageHasNoSize", [](FakeImage &i, abiPreferences &) { i.imageError = 5; },
              "lblOutFileSize", QString()},
    StateCase{"FailedSaveStillShowsItsSize", [](FakeImage &i, abiPreferences &) { i.imageError = 5; i.savingError = true; },
              "lblOutFileSize", u"50k"_s},
    StateCase{"ImageNotCreated", [](FakeImage &i, abiPreferences &) { i.outW = 0; },
              "lblOutFName", u"Image Not Created Yet."_s},
    StateCase{"ProcessedButNeverSaved", [](FakeImage &, abiPreferences &) {},
              "lblOutFName", u"Image Not Yet Saved."_s},
    StateCase{"ProcessedButNeverSavedShowsItsSavings", [](FakeImage &, abiPreferences &) {},
              "lblOutFileSavings", u"150k (75%)"_s},
    StateCase{"NoInputSizeGivesNoSavings", [](FakeImage &i, abiPreferences &) { i.inSize = 0; },
              "lblOutFileSavings", u"N/A"_s},
    StateCase{"InchesWithTwoDecimals", [](FakeImage &, abiPreferences &p) { p.setUOM(5); },
              "lblOutImageSize", u"6.67w x 5.00h Inches"_s},
    StateCase{"Centimetres", [](FakeImage &, abiPreferences &p) { p.setUOM(7); },
              "lblOutImageSize", u"16.93w x 12.70h Cm."_s},
    StateCase{"SpeedInKilobits", [](FakeImage &, abiPreferences &p) { p.setModemSpeedKBps(56000); },
              "lblOutFileLoadTime", u"7 secs @ 56 Kb"_s},
    StateCase{"ThumbnailSwitchedOffWhateverItsError",
              [](FakeImage &i, abiPreferences &) { i.settings.setThumbNail(false); i.tnError = 5; },
              "lblTNFName", u"ThumbNail Not Selected"_s},
    StateCase{"ErroredThumbnail", [](FakeImage &i, abiPreferences &) { i.tnError = 5; },
              "lblTNFName", u"ThumbNail is Errored"_s},
    StateCase{"ThumbnailNotCreated", [](FakeImage &i, abiPreferences &) { i.tnH = 0; },
              "lblTNFName", u"Thumb Not Created Yet."_s},
    StateCase{"ThumbnailNotSaved", [](FakeImage &, abiPreferences &) {},
              "lblTNFName", u"Image Not Yet Saved."_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ImageInformation, ALongNameWidensTheWindowAndTheButtonsFollow)
{
    // The width has to be taken before load(), which resizes the window.
    const int designed = dlg->width();
    image.outRaw = QString(120, u'x') + u".jpg"_s;
    image.outPath = writeFile(u"long.jpg"_s);
    load();
    auto *name = dlg->findChild<QLabel *>(u"lblOutFName"_s);
    ASSERT_EQ(name->text(), image.outRaw);
    EXPECT_GE(dlg->width(), name->x() + name->fontMetrics().horizontalAdvance(name->text()) + 6);
    EXPECT_GT(dlg->width(), designed);
    // right() is the last pixel inside the label, so a label exactly as wide as its text ends at x
    // plus the text width minus 1.
    EXPECT_GE(name->geometry().right(), name->x() + name->fontMetrics().horizontalAdvance(name->text()) - 1);
    auto *ok = dlg->findChild<QPushButton *>(u"cmdOk"_s);
    // The button is centred in the widened window; the tolerance of one pixel covers integer
    // halving.
    EXPECT_NEAR(ok->geometry().center().x(), dlg->width() / 2, 1);
    EXPECT_EQ(dlg->findChild<QLabel *>(u"imgRightCornerGrip"_s)->geometry().right(), dlg->width() - 1);
}

TEST_F(ImageInformation, EveryCaptionEndsBeforeItsValue)
{
    image.outPath = writeFile(u"photo_out.jpg"_s);
    image.tnPath = writeFile(u"tn_photo.jpg"_s);
    image.inW = 5640;
    image.inH = 3172;
    load();
    const QList<QLabel *> labels = dlg->findChildren<QLabel *>();
    int rows = 0;
    for (const QLabel *value : labels) {
        // Value labels are recognised by their lbl prefix and captions by having no object name; a
        // caption belongs to the value at the same height.
        if (!value->objectName().startsWith(u"lbl"_s))
            continue;
        for (const QLabel *caption : labels) {
            if (caption == value || !caption->objectName().isEmpty() || caption->y() != value->y())
                continue;
            ++rows;
            // Because right() is itself a covered pixel, this demands at least three free pixels
            // between caption and value.
            EXPECT_LE(caption->geometry().right() + 4, value->x())
                << caption->text().toStdString() << " / " << value->objectName().toStdString();
        }
        EXPECT_LE(value->x() + value->fontMetrics().horizontalAdvance(value->text()), dlg->width())
            << value->objectName().toStdString() << " is cut";
    }
    // The count guards the loop: if names or positions changed so that no pairs matched, the
    // checks above would pass without testing anything.
    EXPECT_EQ(rows, 14);
}

TEST_F(ImageInformation, AShortNameStillAddsTheMargin)
{
    const int designed = dlg->width();
    // Saved files: their short names, not the longer "Image Not Yet Saved.".
    image.outPath = writeFile(u"photo_out.jpg"_s);
    image.tnPath = writeFile(u"tn_photo.jpg"_s);
    load();
    // The margin is given in twips, 1440 to the inch, and goes through the conversion helper so
    // that the expectation follows the screen resolution.
    EXPECT_EQ(dlg->width(), designed + Twips::toPixelsX(100));
}

TEST_F(ImageInformation, OkAndEscCloseTheModalWindow)
{
    for (bool byEsc : {false, true}) {
        dlg = std::make_unique<frmImageInformation>();
        bool closed = false;
        runModal(*dlg, [&] {
            if (byEsc)
                QTest::keyClick(dlg.get(), Qt::Key_Escape);
            else
                QTest::mouseClick(dlg->findChild<QPushButton *>(u"cmdOk"_s), Qt::LeftButton);
            // Visibility is read inside the script, right after the key or click, so it shows that
            // the input itself closed the window.
            closed = !dlg->isVisible();
        }, [&] { dlg->ShowForm(&image, &prefs()); return 0; });
        // The flag starts as false, so a script that never ran also fails here.
        EXPECT_TRUE(closed);
    }
}

TEST_F(ImageInformation, TheFactoryOpensTheWindowForTheImage)
{
    QString shown;
    ModalScript::whenModal([&](QWidget *w) {
        if (auto *open = qobject_cast<frmImageInformation *>(w)) {
            // The label is read while the window is still open, as the factory call returns only
            // after accept(). Another kind of window would leave shown empty and fail the
            // comparison.
            shown = open->findChild<QLabel *>(u"lblInFName"_s)->text();
            open->accept();
        }
    });
    DialogFactory::ShowImageInformation(image, prefs(), nullptr);
    EXPECT_EQ(shown, u"photo.jpg"_s);
}

} // namespace
