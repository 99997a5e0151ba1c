/*
 * Builds a batch with its folders, one generated JPEG and an engine wired to working controls,
 * then records the signals of the engine and its broadcaster as text for tests to compare. The
 * signals are connected last, so events starts empty.
 */
#include "app/dialogs/enginedialogs/tests/EngineRig.h"

#include <QFileInfo>

#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "testsupport/ImageMakers.h"

EngineRig::EngineRig()
    : pic(new DynaPic(&window))
    , view(new SelectionCtl(&window))
{
    window.resize(800, 600);
    for (ImagingCtl *c : {&display, &thumb, &cache})
        c->hide();
    view->setChildControl(pic);
    view->setCtlVisible(true);
    // Comes first because batch() fetches the batch back from the main window.
    MainWindow()->setClsBatch(std::make_unique<clsBatch>());
    clsBatch &b = batch();
    b.setInputFolder(tree.folder(QStringLiteral("in")));
    b.setOutPutFolder(tree.folder(QStringLiteral("out")));
    b.setTNOutPutFolder(tree.folder(QStringLiteral("tn")));
    b.ComputeAutoNumFmt();
    input = tree.picture(QStringLiteral("in/photo.jpg"), TestImages::photoLike(320, 240), "JPG", 90);
    image.setInputFName(QStringLiteral("photo.jpg"));
    image.setOriginalInputFileName(QStringLiteral("photo.jpg"));
    image.setImageNo(1);
    // Taken from the written file, so a test can later tell whether the input was changed.
    image.setOrigFileSize(qint32(QFileInfo(input).size()));

    engine.InitEditor(&host, &display, &thumb, &cache, view, &gApp->clsOptions());
    engine.SetPictureInfo(&info);
    host.current = &image;
    QObject::connect(&engine, &clsImageEditor::EditComplete, [this](abiImage &, bool, bool, bool t, bool) {
        events.push_back(t ? QStringLiteral("EditComplete(thumb)") : QStringLiteral("EditComplete"));
    });
    QObject::connect(&engine, &clsImageEditor::SettingChange, [this](abiImageSettings &, qint32 id) {
        events.push_back(QStringLiteral("SettingChange %1").arg(id));
    });
    QObject::connect(&info, &clsPictureInfo::PictureInfo, [this](abiImage &) { note(QStringLiteral("PictureInfo")); });
    QObject::connect(&info, &clsPictureInfo::ThumbNailInfo, [this](abiImage &) { note(QStringLiteral("ThumbNailInfo")); });
}

void EngineRig::note(const QString &e)
{
    // Only neighbours merge: PictureInfo twice running is one entry, but PictureInfo,
    // EditComplete, PictureInfo stays three. The engine's own signals bypass this, so each
    // EditComplete counts.
    if (events.empty() || events.back() != e)
        events.push_back(e);
}
