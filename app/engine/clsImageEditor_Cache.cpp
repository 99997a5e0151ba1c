// Cache stages, the cache build with its reduction planner and the decoded-input memo, reprocessing.
#include "app/engine/clsImageEditor.h"

#include "app/engine/EngineGeometry.h"
#include "app/engine/EngineSupport.h"
#include "app/engine/LogicalPicture.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "platform/Conversions.h"
#include "platform/RegularFile.h"
#include "platform/ScreenPointer.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PictureCodec.h"
#include "platform/imaging/PixelOps.h"
#include "tools/clsFileTool.h"

#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <cmath>

void clsImageEditor::ClearCacheStages() { mbCacheStage.fill(false); }

void clsImageEditor::SetCacheStage(qint32 Stage)
{
    mbCacheStage.fill(false);
    if (Stage >= 0 && Stage <= 10)
        mbCacheStage[size_t(Stage)] = true;
    mbCacheStage[7] = false;
}

qint32 clsImageEditor::GetCacheStage() const
{
    for (qint32 i = 0; i <= 10; ++i)
        if (mbCacheStage[size_t(i)])
            return i;
    return -1;
}

qint32 clsImageEditor::GetCacheStage(const abiImage &CurrImage) const
{
    return m_stageOwner.matches(CurrImage) ? GetCacheStage() : -1;
}

bool clsImageEditor::stageValid(qint32 stage, const abiImage &img) const
{
    return stage >= 0 && stage <= 10 && mbCacheStage[size_t(stage)] && m_stageOwner.matches(img);
}

void clsImageEditor::ensureStage(qint32 stage, abiImage &img)
{
    if (!stageValid(stage, img))
        PrepareImageCache(stage, img);
}

namespace {
bool isReducibleStage(qint32 stage) { return stage == 0 || stage == 3 || stage == 5 || stage == 7 || stage == 10; }

// The stored size of a JPEG from its header; empty for other formats or an unreadable file.
QSize jpegStoredSize(const QString &path)
{
    RegularFile::Reader f(path);
    // The frame header follows the metadata segments; a megabyte holds it in every camera picture.
    const QByteArray head = f.readHead(1 << 20);
    JpegCodec::Info info;
    if (JpegCodec::readInfo(reinterpret_cast<const uchar *>(head.constData()), size_t(head.size()), info) != 0)
        return {};
    return {info.width, info.height};
}
} // namespace

clsImageEditor::Header &clsImageEditor::headerOf(const DecodedInputMemo::Identity &id)
{
    for (Header &h : m_headers)
        if (h.id == id)
            return h;
    // A run's planning looks a few pictures ahead; the oldest make room.
    constexpr std::size_t kHeadersKept = 64;
    if (m_headers.size() >= kHeadersKept)
        m_headers.erase(m_headers.begin());
    m_headers.push_back({id, {}, {}});
    return m_headers.back();
}

QSize clsImageEditor::jpegSizeOf(const QString &path, const DecodedInputMemo::Identity &id)
{
    if (!id.valid()) {
        ++m_headerReads;
        return jpegStoredSize(path);
    }
    Header &h = headerOf(id);
    if (!h.jpeg) {
        ++m_headerReads;
        h.jpeg = jpegStoredSize(path);
    }
    return *h.jpeg;
}

QSize clsImageEditor::storedSizeOf(const QString &path, const DecodedInputMemo::Identity &id)
{
    Header &h = headerOf(id);
    if (h.jpeg && !h.jpeg->isEmpty())
        return *h.jpeg;
    if (!h.any) {
        ++m_headerReads;
        PictureCodec::FileInfo header;
        h.any = PictureCodec::readHeader(path, 0, header) == 0 ? header.storedSize : QSize();
    }
    return *h.any;
}

