// The engine's launchers opening the real image dialogs, answered as a user would.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "app/core/abiPreferences.h"
#include "app/dialogs/DialogFactory.h"
#include "app/dialogs/enginedialogs/tests/EngineDialogsFixture.h"
#include "app/model/abiImageSettings.h"

using namespace Qt::StringLiterals;
using ModalDialog::click;
using ModalDialog::find;

namespace {

QString title()
{
    return QApplication::activeModalWidget()->windowTitle();
}
// A drag about the rotate view's centre from its right to its top: a quarter turn counter-clockwise.
void quarterTurn()
{
    auto *v = find<ImagingCtl>(u"imxImageEditor"_s);
    // Widget y grows downward, so (50, 0) lies right of the centre and (0, -50) above it: the
    // pointer's angle goes from 0 to about 1.57 radians.
    const QPoint centre(v->width() / 2, v->height() / 2), from = centre + QPoint(50, 0), to = centre + QPoint(0, -50);
    QTest::mousePress(v, Qt::LeftButton, {}, from);
    // Built by hand so that the move carries the held left button; the changed button of a move is
    // NoButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), v->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, Qt::LeftButton, {}, to);
}

class EngineDialogsTest : public EngineDialogsFixture
{
protected:
    void SetUp() override
    {
        EngineDialogsFixture::SetUp();
        const QString tmp = prefs().TmpDataFolder();
        ASSERT_FALSE(tmp.isEmpty());
        // The free rotation writes its result into this folder, so it has to exist before a dialog
        // opens.
        ASSERT_TRUE(QDir().mkpath(tmp));
        rig->image.setFirstTime(false); // a first visit would take the input's size as the manual one
        // 160 x 120 is half the 320 x 240 input, so a processed picture can be told from the
        // source by its size.
        s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(160), s().setResizeHeightManual(120);
        ASSERT_EQ(rig->engine.EditAll(rig->image, true), 0);
        // The preparing run raises events of its own; without this they would stand before those
        // of the launcher under test.
        rig->events.clear();
    }
};

// One launcher with one way of answering its dialog. The answer is a plain function pointer, so
// its lambda cannot capture and must find its widgets in the open dialog.
struct Launch
{
    const char *label;
    qint32 (clsImageEditor::*launcher)(abiImage &);
    QString title;
    void (*answer)();   // what the user does in the dialog, ending with Ok or Cancel
    std::vector<QString> events;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its label instead
// of dumping the struct's bytes.
void PrintTo(const Launch &c, std::ostream *os) { *os << c.label; }

class EngineLaunchers : public EngineDialogsTest, public ::testing::WithParamInterface<Launch> {};

TEST_P(EngineLaunchers, OpenTheRealDialogAndRaiseTheirEventsInOrder)
{
    const Launch &c = GetParam();
    QString shownTitle;
    // Scheduled before the launch, because the launcher does not return until the dialog is
    // closed.
    scheduleInModal([&] {
        shownTitle = title();
        ModalDialog::keepForLooking(QString::fromLatin1(c.label) + u".png"_s);
        c.answer();
    });
    // Ok and Cancel both return 0; only the event list tells them apart. CompressOk, for example,
    // adds SettingChange 5 and a second EditComplete to what CompressCancel raises.
    EXPECT_EQ((engine().*c.launcher)(rig->image), 0);
    EXPECT_EQ(shownTitle, c.title);
    EXPECT_EQ(rig->events, c.events);
    EXPECT_EQ(rig->image.ImageError(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The compression dialog shows the engine's real after view, so the broadcaster speaks first.
INSTANTIATE_TEST_SUITE_P(Cases, EngineLaunchers, ::testing::Values(
    Launch{"CompressOk", &clsImageEditor::ShowCompressForm, u"JPEG Compression - Side by Side"_s,
           [] { click(u"optCompressLevel_3"_s), click(u"cmdOk"_s); },
           {"PictureInfo", "EditComplete", "SettingChange 5", "EditComplete"}},
    Launch{"CompressCancel", &clsImageEditor::ShowCompressForm, u"JPEG Compression - Side by Side"_s,
           [] { click(u"optCompressLevel_3"_s), click(u"cmdCancel"_s); }, {"PictureInfo", "EditComplete"}},
    Launch{"ColourOk", &clsImageEditor::ShowColorForm, u"Color, Contrast, and Brightness"_s,
           [] { click(u"cmdIncrement_0"_s), click(u"cmdOk"_s); },
           {"PictureInfo", "EditComplete", "SettingChange 10", "EditComplete"}},
    Launch{"ColourCancel", &clsImageEditor::ShowColorForm, u"Color, Contrast, and Brightness"_s,
           [] { click(u"cmdIncrement_0"_s), click(u"cmdCancel"_s); }, {"EditComplete"}},
    Launch{"RotateOk", &clsImageEditor::ShowRotateForm, u"Free Rotate"_s, [] { quarterTurn(), click(u"cmdOk"_s); },
           {"PictureInfo", "SettingChange 8", "EditComplete"}},
    Launch{"RotateCancel", &clsImageEditor::ShowRotateForm, u"Free Rotate"_s,
           [] { quarterTurn(), click(u"cmdCancel"_s); }, {"EditComplete"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(EngineDialogsTest, OkHandsTheDialogsSettingsToTheEngine)
{
    const qint32 before = rig->image.NewFileSize();
    int index = -1;
    scheduleInModal([&] {
        click(u"optCompressLevel_3"_s);
        auto *slider = find<QSlider>(u"sldCompressQIdxManual"_s);
        slider->setFocus();
        // Jumps to the farther end so that the index changes wherever it starts: with a maximum of
        // 100, a value of 30 goes to End and 80 to Home.
        QTest::keyClick(slider, slider->value() < slider->maximum() / 2 ? Qt::Key_End : Qt::Key_Home);
        // Read back from the slider, so the test does not depend on its range.
        index = slider->value();
        click(u"cmdOk"_s);
    });
    ASSERT_EQ(engine().ShowCompressForm(rig->image), 0);
    EXPECT_TRUE(s().Compress());
    EXPECT_EQ(s().CompressSelLevel(), 3);
    EXPECT_EQ(s().CompressQIdxManual(), index);
    EXPECT_NE(rig->image.NewFileSize(), before);
    EXPECT_TRUE(engine().GetBitmapDirty());

    scheduleInModal([] {
        // Thirty clicks of one step each, from 0, make the level of 30 checked below.
        for (int i = 0; i < 30; ++i)
            click(u"cmdIncrement_0"_s);
        click(u"cmdOk"_s);
    });
    ASSERT_EQ(engine().ShowColorForm(rig->image), 0);
    EXPECT_TRUE(s().Brightness());
    EXPECT_EQ(s().BrightnessLevel(), 30);
    // (80, 60) is the middle of the 160 x 120 picture. The displayed pixel must be brighter than
    // the one in the cache control, which shows that the setting reached the pixels and not just
    // the settings object.
    EXPECT_GT(qGray(rig->display.Picture().pixel(80, 60)), qGray(rig->cache.Picture().pixel(80, 60)));
}

TEST_F(EngineDialogsTest, AFreeRotationFromTheDialogBecomesTheTemporaryInput)
{
    scheduleInModal([] { quarterTurn(), click(u"cmdOk"_s); });
    ASSERT_EQ(engine().ShowRotateForm(rig->image), 0);
    bool temp = false;
    const QString turned = rig->image.InputFName(u"?"_s, &temp);
    EXPECT_TRUE(temp);
    EXPECT_TRUE(turned.startsWith(prefs().TmpDataFolder()));
    EXPECT_TRUE(QFileInfo(turned).isFile());
    // A quarter turn swaps the sides of the 160 x 120 picture. The manual width has to follow to
    // 120 while the size selection stays at 3, or the turned picture would be squeezed back into
    // the old shape.
    EXPECT_EQ(rig->display.Picture().size(), QSize(120, 160));
    EXPECT_EQ(s().ResizeSelSize(), 3);
    EXPECT_EQ(s().ResizeWidthManual(), 120);
    // The original input is never written.
    EXPECT_EQ(QFileInfo(rig->input).size(), rig->image.OrigFileSize());
}

TEST_F(EngineDialogsTest, ImageInformationShowsTheImageAndItsNewThumbnail)
{
    // With thumbnails on, the launcher has a thumbnail to make, whose width the dialog must then
    // show.
    s().setThumbNail(true);
    QString name, thumbnailSize;
    scheduleInModal([&] {
        EXPECT_EQ(title(), u"Image Information"_s);
        // The texts are copied out while the dialog is open, since its labels can't be looked up
        // after it closes.
        name = find<QLabel>(u"lblInFName"_s)->text();
        thumbnailSize = find<QLabel>(u"lblTNImageSize"_s)->text();
        click(u"cmdOk"_s);
    });
    EXPECT_EQ(engine().ShowImageInformation(rig->image, rig->thumb, true), 0);
    EXPECT_EQ(name, u"photo.jpg"_s);
    ASSERT_GT(rig->image.TNIWidth(), 0);
    EXPECT_TRUE(thumbnailSize.contains(QString::number(rig->image.TNIWidth()))) << thumbnailSize.toStdString();
}

TEST_F(EngineDialogsTest, InstallingAgainReplacesTheDialogsAndTheFactorySeamStillWorks)
{
    installEngineDialogs(engine(), nullptr);
    // The fixture has already installed once, so a count of 1 shows that the earlier object was
    // deleted and not just left unused.
    EXPECT_EQ(engine().findChildren<QObject *>(u"EngineDialogs"_s, Qt::FindDirectChildrenOnly).size(), 1);
    int opened = 0;
    DialogFactory::setColorFormForTests([&](const QImage &picture, abiImageSettings &, QWidget *parent) {
        ++opened;
        EXPECT_EQ(picture.size(), QSize(160, 120));
        // The fixture's install had the main form as owner; a null parent proves that the call
        // went through the new object.
        EXPECT_EQ(parent, nullptr);
        // Counts as a cancel, so the launcher raises EditComplete alone, as in the ColourCancel
        // case.
        return false;
    });
    EXPECT_EQ(engine().ShowColorForm(rig->image), 0);
    // The replacement captures the local counter by reference and is held outside this test, so it
    // must be removed before the counter goes out of scope.
    DialogFactory::setColorFormForTests({});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(rig->events, std::vector<QString>{"EditComplete"});
}

} // namespace
