// The engine with its three working controls, the real view, a fake main window and a test image.
#pragma once
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/clsOptions.h"
#include "app/engine/abiEngineHost.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsImageSettings.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/PictureCodec.h"

// An image record with plain fields; its input and output are full paths.
class TestImage : public abiImage
{
public:
    clsImageSettings settings;
    QString input, output;
    bool temp = false, first = true;
    qint32 origSize = 0, newSize = 0, tnSize = 0, iw = 0, ih = 0, inW = 0, inH = 0, tnW = 0, tnH = 0;
    qint32 error = 0, tnError = 0;

    bool IsTempInput() const override { return temp; }
    QString InputFName(const QString & = QStringLiteral("?"), bool *bIsTempInput = nullptr) const override
    {
        if (bIsTempInput)
            *bIsTempInput = temp;
        return input;
    }
    QString OutputFName(const QString & = QStringLiteral("?")) const override { return output; }
    bool FirstTime() const override { return first; }
    void setFirstTime(bool v) override { first = v; }
    abiImageSettings *ImageSettings() const override { return const_cast<clsImageSettings *>(&settings); }
    qint32 OrigFileSize() const override { return origSize; }
    void setOrigFileSize(qint32 v) override { origSize = v; }
    qint32 NewFileSize() const override { return newSize; }
    void setNewFileSize(qint32 v) override { newSize = v; }
    qint32 TNFileSize() const override { return tnSize; }
    void setTNFileSize(qint32 v) override { tnSize = v; }
    qint32 IWidth() const override { return iw; }
    void setIWidth(qint32 v) override { iw = v; }
    qint32 IHeight() const override { return ih; }
    void setIHeight(qint32 v) override { ih = v; }
    qint32 ImageError() const override { return error; }
    void setImageError(qint32 v) override { error = v; }
    qint32 ThumbNailError() const override { return tnError; }
    void setThumbNailError(qint32 v) override { tnError = v; }
    qint32 InIWidth() const override { return inW; }
    void setInIWidth(qint32 v) override { inW = v; }
    qint32 InIHeight() const override { return inH; }
    void setInIHeight(qint32 v) override { inH = v; }
    qint32 TNIWidth() const override { return tnW; }
    void setTNIWidth(qint32 v) override { tnW = v; }
    qint32 TNIHeight() const override { return tnH; }
    void setTNIHeight(qint32 v) override { tnH = v; }
};

struct FakeHost : abiEngineHost
{
    abiImage *current = nullptr;
    int centred = 0;
    bool peekEnabled = true;
    abiImage *CurrImage() const override { return current; }
    void CenterImage() override { ++centred; }
    void setPeekEnabled(bool b) override { peekEnabled = b; }
};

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

    static QString folder() { return QDir::tempPath() + QLatin1Char('/'); }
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