int clsImageEditor::planReduction(qint32 stage, abiImage &img, const QString &path)
{
    if (referenceMode() || !isReducibleStage(stage))
        return 0;
    const abiImageSettings &s = settingsOf(img);
    const bool thumb = stage == 10;
    // Without a resample the output keeps the picture's size; a first visit's manual box is the picture.
    if (!thumb && (!s.Resize() || (img.FirstTime() && s.ResizeSelSize() == 3)))
        return 0;
    if (img.FirstTime() && s.Crop() && (s.Rotate() || s.Mirror()))
        return 0;
    const auto id = DecodedInputMemo::identityOf(path);
    QSize full;
    if (auto hit = m_memo.find(id, 3))
        full = hit->fullSize;
    else
        full = jpegSizeOf(path, id);
    if (full.isEmpty())
        return 0;
    QSize processed = full;
    if (s.Crop() && s.CropType() == 0) {
        const auto rect = m_memo.autoCropRect(id, mDefSettingValues->AutoCropPct(),
                                              Conv::toInt16(double(mDefSettingValues->AutoCropX())),
                                              Conv::toInt16(double(mDefSettingValues->AutoCropY())));
        if (!rect)
            return 0;
        processed = rect->size();
    }
    if (s.Rotate() && EngineGeometry::RotationQuarters(s) % 2)
        processed.transpose();
    const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(s, *mDefSettingValues, float(processed.width()),
                                                               float(processed.height()), thumb);
    if (!(g.scale > 0) || g.scale >= 0.5f)
        return 0;
    const double need = 2.0 * double(g.scale);
    return JpegCodec::reductionFor(full.width(), full.height(), int(std::ceil(full.width() * need)),
                                   int(std::ceil(full.height() * need)));
}

namespace {
// Inputs decoded ahead at once.
constexpr std::size_t kDecodedAhead = 4;

// The engine's one pool of workers, the size of the cores, for every decode ahead.
QThreadPool &workers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}
} // namespace

namespace {
bool gResampleAhead = true;
constexpr std::size_t kResamplesKept = 8;
} // namespace

void clsImageEditor::setResampleAhead(bool on) { gResampleAhead = on; }

const QImage *clsImageEditor::madeResample(const ImagingCtl &ctl, int width, int height) const
{
    if (referenceMode())
        return nullptr;
    const qint64 key = ctl.Picture().cacheKey();
    for (const MadeResample &m : m_madeResamples)
        if (m.sourceKey == key && m.picture.size() == QSize(width, height))
            return &m.picture;
    return nullptr;
}

const QImage *clsImageEditor::madeShrink(const QImage &from, const QSize &size) const
{
    if (referenceMode())
        return nullptr;
    for (const MadeResample &m : m_madeResamples)
        if (m.sourceKey == from.cacheKey() && m.picture.size() == size)
            return &m.picture;
    return nullptr;
}

namespace {
// A larger decode shrunk to a load reduction (the memo's way: cheaper than decoding again).
QImage shrunkBy(const QImage &picture, int f)
{
    const QSize small((picture.width() + f - 1) / f, (picture.height() + f - 1) / f);
    QImage shrunk = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return shrunk.isNull() ? shrunk : shrunk.convertToFormat(QImage::Format_RGB32);
}
} // namespace

const QByteArray *clsImageEditor::madeEncoding(const ImagingCtl &ctl) const
{
    if (referenceMode() || ctl.SaveFileType() != ImagingCtl::SaveJpeg || ctl.SaveToMemory())
        return nullptr;
    const qint64 key = ctl.Picture().cacheKey();
    for (const MadeEncoding &m : m_madeEncodings)
        if (m.sourceKey == key && m.params.lumFactor == ctl.LumFactor() && m.params.chromFactor == ctl.ChromFactor()
            && m.params.subSampling == ctl.SubSampling() && m.params.progressive == ctl.Progressive())
            return &m.bytes;
    return nullptr;
}

JpegCodec::EncodeParams clsImageEditor::outputParams(abiImage &img) const
{
    const abiImageSettings &s = settingsOf(img);
    JpegCodec::EncodeParams p;
    if (s.Compress()) {
        const qint16 index = s.CompressSelLevel() == 3 ? s.CompressQIdxManual() : mDefSettingValues->CompressQIdx(s.CompressSelLevel());
        p.lumFactor = std::clamp(int(mCompFactors->LumFactor(index)), 0, 255);
        p.chromFactor = std::clamp(int(mCompFactors->ChromFactor(index)), 0, 255);
        p.subSampling = std::clamp(int(s.CompressSubSample()), 0, 2);
        p.progressive = s.Progressive();
    }
    return p;
}

