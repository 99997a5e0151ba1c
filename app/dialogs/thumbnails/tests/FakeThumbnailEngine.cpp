/*
 * Makes thumbnails in two stages: loadSource reads the input file into m_source, and box scales
 * that to m_boxed, from which encoding starts. Operations that only change the compression reuse
 * m_boxed, while a fresh read of the source drops it. Results go back through the control, the
 * image's thumbnail fields and an error number built from an operation number and a cause.
 * MakeThumbnail, CompressThumbnail and SaveThumbNail end in finish, which records the error and
 * signals success.
 */
#include "app/dialogs/thumbnails/tests/FakeThumbnailEngine.h"

#include <cerrno>

#include <QFileInfo>

#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "platform/FileFaults.h"

namespace {

// The engine's mapping of the imaging control's codes to causes.
qint32 causeOf(qint16 code)
{
    switch (code) {
    case -6: return 2;
    case -7: return 14;
    case -9: return 5;
    case -10: return 6;
    case -34: return 7;
    case -40: return 15;
    default: return 19;
    }
}

qint32 causeOfErrno(int e)
{
    switch (e) {
    case ENOSPC: return 12;
    case ENOMEDIUM: return 10;
    case ENODEV: return 11;
    case EACCES: return 13;
    case EROFS: return 21;
    default: return 6;
    }
}

} // namespace

FakeThumbnailEngine::FakeThumbnailEngine()
    : m_work(new ImagingCtl)
{
    m_work->setAutoRepaint(false);
}

FakeThumbnailEngine::~FakeThumbnailEngine()
{
    delete m_work.data();
}

qint32 FakeThumbnailEngine::loadSource(abiImage &CurrImage, bool bForce)
{
    const QString path = CurrImage.InputFName();
    const QFileInfo info(path);
    if (!info.exists()) {
        m_source = QImage();
        return modSubMain::MakeAppErrNo(30, 8);
    }
    // Path, size and modification time together stand for the file's content; bForce skips the
    // comparison.
    if (!bForce && !m_source.isNull() && path == m_sourcePath && info.size() == m_sourceSize
        && info.lastModified() == m_sourceTime)
        return 0;
    // Scaled from the old source, so it must go before the new one comes in.
    m_boxed = QImage();
    if (!m_work->LoadFile(path)) {
        m_source = QImage();
        return modSubMain::MakeAppErrNo(30, causeOf(m_work->LastError()));
    }
    m_source = m_work->Picture();
    m_sourcePath = path;
    m_sourceSize = info.size();
    m_sourceTime = info.lastModified();
    return 0;
}

void FakeThumbnailEngine::GetThumbnailDIB(abiImage &CurrImage, QImage &hDIB, bool bForce)
{
    const qint32 e = loadSource(CurrImage, bForce);
    CurrImage.setThumbNailError(e);
    hDIB = e ? QImage() : m_source;
}

qint32 FakeThumbnailEngine::box(abiImage &CurrImage)
{
    if (const qint32 e = loadSource(CurrImage, false))
        return e;
    const abiImageSettingValues &presets = gApp->clsOptions().UserDefSettingValues();
    const qint16 size = CurrImage.ImageSettings()->ThumbNailSelSize();
    qint32 w = 0, h = 0;
    float scale = 1;
    modSubMain::FitScale(float(m_source.width()), float(m_source.height()), presets.ThumbNailWidth(size),
                         presets.ThumbNailHeight(size), w, h, scale, true);
    // Starts from the full source each time, so going from a small size to a larger one does not
    // enlarge an already reduced picture.
    m_work->setPicture(m_source);
    // A very flat picture may scale to less than one pixel: 2000 by 3 reduced to a width of 100
    // would be 0.15 high.
    if (!m_work->Resample(qMax(1, w), qMax(1, h)))
        return modSubMain::MakeAppErrNo(36, causeOf(m_work->LastError()));
    m_boxed = m_work->Picture();
    return 0;
}

void FakeThumbnailEngine::prepareEncoding(ImagingCtl &ctl, abiImage &CurrImage)
{
    const abiImageSettings &s = *CurrImage.ImageSettings();
    const clsCompFactors &factors = gApp->clsOptions().CompFactors();
    // Encoding starts again from the uncompressed picture; otherwise each change of level would
    // add its loss to the last.
    ctl.setPicture(m_boxed);
    ctl.setLumFactor(int(factors.LumFactor(s.ThumbNailCompIdx())));
    ctl.setChromFactor(int(factors.ChromFactor(s.ThumbNailCompIdx())));
    ctl.setSubSampling(s.ThumbNailSubSample());
    ctl.setProgressive(s.ThumbNailProgressive());
}

