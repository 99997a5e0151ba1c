#pragma once
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "app/batch/clsBatch.h"
#include "app/dialogs/thumbnails/frmTNPreview.h"
#include "app/dialogs/thumbnails/tests/FakeThumbnailEngine.h"
#include "app/dialogs/thumbnails/tests/ThumbDialogsFixture.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImage.h"
#include "filedialogs/tests/DialogDriver.h"
#include "platform/Twips.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/UserInput.h"

// The thumbnail preview over an open batch with one real 640 x 480 photograph-like picture in its
// input folder, the image's thumbnail made by the real imaging control.
class TNPreviewFixture : public ThumbDialogsFixture
{
protected:
    void SetUp() override
    {
        ThumbDialogsFixture::SetUp();
        Twips::setDpiOverride(96);
        openBatch();
        clsBatch &b = batch();
        b.setInputFolder(tree.folder(QStringLiteral("in")));
        b.setOutPutFolder(tree.folder(QStringLiteral("out")));
        b.setTNOutPutFolder(tree.folder(QStringLiteral("tn")));
        b.ComputeAutoNumFmt();
        input = tree.picture(QStringLiteral("in/photo.jpg"), gradient(640, 480), "JPG", 90);
        image.setInputFName(QStringLiteral("photo.jpg"));
        image.setOriginalInputFileName(QStringLiteral("photo.jpg"));
        image.setImageNo(1);
        image.setOrigFileSize(qint32(QFileInfo(input).size()));
    }
    void TearDown() override
    {
        win = nullptr;
        ThumbDialogsFixture::TearDown();
        Twips::setDpiOverride(0);
    }
    static QImage gradient(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x ^ y) & 0xFF));
        return img;
    }
    static clsBatch &batch() { return *mainForm()->clsBatch(); }
    // Runs the window through ShowForm; action acts inside it as the user once the thumbnail is made.
    bool showForm(const std::function<void()> &action)
    {
        win = new frmTNPreview(mainForm());
        DialogDriver::whenModal([&](QWidget *w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            QCoreApplication::processEvents();
            action();
            if (w->isVisible())
                w->close();
        });
        return win->ShowForm(&engine, &engine, &batch(), &image);
    }
    template <typename W = QWidget> W *child(const QString &name) const { return win->findChild<W *>(name); }
    void press(const QString &name) const { click(child(name)); }
    void showTab(int i) const
    {
        auto *tabs = child<QTabBar>(QStringLiteral("TabStrip1"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    }
    // The centre of the slider's handle, where a user grips it.
    static QPoint handleCentre(QSlider *s)
    {
        QStyleOptionSlider opt;
        opt.initFrom(s);
        opt.orientation = s->orientation();
        opt.minimum = s->minimum();
        opt.maximum = s->maximum();
        opt.sliderPosition = opt.sliderValue = s->value();
        return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s).center();
    }
    QString panel(const char *key) const { return child<QLabel>(QString::fromLatin1(key))->text(); }
    abiImageSettings &settings() { return *image.ImageSettings(); }
    // The window's inner size (below its menu bar) in pixels.
    QSize inner() const { return child(QStringLiteral("Client"))->size(); }
    // Types into a box as the user: the focus goes there, the old text is replaced.
    static void typeInto(QLineEdit *box, const QString &text) { UserInput::typeInto(box, text); }

    DialogDriver::TempTree tree;
    QString input;
    clsImage image;
    FakeThumbnailEngine engine;
    frmTNPreview *win = nullptr;
};