void clsImageEditor::PrefetchInput(const QString &path, int reduction, const QSize &resampleTo, int shrinkTo,
                                   const std::optional<JpegCodec::EncodeParams> &encodeAs)
{
    const auto id = DecodedInputMemo::identityOf(path);
    if (referenceMode() || !id.valid() || m_memo.find(id, reduction))
        return;
    for (const Prefetched &p : m_prefetches)
        if (p.path == path && p.id == id && p.reduction == reduction)
            return;
    // Finished results make room by moving into the memo, where the next load of their file finds
    // them (a batch run asks for the next pictures before it saves the current one, whose decode is
    // among them); a worker still running is never waited for here.
    for (auto it = m_prefetches.begin(); it != m_prefetches.end() && m_prefetches.size() >= kDecodedAhead;) {
        if (it->entry.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        keepPrefetched(*it);
        it = m_prefetches.erase(it);
    }
    if (m_prefetches.size() >= kDecodedAhead)
        return;
    // The decoded pictures ahead and the picture in use stay within the memo's budget together
    // (older entries make room when the results come in).
    const QSize stored = storedSizeOf(path, id);
    if (stored.isEmpty())
        return;   // the load reports what is wrong with the file
    const qint64 bytes = (qint64(stored.width()) * stored.height() * 4) >> (2 * reduction);
    qint64 pending = bytes;
    for (const Prefetched &p : m_prefetches)
        pending += p.bytes;
    if (m_memo.newestBytes() + pending > m_memo.budget())
        return;
    // The worker only decodes; the memo is touched on this thread when the result is taken.
    auto promise = std::make_shared<std::promise<Ahead>>();
    std::shared_future<Ahead> entry = promise->get_future().share();
    workers().start([promise, path, reduction, id, resampleTo, shrinkTo, encodeAs] {
        Ahead ahead;
        DecodedInputMemo::Entry &e = ahead.entry;
        // A failure leaves the result empty: the load then decodes the file itself and reports it.
        try {
            PictureCodec::FileInfo info;
            QImage picture;
            if (PictureCodec::loadFile(path, reduction, 0, picture, info) == 0) {
                QSize full = info.storedSize;
                if (full.isValid() && (full.width() > full.height()) != (picture.width() > picture.height()))
                    full.transpose();
                e = {id, reduction, picture, full.isValid() ? full : picture.size()};
                // The output's resample as the build will ask for it (the build checks that it
                // asks for this size of this picture before it takes it).
                if (resampleTo.isValid() && resampleTo != picture.size()
                    && picture.format() == QImage::Format_RGB32)
                    ahead.resampled = PixelOps::resample(picture, resampleTo.width(), resampleTo.height());
                if (encodeAs && !ahead.resampled.isNull()
                    && JpegCodec::encode(ahead.resampled, *encodeAs, ahead.encoded) != 0)
                    ahead.encoded.clear();
                if (shrinkTo > reduction)
                    ahead.shrunk = shrunkBy(picture, 1 << (shrinkTo - reduction));
            }
        } catch (...) {
            ahead = {};
        }
        promise->set_value(std::move(ahead));
    });
    ++m_aheadDecodes;
    m_prefetches.push_back({path, reduction, id, entry, bytes, encodeAs.value_or(JpegCodec::EncodeParams{})});
}

void clsImageEditor::PrefetchInput(abiImage &CurrImage)
{
    QString input;
    int reduction = 0, thumbnail = 0;
    QSize resampleTo;
    std::optional<JpegCodec::EncodeParams> encodeAs;
    EngineSupport::quietly([&] {
        input = CurrImage.InputFName(QStringLiteral("?"));
        reduction = planReduction(0, CurrImage, input);
        // The thumbnail's build takes the output's decode shrunk to its own reduction.
        if (gResampleAhead && settingsOf(CurrImage).ThumbNail())
            thumbnail = planReduction(10, CurrImage, input);
        // A reduced build without crop, turn or mirror resamples the decoded picture to the output's
        // size first; a worker makes that resample too.
        const abiImageSettings &s = settingsOf(CurrImage);
        if (!gResampleAhead || reduction == 0 || s.Crop() || s.Rotate() || s.Mirror())
            return;
        const QSize full = jpegSizeOf(input, DecodedInputMemo::identityOf(input));
        const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(s, *mDefSettingValues, float(full.width()),
                                                                   float(full.height()), false);
        resampleTo = QSize(Conv::toInt16(double(g.scaledWidth)), Conv::toInt16(double(g.scaledHeight)));
        // Without colour the resampled picture is the output: it is encoded ahead too.
        if (!s.Brightness() && !s.Contrast() && !s.Color() && mCompFactors)
            encodeAs = outputParams(CurrImage);
    });
    if (!input.isEmpty())
        PrefetchInput(input, reduction, resampleTo.isEmpty() ? QSize() : resampleTo, thumbnail, encodeAs);
}

void clsImageEditor::keepPrefetched(Prefetched &p)
{
    const Ahead ahead = p.entry.get();
    const DecodedInputMemo::Entry &e = ahead.entry;
    // Only when the file is still the one that was decoded; else the real load reads it.
    if (e.picture.isNull() || DecodedInputMemo::identityOf(p.path) != e.id)
        return;
    m_memo.insert(e);
    if (!ahead.encoded.isEmpty()) {
        if (m_madeEncodings.size() >= kResamplesKept)
            m_madeEncodings.erase(m_madeEncodings.begin());
        m_madeEncodings.push_back({ahead.resampled.cacheKey(), p.encodeAs, ahead.encoded});
    }
    for (const QImage &made : {ahead.resampled, ahead.shrunk}) {
        if (made.isNull())
            continue;
        if (m_madeResamples.size() >= kResamplesKept)
            m_madeResamples.erase(m_madeResamples.begin());
        m_madeResamples.push_back({e.picture.cacheKey(), made});
    }
}

void clsImageEditor::takePrefetched(const QString &path)
{
    for (auto it = m_prefetches.begin(); it != m_prefetches.end(); ++it) {
        if (it->path != path)
            continue;
        keepPrefetched(*it);
        m_prefetches.erase(it);
        return;
    }
}

void clsImageEditor::loadInto(ImagingCtl &ctl, const QString &path, int reduction, bool useMemo, qint16 &code)
{
    const bool memo = useMemo && !referenceMode();
    const auto id = memo ? DecodedInputMemo::identityOf(path) : DecodedInputMemo::Identity{};
    if (memo) {
        takePrefetched(path);
        if (auto hit = m_memo.find(id, reduction)) {
            if (hit->reduction < reduction) {
                // A larger decode is kept: shrinking it costs less than decoding the file again.
                const int f = 1 << (reduction - hit->reduction);
                const QSize small((hit->picture.width() + f - 1) / f, (hit->picture.height() + f - 1) / f);
                const QImage *made = madeShrink(hit->picture, small);
                if (made)
                    ++m_madeResamplesUsed;
                const QImage shrunk = made ? *made : shrunkBy(hit->picture, f);
                if (!shrunk.isNull()) {
                    hit->picture = shrunk;
                    hit->reduction = reduction;
                    m_memo.insert(*hit);
                }
            } else {
                m_memo.releaseMoreReduced(id, reduction);
            }
            LogicalPicture::setPicture(ctl, hit->picture, hit->fullSize);
            m_buildReduction = hit->reduction;
            code = 0;
            return;
        }
    }
    QImage picture;
    PictureCodec::FileInfo info;
    ++m_fileDecodes;
    code = PictureCodec::loadFile(path, reduction, 0, picture, info);
    if (code)
        return;
    QSize full = info.storedSize;
    if (full.isValid() && (full.width() > full.height()) != (picture.width() > picture.height()))
        full.transpose();
    LogicalPicture::setPicture(ctl, picture, full);
    m_buildReduction = reduction;
    // Kept only when the file stayed the same file while it was read.
    if (memo && id.valid() && DecodedInputMemo::identityOf(path) == id)
        m_memo.insert({id, reduction, picture, LogicalPicture::size(ctl)});
}

void clsImageEditor::cropAndSizeBeforeTurns(ImagingCtl &ctl, abiImage &img, bool thumbnail)
{
    // The margins and the box are those of the turned picture; the crop is made on the picture as
    // loaded, so the rectangle and the fitted size are turned back first.
    const abiImageSettings &s = settingsOf(img);
    const int quarters = s.Rotate() ? EngineGeometry::RotationQuarters(s) : 0;
    QSize logical = LogicalPicture::size(ctl);
    QSize turned = quarters % 2 ? logical.transposed() : logical;
    const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(s, *mDefSettingValues, float(turned.width()),
                                                               float(turned.height()), thumbnail);
    const int sw = Conv::toInt16(double(g.scaledWidth)), sh = Conv::toInt16(double(g.scaledHeight));
    if (s.Crop()) {
        qint32 x = Conv::toInt16(double(g.left)), y = Conv::toInt16(double(g.top));
        qint32 w = Conv::toInt16(double(turned.width() - g.left - g.right));
        qint32 h = Conv::toInt16(double(turned.height() - g.top - g.bottom));
        // Undo the mirror, which acts on the turned picture.
        if (s.Mirror()) {
            if (EngineGeometry::MirrorIsFlip(s))
                y = turned.height() - y - h;
            else
                x = turned.width() - x - w;
        }
        // Undo each counter-clockwise quarter turn: a rectangle (x, y, w, h) of a picture of
        // width W after the turn came from (W' - y - h, x, h, w) where W' is the earlier width.
        QSize cur = turned;
        for (int i = 0; i < quarters; ++i) {
            const QSize before = cur.transposed();
            const qint32 nx = before.width() - y - h, ny = x;
            x = nx, y = ny;
            std::swap(w, h);
            cur = before;
        }
        const bool ok = LogicalPicture::crop(ctl, x, y, w, h);
        qint32 context = 34;
        RaiseImxError(ok ? qint16(0) : ctl.LastError(), img, context, QStringLiteral("CropAndResize2"));
    }
    const bool odd = quarters % 2;
    const int w = odd ? sh : sw, h = odd ? sw : sh;
    const QImage *made = madeResample(ctl, w, h);
    if (made)
        ++m_madeResamplesUsed;
    const bool ok = LogicalPicture::resample(ctl, w, h, made);
    qint32 context = 36;
    RaiseImxError(ok ? qint16(0) : ctl.LastError(), img, context, QStringLiteral("CropAndResize2"));
}

QString clsImageEditor::preColourSignature(abiImage &img, const QString &input) const
{
    const abiImageSettings &s = settingsOf(img);
    const auto id = DecodedInputMemo::identityOf(input);
    if (!id.valid() || img.FirstTime())
        return {};
    const abiImageSettingValues &v = *mDefSettingValues;
    QStringList parts{input, QString::number(id.device), QString::number(id.inode), QString::number(id.size),
                      QString::number(id.mtimeNs), QString::number(id.ctimeNs)};
    for (double x : {double(s.Crop()), double(s.CropType()), double(s.CropL()), double(s.CropT()), double(s.CropR()),
                     double(s.CropB()), double(s.AutoCropL()), double(s.AutoCropT()), double(s.AutoCropR()),
                     double(s.AutoCropB()), double(s.Resize()), double(s.ResizeSelSize()), double(s.ResizeWidthManual()),
                     double(s.ResizeHeightManual()), double(s.Rotate()), double(s.RotateSelAngle()), double(s.Mirror()),
                     double(v.AutoCropPct()), double(v.AutoCropX()), double(v.AutoCropY())})
        parts << QString::number(x, 'g', 9);
    for (qint16 i = 0; i < 3; ++i)
        parts << QString::number(v.ResizeWidth(i)) << QString::number(v.ResizeHeight(i));
    return parts.join(QLatin1Char('|'));
}

bool clsImageEditor::takePreColour(qint32 stage, abiImage &img, const QString &input)
{
    if (referenceMode() || !(stage == 0 || stage == 3 || stage == 5) || m_preColour.picture.isNull())
        return false;
    // A volume that is not ready goes the load's way, with its mapped error and its retry; a
    // changed or missing file has another signature.
    try {
        clsFileTool::TestDriveReadiness2(input);
    } catch (const ZxError &) {
        return false;
    }
    if (preColourSignature(img, input) != m_preColour.signature)
        return false;
    LogicalPicture::setPicture(*mimxImageCache, m_preColour.picture, m_preColour.logical);
    const abiImageSettings &s = settingsOf(img);
    if ((s.Brightness() || s.Contrast() || s.Color()) && stage != 5)
        AdjBrightnessContrastAndColor2(*mimxImageCache, img);
    return true;
}

void clsImageEditor::keepPreColour(abiImage &img, const QString &input)
{
    if (referenceMode())
        return;
    m_preColour = {preColourSignature(img, input), mimxImageCache->Picture(), LogicalPicture::size(*mimxImageCache)};
    if (m_preColour.signature.isEmpty())
        m_preColour = {};
}

void clsImageEditor::PrepareImageCache(qint32 Stage, abiImage &CurrImage)
{
    mbCacheBusy = true;
    SetCacheStage(Stage);
    m_stageOwner.set(CurrImage);
    try {
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        ImagingCtl &cache = *mimxImageCache;
        cache.ReleasePicture();
        const abiImageSettings &s = settingsOf(CurrImage);
        bool isTemp = false;
        const QString input = CurrImage.InputFName(QStringLiteral("?"), &isTemp);
        if (takePreColour(Stage, CurrImage, input)) {
            ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
            mbCacheBusy = false;
            return;
        }
        m_lastReduction = 0;
        m_loadReduction = planReduction(Stage, CurrImage, input);
        m_loadUseMemo = true;
        m_buildId = referenceMode() ? DecodedInputMemo::Identity{} : DecodedInputMemo::identityOf(input);
        qint32 context = 30;
        try {
            LoadOrSaveImage(cache, CurrImage, input, context, QStringLiteral("PrepareImageCache"), true);
        } catch (...) {
            m_loadReduction = 0;
            m_loadUseMemo = false;
            throw;
        }
        m_loadReduction = 0;
        m_loadUseMemo = false;
        m_lastReduction = m_buildReduction;
        const bool reduced = LogicalPicture::isReduced(cache);
        if (s.Crop() && s.CropType() == 0)
            AutoCrop2(cache, CurrImage);
        m_buildId = {};
        if (CurrImage.FirstTime())
            InitializeImage(cache, CurrImage);
        const bool sizeHere = (s.Crop() || s.Resize()) && Stage != 1 && Stage != 2 && Stage != 4 && Stage != 9 && Stage != 10;
        // A reduced picture is cropped and fitted first, so the turns, the mirror and the colour work on
        // the small picture.
        if (reduced && (Stage == 10 || sizeHere)) {
            cropAndSizeBeforeTurns(cache, CurrImage, Stage == 10);
        }
        if (s.Rotate() && Stage != 4)
            Rotate2(cache, CurrImage);
        if (s.Mirror() && Stage != 4)
            Mirror2(cache, CurrImage);
        if (reduced && sizeHere)
            keepPreColour(CurrImage, input);
        if ((s.Brightness() || s.Contrast() || s.Color()) && Stage != 5)
            AdjBrightnessContrastAndColor2(cache, CurrImage);
        if (!reduced) {
            if (Stage == 10)
                CropAndSizeNoUI2(cache, CurrImage, true);
            if (sizeHere)
                CropAndSizeNoUI2(cache, CurrImage, false);
            if (sizeHere && Stage == 5)
                keepPreColour(CurrImage, input);
        }
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        mbCacheBusy = false;
    } catch (const ZxError &e) {
        mbCacheBusy = false;
        m_buildId = {};
        EngineSupport::quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerDefault); });
        SetCacheStage(-1);
        throw e.withSource(EngineSupport::source(e.source(), QStringLiteral("PrepareImageCache")));
    } catch (const std::bad_alloc &) {
        mbCacheBusy = false;
        m_buildId = {};
        EngineSupport::quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerDefault); });
        SetCacheStage(-1);
        throw ZxError(RuntimeErrors::OutOfMemory, EngineSupport::source({}, QStringLiteral("PrepareImageCache")));
    }
}