qint32 FakeThumbnailEngine::encode(ImagingCtl &ctl, abiImage &CurrImage)
{
    prepareEncoding(ctl, CurrImage);
    ctl.setSaveToMemory(true);
    if (!ctl.Save())
        return modSubMain::MakeAppErrNo(37, causeOf(ctl.LastError()));
    const QByteArray block = ctl.MemoryHandle();
    ctl.FreeMemory();
    // Loading the encoded block back shows the picture with its compression losses, and the
    // block's length is the file size reported.
    if (!ctl.LoadFromMemory(block))
        return modSubMain::MakeAppErrNo(37, causeOf(ctl.LastError()));
    CurrImage.setTNFileSize(qint32(block.size()));
    CurrImage.setTNIWidth(ctl.IWidth());
    CurrImage.setTNIHeight(ctl.IHeight());
    return 0;
}

qint32 FakeThumbnailEngine::finish(abiImage &CurrImage, qint32 e)
{
    CurrImage.setThumbNailError(e);
    if (e == 0)
        Q_EMIT ThumbNailInfo(CurrImage);
    return e;
}

qint32 FakeThumbnailEngine::MakeThumbnail(ImagingCtl &ctl, abiImage &CurrImage)
{
    ++makes;
    if (const qint32 forced = std::exchange(failNextMake, 0))
        return finish(CurrImage, forced);
    qint32 e = box(CurrImage);
    if (e == 0)
        e = encode(ctl, CurrImage);
    return finish(CurrImage, e);
}

qint32 FakeThumbnailEngine::CompressThumbnail(ImagingCtl &ctl, abiImage &CurrImage)
{
    ++compresses;
    qint32 e = m_boxed.isNull() ? box(CurrImage) : 0;
    if (e == 0)
        e = encode(ctl, CurrImage);
    return finish(CurrImage, e);
}

qint32 FakeThumbnailEngine::PeekThumbnailCompression(ImagingCtl &ctl, abiImage &CurrImage, bool bPeeking)
{
    ++peeks;
    // Ending a peek compresses again, so this call raises both peeks and compresses.
    if (!bPeeking)
        return CompressThumbnail(ctl, CurrImage);
    const qint32 e = m_boxed.isNull() ? box(CurrImage) : 0;
    // Shows the uncompressed picture; finish is left out, so there is no signal and the image's
    // recorded error stays.
    if (e == 0)
        ctl.setPicture(m_boxed);
    return e;
}

qint32 FakeThumbnailEngine::SaveThumbNail(ImagingCtl &ctl, abiImage &CurrImage, const QString &sPath, bool, bool bReload,
                                          bool)
{
    // Checked before any reading, so a fault set for sPath leaves the control and the cached
    // pictures alone.
    if (const int err = FileFaults::check(FileFaults::Op::Create, sPath))
        return finish(CurrImage, modSubMain::MakeAppErrNo(44, causeOfErrno(err)));
    qint32 e = loadSource(CurrImage, true);
    if (e == 0)
        e = box(CurrImage);
    if (e != 0)
        return finish(CurrImage, e);
    prepareEncoding(ctl, CurrImage);
    // encode leaves the control set to save to memory, so it has to be switched back.
    ctl.setSaveToMemory(false);
    ctl.setSaveFileName(sPath);
    // A narrower mapping than causeOf: -34 gives cause 7 and every other code 6, where causeOf
    // would tell more of them apart.
    if (!ctl.Save())
        return finish(CurrImage, modSubMain::MakeAppErrNo(44, ctl.LastError() == -34 ? 7 : 6));
    // Without a reload the control keeps the uncompressed picture, and the image's thumbnail size
    // fields stay as they were.
    if (!bReload)
        return finish(CurrImage, 0);
    if (!ctl.LoadFile(sPath))
        return finish(CurrImage, modSubMain::MakeAppErrNo(44, causeOf(ctl.LastError())));
    CurrImage.setTNFileSize(qint32(QFileInfo(sPath).size()));
    CurrImage.setTNIWidth(ctl.IWidth());
    CurrImage.setTNIHeight(ctl.IHeight());
    return finish(CurrImage, 0);
}
