// The engine with its three working controls, the real view, a fake main window and a test image.
#pragma once
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/clsOptions.h"
#include "app/engine/tests/TestImage.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsImageSettings.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/PictureCodec.h"

struct Completed
{
    abiImage *image;
    bool dirty, saving, thumb, reload;
    bool operator==(const Completed &) const = default;
};

class EngineFixture
{
public:
    QWidget window;
    ImagingCtl display{&window}, thumb{&window}, cache{&window};
    DynaPic *pic = new DynaPic(&window);
    SelectionCtl *view = new SelectionCtl(&window);
    std::unique_ptr<clsOptions> options = std::make_unique<clsOptions>();
    clsPictureInfo info;
    clsImageEditor engine;
    FakeHost host;
    TestImage img;
    std::vector<Completed> completed;
    std::vector<qint32> settingChanges;
    std::vector<std::pair<float, bool>> zooms;
    int pictureInfos = 0, initialised = 0;

    EngineFixture()
    {
        window.resize(1000, 800);
        for (ImagingCtl *c : {&display, &thumb, &cache})
            c->hide();
        pic->moveTwips(1500, 1500, 0, 0);
        view->setChildControl(pic);
        view->setCtlVisible(true);
        engine.InitEditor(&host, &display, &thumb, &cache, view, options.get());
        engine.SetPictureInfo(&info);
        host.current = &img;
        QObject::connect(&engine, &clsImageEditor::EditComplete, [this](abiImage &i, bool d, bool s, bool t, bool r) {
            completed.push_back({&i, d, s, t, r});
        });
        QObject::connect(&engine, &clsImageEditor::SettingChange,
                         [this](abiImageSettings &, qint32 id) { settingChanges.push_back(id); });
        QObject::connect(&engine, &clsImageEditor::ZoomResult, [this](float f, bool p) { zooms.emplace_back(f, p); });
        QObject::connect(&engine, &clsImageEditor::ImageIntialized, [this] { ++initialised; });
        QObject::connect(&info, &clsPictureInfo::PictureInfo, [this](abiImage &) { ++pictureInfos; });
    }

    // A folder of the test's own, also when the tests run in one process (CTest gives each its own
    // temporary folder; a test binary run by hand shares one).
    static QString folder()
    {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        QString name = test ? QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name())
                            : QStringLiteral("outside");
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        // Short, for the socket a test makes there (its path has a small limit).
        const QString path = QDir::tempPath() + QLatin1Char('/') + QString::number(qHash(name), 36) + QLatin1Char('/');
        QDir().mkpath(path);
        return path;
    }
    // Writes a JPEG of high quality (factor 2) and returns its path.
    static QString writeJpeg(const QString &name, const QImage &picture)
    {
        const QString path = folder() + name;
        JpegCodec::EncodeParams p;
        p.lumFactor = 2, p.chromFactor = 2, p.subSampling = 0;
        EXPECT_EQ(PictureCodec::saveFile(picture, path, PictureCodec::SaveJpeg, p), 0);
        return path;
    }
    QImage shown() const { return view->Picture().value_or(QImage()); }
    abiImageSettings &s() { return img.settings; }
};