void clsImageEditor::ReprocessByStage(abiImage &CurrImage)
{
    qint32 result = 0;
    const qint32 stage = GetCacheStage(CurrImage);
    switch (stage) {
    case 0:
        result = EditAll(CurrImage, false);
        break;
    case 1:
    case 2: {
        // While saving the first failure ends the steps: a later step would write a wrong picture.
        auto step = [&](auto f) {
            if (result && mbSaving)
                return;
            try {
                f();
            } catch (const ZxError &e) {
                result = e.number();
            } catch (const std::bad_alloc &) {
                result = RuntimeErrors::OutOfMemory;
            }
        };
        step([&] { takeStage(stage, CurrImage); });
        step([&] { CropAndSizeNoUI(*mimxCtl1, CurrImage, false); });
        step([&] { showDisplay(CurrImage, false); });
        break;
    }
    case 3:
        result = EditCompression(CurrImage);
        break;
    case 4: {
        const abiImageSettings &s = settingsOf(CurrImage);
        result = EditRotation(CurrImage, s.Rotate(), s.RotateSelAngle());
        break;
    }
    case 5:
        result = EditColor(CurrImage);
        break;
    default:
        result = EditAll(CurrImage, true);
        break;
    }
    if (result)
        throw ZxError(result);
}

qint32 clsImageEditor::ReprocessQuiet(abiImage &CurrImage)
{
    mbSaving = false;
    try {
        ReprocessByStage(CurrImage);
    } catch (const ZxError &e) {
        return e.number();
    } catch (...) {
        return RuntimeErrors::OutOfMemory;
    }
    return 0;
}

qint32 clsImageEditor::ReprocessImage(abiImage &CurrImage)
{
    const qint32 result = ReprocessQuiet(CurrImage);
    SetBitmapDirty(true);
    EngineSupport::quietly([&] {
        if (result)
            CurrImage.setImageError(result);
        raiseEditComplete(CurrImage, mbBitmapDirty, true, false, true);
    });
    return result;
}
