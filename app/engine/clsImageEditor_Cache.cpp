// Cache stages, the cache build with its reduction planner and the decoded-input memo, reprocessing.
#include "app/engine/clsImageEditor.h"

#include "app/engine/EngineGeometry.h"
#include "app/engine/EngineSupport.h"
#include "app/engine/LogicalPicture.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImageSettingValues.h"
#include "app/model/clsImageSettings.h"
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
#include <atomic>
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

namespace {
bool sizeCanReduce(const abiImageSettings &s, bool firstTime, bool thumb)
{
    // Without a resample the output keeps the picture's size; a first visit's manual box is the picture.
    if (!thumb && (!s.Resize() || (firstTime && s.ResizeSelSize() == 3)))
        return false;
    return !(firstTime && s.Crop() && (s.Rotate() || s.Mirror()));
}
} // namespace

int clsImageEditor::planReduction(qint32 stage, abiImage &img, const QString &path)
{
    if (referenceMode() || !isReducibleStage(stage))
        return 0;
    const abiImageSettings &s = settingsOf(img);
    const bool thumb = stage == 10;
    if (!sizeCanReduce(s, img.FirstTime(), thumb))
        return 0;
    const auto id = DecodedInputMemo::identityOf(path);
    QSize full;
    if (auto hit = m_memo.find(id, 3))
        full = hit->fullSize;
    else
        full = jpegSizeOf(path, id);
    std::optional<QRect> crop;
    if (s.Crop() && s.CropType() == 0) {
        crop = knownAutoCrop(id, autoCropSeed());
        if (!crop)
            return 0;
    }
    return reductionFor(s, *mDefSettingValues, img.FirstTime(), full, crop, thumb);
}

int clsImageEditor::reductionFor(const abiImageSettings &s, const abiImageSettingValues &v, bool firstTime, QSize full,
                                 const std::optional<QRect> &autoCrop, bool thumb)
{
    if (!sizeCanReduce(s, firstTime, thumb) || full.isEmpty())
        return 0;
    QSize processed = full;
    if (s.Crop() && s.CropType() == 0 && autoCrop && !autoCrop->isEmpty())
        processed = autoCrop->size();
    if (s.Rotate() && EngineGeometry::RotationQuarters(s) % 2)
        processed.transpose();
    const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(s, v, float(processed.width()),
                                                               float(processed.height()), thumb);
    if (!(g.scale > 0) || g.scale >= 0.5f)
        return 0;
    const double need = 2.0 * double(g.scale);
    return JpegCodec::reductionFor(full.width(), full.height(), int(std::ceil(full.width() * need)),
                                   int(std::ceil(full.height() * need)));
}

namespace {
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

// The queue ahead: twice the workers, so that none waits while the user-interface thread takes the
// results in order; the pictures in it stay within the memo's budget besides.
std::size_t aheadLimit() { return std::size_t(2 * workers().maxThreadCount()); }
} // namespace

namespace {
bool gWorkersAhead = true;
bool gResampleAhead = true;
constexpr std::size_t kResamplesKept = 8;
} // namespace

void clsImageEditor::setResampleAhead(bool on) { gResampleAhead = on; }

void clsImageEditor::setWorkersAhead(bool on) { gWorkersAhead = on; }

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
    for (const MadeResample &m : m_madeShrinks)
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

JpegCodec::EncodeParams clsImageEditor::thumbnailParams(abiImage &img) const
{
    const abiImageSettings &s = settingsOf(img);
    JpegCodec::EncodeParams p;
    p.lumFactor = std::clamp(int(mCompFactors->LumFactor(s.ThumbNailCompIdx())), 0, 255);
    p.chromFactor = std::clamp(int(mCompFactors->ChromFactor(s.ThumbNailCompIdx())), 0, 255);
    p.subSampling = std::clamp(int(s.ThumbNailSubSample()), 0, 2);
    p.progressive = s.ThumbNailProgressive();
    return p;
}

const QImage *clsImageEditor::madeFit(const ImagingCtl &ctl, const QSize &size) const
{
    if (referenceMode())
        return nullptr;
    for (const MadeResample &m : m_madeFits)
        if (m.sourceKey == ctl.Picture().cacheKey() && m.picture.size() == size)
            return &m.picture;
    return nullptr;
}

namespace {
// A shrink by four or more first averages the picture down by a power of two that keeps at least
// twice the target (the thumbnail's build does the same before its resample).
QImage averagedDown(const QImage &picture, int width, int height)
{
    int f = 1;
    while (picture.width() / (2 * f) >= 2 * width && picture.height() / (2 * f) >= 2 * height)
        f *= 2;
    if (f < 4)
        return picture;
    const QImage small = picture.scaled(picture.width() / f, picture.height() / f, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    return small.isNull() ? picture : small;
}

// As the crop-and-size step resamples a picture it has not cropped.
QImage fittedInto(const QImage &picture, const QSize &to)
{
    const QImage averaged = averagedDown(picture, to.width(), to.height());
    return averaged.size() == to ? averaged : PixelOps::resample(averaged, to.width(), to.height());
}

} // namespace

namespace {
// The file decoded at a reduction, with the full-resolution size the picture stands for.
qint16 decodeFile(const QString &path, int reduction, QImage &picture, QSize &full)
{
    PictureCodec::FileInfo info;
    const qint16 code = PictureCodec::loadFile(path, reduction, 0, picture, info);
    if (code)
        return code;
    full = info.storedSize;
    if (full.isValid() && (full.width() > full.height()) != (picture.width() > picture.height()))
        full.transpose();
    if (!full.isValid())
        full = picture.size();
    return 0;
}
} // namespace

namespace {
// A picture on a worker as a working control holds it during a build: its pixels and the
// full-resolution size they stand for, by LogicalPicture's rules.
struct Held
{
    QImage picture;
    QSize logical;
    QSize size() const
    {
        const QSize stored = picture.size();
        return logical.isValid() && !logical.isEmpty() && !stored.isEmpty() ? logical : stored;
    }
    bool reduced() const { return size() != picture.size(); }
};
} // namespace

std::vector<clsImageEditor::BuildStep> clsImageEditor::stepsOfBuild(qint32 stage, const abiImageSettings &s,
                                                                  bool reduced, bool firstTime)
{
    using enum BuildStep;
    std::vector<BuildStep> steps;
    if (s.Crop() && s.CropType() == 0)
        steps.push_back(AutoCrop);
    if (firstTime)
        steps.push_back(Initialize);
    const bool sizeHere = (s.Crop() || s.Resize()) && stage != 1 && stage != 2 && stage != 4 && stage != 9 && stage != 10;
    // A reduced picture is cropped and fitted first, so the turns, the mirror and the colour work on
    // the small picture.
    if (reduced && (stage == 10 || sizeHere))
        steps.push_back(SizeBeforeTurns);
    if (s.Rotate() && stage != 4)
        steps.push_back(Turn);
    if (s.Mirror() && stage != 4)
        steps.push_back(Mirror);
    if (reduced && sizeHere)
        steps.push_back(KeepPreColour);
    if ((s.Brightness() || s.Contrast() || s.Color()) && stage != 5)
        steps.push_back(Colour);
    if (!reduced) {
        if (stage == 10)
            steps.push_back(FitThumbnail);
        if (sizeHere)
            steps.push_back(Fit);
        if (sizeHere && stage == 5)
            steps.push_back(KeepPreColour);
    }
    return steps;
}

std::vector<clsImageEditor::BuildStep> clsImageEditor::stepsOfThumbnail(const abiImageSettings &s)
{
    using enum BuildStep;
    std::vector<BuildStep> steps;
    if (s.Crop() && s.CropType() == 0)
        steps.push_back(AutoCrop);
    if (s.Rotate())
        steps.push_back(Turn);
    if (s.Mirror())
        steps.push_back(Mirror);
    if (s.Brightness() || s.Contrast() || s.Color())
        steps.push_back(Colour);
    steps.push_back(FitThumbnail);
    return steps;
}

// A job's steps after its decode, each made as the build on the user-interface thread makes it,
// with the function the imaging control calls; every step returns false when the job must end.
struct clsImageEditor::AheadSteps
{
    clsImageSettings s;
    const clsImageSettingValues &v;
    Ahead &ahead;
    const std::atomic<bool> &dropped;

    // The output's and the thumbnail's steps can start alike (a full-size build): a step made once
    // goes on from the one picture the build will hold.
    template <typename Make> bool step(Held &h, QString name, Make make)
    {
        const qint64 key = h.picture.cacheKey();
        for (const MadeStep &m : ahead.steps)
            if (m.sourceKey == key && m.step == name) {
                h.picture = m.picture;
                return !dropped;
            }
        const QImage made = make();
        if (made.isNull())
            return false;
        ahead.steps.push_back({key, std::move(name), made});
        h.picture = made;
        return !dropped;
    }

    bool crop(Held &h, const QRect &r)
    {
        const QSize l = h.size();
        QRect cut = r;
        if (h.reduced()) {
            if (r.width() < 1 || r.height() < 1 || r.x() < 0 || r.y() < 0 || r.right() >= l.width()
                || r.bottom() >= l.height())
                return false;
            cut = LogicalPicture::storedCrop(h.picture.size(), l, r);
        }
        if (cut.width() < 1 || cut.height() < 1 || !h.picture.rect().contains(cut))
            return false;
        const bool reduced = h.reduced();
        if (cut != h.picture.rect() && !step(h, stepOfCrop(l, r), [&] { return PixelOps::crop(h.picture, cut); }))
            return false;
        h.logical = reduced ? r.size() : QSize();
        return true;
    }

    bool resampled(Held &h, const QSize &to, std::vector<MadeResample> &made, bool fit)
    {
        if (to.width() < 1 || to.height() < 1 || to.width() > ImxError::MaxSide || to.height() > ImxError::MaxSide)
            return false;
        if (to != h.picture.size()) {
            const qint64 key = h.picture.cacheKey();
            const auto it = std::find_if(made.begin(), made.end(),
                                         [&](const MadeResample &m) { return m.sourceKey == key && m.picture.size() == to; });
            const QImage r = it != made.end() ? it->picture
                : fit                         ? fittedInto(h.picture, to)
                                              : PixelOps::resample(h.picture, to.width(), to.height());
            if (r.isNull())
                return false;
            if (it == made.end())
                made.push_back({key, r});
            h.picture = r;
        }
        h.logical = {};
        return !dropped;
    }

    bool turn(Held &h, QRgb fill)
    {
        const double degrees = 90.0 * EngineGeometry::RotationQuarters(s);
        const double turn = std::fmod(degrees, 360.0);
        if (turn == 0.0)
            return true;
        const QSize l = h.size();
        const bool reduced = h.reduced();
        const QSize to = PixelOps::rotatedSize(h.picture.size(), turn);
        if (to.width() > ImxError::MaxSide || to.height() > ImxError::MaxSide
            || !step(h, stepOfTurn(degrees, fill), [&] { return PixelOps::rotate(h.picture, turn, fill); }))
            return false;
        h.logical = reduced ? (int(std::lround(degrees / 90.0)) % 2 ? l.transposed() : l) : QSize();
        return true;
    }

    bool mirror(Held &h)
    {
        const bool flip = EngineGeometry::MirrorIsFlip(s);
        return step(h, stepOfMirror(flip), [&] { return flip ? PixelOps::flipped(h.picture) : PixelOps::mirrored(h.picture); });
    }

    bool colour(Held &h)
    {
        PixelOps::Levels levels;
        if (s.Color())
            levels.red = s.ColorRedLevel(), levels.green = s.ColorGreenLevel(), levels.blue = s.ColorBlueLevel();
        if (s.Contrast())
            levels.contrast = s.ContrastLevel();
        if (s.Brightness())
            levels.brightness = s.BrightnessLevel();
        for (int l : {levels.red, levels.green, levels.blue, levels.contrast, levels.brightness})
            if (l < -100 || l > 100)
                return false;
        return levels.isIdentity()
            || step(h, stepOfLevels(levels), [&] { return PixelOps::adjust(h.picture, levels); });
    }

    // The steps of a list in order, as the build makes them; false at the first that fails or that
    // a worker cannot make.
    bool follow(Held &h, const std::vector<BuildStep> &steps, const std::optional<QRect> &autoCrop, bool firstTime,
                QRgb fill)
    {
        for (const BuildStep step : steps) {
            bool ok = true;
            switch (step) {
            case BuildStep::AutoCrop:
                ok = !autoCrop || autoCrop->isEmpty() || crop(h, *autoCrop);
                break;
            case BuildStep::Initialize:
                if (firstTime)
                    initialSettings(s, h.size());
                break;
            case BuildStep::SizeBeforeTurns: {
                const BeforeTurns plan = beforeTurns(s, v, h.size(), false);
                ok = (!plan.crop || crop(h, *plan.crop)) && resampled(h, plan.size, ahead.resamples, false);
                break;
            }
            case BuildStep::Turn:
                ok = turn(h, fill);
                break;
            case BuildStep::Mirror:
                ok = mirror(h);
                break;
            case BuildStep::KeepPreColour:
                break;
            case BuildStep::Colour:
                ok = colour(h);
                break;
            case BuildStep::FitThumbnail:
                ok = cropAndFit(h, true);
                break;
            case BuildStep::Fit:
                ok = cropAndFit(h, false);
                break;
            }
            if (!ok || dropped)
                return false;
        }
        return true;
    }

    // The crop and the fit after the turns, as CropAndSizeNoUI2 makes them.
    bool cropAndFit(Held &h, bool thumbnail)
    {
        const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(s, v, float(h.size().width()),
                                                                   float(h.size().height()), thumbnail);
        const auto r = s.Crop() ? marginCrop(s, g.sourceWidth, g.sourceHeight) : std::nullopt;
        if (r && !crop(h, *r))
            return false;
        const QSize to(Conv::toInt16(double(Conv::toInt16(double(g.scaledWidth)))),
                       Conv::toInt16(double(Conv::toInt16(double(g.scaledHeight)))));
        return !(s.Resize() || thumbnail) || resampled(h, to, ahead.fits, true);
    }

    void encode(const Held &h, const JpegCodec::EncodeParams &params)
    {
        QByteArray bytes;
        if (!dropped && JpegCodec::encode(h.picture, params, bytes) == 0)
            ahead.encodings.push_back({h.picture.cacheKey(), params, bytes});
    }
};

// The build's steps after the decode, so that each result is the one the build would make; the
// build takes a step's result only for the same step of the same picture. The first step that fails
// or cannot be foreseen ends the job: the build makes the rest itself and reports what is wrong.
void clsImageEditor::prepareSteps(const AheadJob &job, const QImage &picture, const QImage &shrunk, Ahead &ahead,
                                  const std::atomic<bool> &dropped)
{
    AheadSteps steps{*job.settings, *job.values, ahead, dropped};
    try {
        // The output: the save's build (stage 0), then the compression step's encoding.
        Held h{picture, ahead.entry.fullSize};
        const auto output = stepsOfBuild(0, steps.s, h.reduced(), job.firstTime);
        if (steps.follow(h, output, job.autoCropRect, job.firstTime, job.fill) && job.encodeAs)
            steps.encode(h, *job.encodeAs);
        // The thumbnail from the picture its build loads, with the settings as the output's build
        // left them.
        if (!job.thumbnail || dropped || job.shrinkTo < job.reduction)
            return;
        Held t{shrunk.isNull() ? picture : shrunk, ahead.entry.fullSize};
        if (steps.follow(t, stepsOfThumbnail(steps.s), job.autoCropRect, false, job.thumbnailFill) && job.thumbnailAs)
            steps.encode(t, *job.thumbnailAs);
    } catch (...) {
        // A setting the arithmetic refuses: the build reports it.
    }
}

// What one worker makes ahead; a failure leaves the result empty, so that the build on the
// user-interface thread makes it itself and reports what is wrong.
clsImageEditor::Ahead clsImageEditor::prepareAhead(const AheadJob &asked, const std::atomic<bool> &dropped)
{
    Ahead ahead;
    if (dropped)
        return ahead;
    AheadJob job = asked;
    DecodedInputMemo::Entry &e = ahead.entry;
    QImage picture = job.decoded;
    QSize full = job.decodedFull;
    if (job.autoCrop && !job.autoCropRect && job.settings && job.values) {
        // The automatic crop's rectangle from the full decode, as the build finds it; the
        // reductions are planned from it as the build plans them.
        if ((picture.isNull() && decodeFile(job.path, 0, picture, full) != 0) || dropped)
            return {};
        job.autoCropRect = ahead.autoCropRect = autoCropOf(picture, job.cropSeed);
        job.reduction = reductionFor(*job.settings, *job.values, job.firstTime, full, job.autoCropRect, false);
        job.shrinkTo = job.thumbnail
            ? reductionFor(*job.settings, *job.values, job.firstTime, full, job.autoCropRect, true)
            : 0;
        if (job.reduction > 0)
            picture = {};
    }
    if (picture.isNull() && decodeFile(job.path, job.reduction, picture, full) != 0)
        return {};
    e = {job.id, job.reduction, picture, full};
    if (dropped)
        return {};
    // The output's resample as the build will ask for it (the build checks that it asks for this
    // size of this picture before it takes it): a reduced build's resample comes before the turns,
    // a full-size one is fitted as the crop-and-size step fits.
    if (!dropped && job.resampleTo.isValid() && job.resampleTo != picture.size()
        && picture.format() == QImage::Format_RGB32) {
        if (job.reduction > 0)
            ahead.resampled = PixelOps::resample(picture, job.resampleTo.width(), job.resampleTo.height());
        else
            ahead.fitted = fittedInto(picture, job.resampleTo);
    }
    const QImage &output = job.reduction > 0 ? ahead.resampled : ahead.fitted;
    if (!dropped && job.encodeAs && !output.isNull() && JpegCodec::encode(output, *job.encodeAs, ahead.encoded) != 0)
        ahead.encoded.clear();
    if (!dropped && job.shrinkTo > job.reduction) {
        ahead.shrunk = shrunkBy(picture, 1 << (job.shrinkTo - job.reduction));
        ahead.shrunkTo = job.shrinkTo;
    }
    if (job.settings) {
        if (!dropped && picture.format() == QImage::Format_RGB32)
            prepareSteps(job, picture, ahead.shrunk, ahead, dropped);
        return dropped ? Ahead{} : ahead;
    }
    // The thumbnail from the picture its build loads, fitted and encoded as its save does.
    const QImage from = job.shrinkTo > job.reduction ? ahead.shrunk : picture;
    const QSize to = job.thumbnailTo;
    if (!dropped && to.isValid() && !from.isNull() && from.format() == QImage::Format_RGB32 && from.size() != to) {
        ahead.thumbnail = fittedInto(from, to);
        ahead.thumbnailFrom = from.cacheKey();
        if (job.thumbnailAs && !ahead.thumbnail.isNull()
            && JpegCodec::encode(ahead.thumbnail, *job.thumbnailAs, ahead.thumbnailEncoded) != 0)
            ahead.thumbnailEncoded.clear();
    }
    return dropped ? Ahead{} : ahead;
}

void clsImageEditor::PrefetchInput(const QString &path, int reduction, const QSize &resampleTo, int shrinkTo,
                                   const std::optional<JpegCodec::EncodeParams> &encodeAs)
{
    // A move to another picture passes over what was decoded for the pictures not visited: finished
    // results make room by moving into the memo, where the next load of their file finds them.
    for (auto it = m_prefetches.begin(); it != m_prefetches.end() && m_prefetches.size() >= aheadLimit();) {
        if (it->entry.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        keepPrefetched(*it);
        it = m_prefetches.erase(it);
    }
    startAhead({.path = path, .reduction = reduction, .id = {}, .resampleTo = resampleTo, .shrinkTo = shrinkTo,
                .encodeAs = encodeAs, .thumbnailTo = {}, .thumbnailAs = std::nullopt, .order = 0, .decoded = {}, .decodedFull = {}});
}

bool clsImageEditor::startAhead(AheadJob job)
{
    job.id = DecodedInputMemo::identityOf(job.path);
    if (!gWorkersAhead || referenceMode() || !job.id.valid() || m_prefetches.size() >= aheadLimit())
        return false;
    // A run's picture whose decode the memo holds (a re-run) has the rest made from that decode.
    const bool makes = job.resampleTo.isValid() || job.thumbnailTo.isValid() || job.shrinkTo > job.reduction
        || job.settings;
    if (const auto held = m_memo.findExact(job.id, job.reduction, job.reduction)) {
        if (job.order <= 0 || !makes)
            return false;
        job.decoded = held->picture;
        job.decodedFull = held->fullSize;
    }
    for (const Prefetched &p : m_prefetches)
        if (p.path == job.path && p.id == job.id && p.reduction == job.reduction)
            return false;
    // The decoded pictures ahead and the picture in use stay within the memo's budget together
    // (older entries make room when the results come in).
    const QSize stored = storedSizeOf(job.path, job.id);
    if (stored.isEmpty())
        return false;   // the load reports what is wrong with the file
    qint64 bytes = job.decoded.isNull() ? (qint64(stored.width()) * stored.height() * 4) >> (2 * job.reduction) : 0;
    // The steps made ahead are held until they are taken: the crop about the decode's size, and at
    // full size each of the others too. An automatic crop still to be found is judged uncropped.
    if (job.settings) {
        const clsImageSettings &s = *job.settings;
        const int at = job.autoCrop && !job.autoCropRect
            ? reductionFor(s, *job.values, job.firstTime, stored, QRect(), false)
            : job.reduction;
        const int steps = int(s.Crop())
            + (at == 0 ? int(s.Rotate()) + int(s.Mirror()) + int(s.Brightness() || s.Contrast() || s.Color())
                       + int(s.Resize())
                       : 0);
        bytes += ((qint64(stored.width()) * stored.height() * 4) >> (2 * at)) * steps;
    }
    qint64 pending = bytes;
    for (const Prefetched &p : m_prefetches)
        pending += p.bytes;
    if (m_memo.newestBytes() + pending > m_memo.budget())
        return false;
    m_memo.makeRoom(pending);
    // The worker only makes pictures and bytes; the memo is touched on this thread when the result
    // is taken.
    auto promise = std::make_shared<std::promise<Ahead>>();
    std::shared_future<Ahead> entry = promise->get_future().share();
    workers().start([promise, job, dropped = m_aheadDropped] {
        Ahead ahead;
        try {
            // Each worker counts as a busy core, so that a decode splits into strips only on the
            // cores no other picture of the queue is decoded on.
            JpegCodec::onBusyCore([&] { ahead = prepareAhead(job, *dropped); });
        } catch (...) {
            ahead = {};
        }
        promise->set_value(std::move(ahead));
    });
    m_aheadDecodes += job.decoded.isNull() ? 1 : 0;
    m_prefetches.push_back({job.path, job.reduction, job.id, entry, bytes,
                            job.encodeAs.value_or(JpegCodec::EncodeParams{}),
                            job.thumbnailAs.value_or(JpegCodec::EncodeParams{}), job.order, job.cropSeed});
    return true;
}

bool clsImageEditor::PrefetchQueueFull() const
{
    return m_prefetches.size() >= aheadLimit();
}

void clsImageEditor::PrefetchInput(abiImage &CurrImage)
{
    // A run asks for every picture ahead of the one it saves; a full queue answers at once.
    if (PrefetchQueueFull())
        return;
    AheadJob job;
    EngineSupport::quietly([&] {
        job.path = CurrImage.InputFName(QStringLiteral("?"));
        job.order = std::max<int>(1, CurrImage.ImageNo());
        // Asked already in this run; a decode for the window's move may be at another reduction.
        for (const Prefetched &p : m_prefetches)
            if (p.order > 0 && p.path == job.path)
                return job.path.clear();
        job.reduction = planReduction(0, CurrImage, job.path);
        const abiImageSettings &s = settingsOf(CurrImage);
        // The thumbnail's build takes the output's decode shrunk to its own reduction.
        if (gResampleAhead && s.ThumbNail())
            job.shrinkTo = planReduction(10, CurrImage, job.path);
        // A build with crop, turn, mirror or colour has each of its steps made from copies of the
        // settings (an automatic crop's rectangle is found by the build).
        const bool colour = s.Brightness() || s.Contrast() || s.Color();
        if (gResampleAhead && mCompFactors && mDefSettingValues && (s.Crop() || s.Rotate() || s.Mirror() || colour)) {
            if (s.Crop() && s.CropType() == 0) {
                job.autoCrop = true;
                job.cropSeed = autoCropSeed();
                job.autoCropRect = knownAutoCrop(DecodedInputMemo::identityOf(job.path), job.cropSeed);
            }
            auto settings = std::make_shared<clsImageSettings>();
            settings->Equals(settingsOf(CurrImage));
            auto values = std::make_shared<clsImageSettingValues>();
            values->Equals(*mDefSettingValues);
            job.settings = std::move(settings);
            job.values = std::move(values);
            job.firstTime = CurrImage.FirstTime();
            job.fill = mimxImageCache ? mimxImageCache->BackColor().rgb() : 0;
            job.thumbnailFill = mimxTNEditor ? mimxTNEditor->BackColor().rgb() : job.fill;
            job.encodeAs = outputParams(CurrImage);
            job.thumbnail = s.ThumbNail();
            if (s.ThumbNail())
                job.thumbnailAs = thumbnailParams(CurrImage);
            return;
        }
        // A build without crop, turn or mirror resamples the decoded picture to the output's size
        // (a reduced one first, a full-size one after the colour); a worker makes that resample too.
        if (!gResampleAhead || s.Crop() || s.Rotate() || s.Mirror() || (job.reduction == 0 && !s.Resize()))
            return;
        const QSize full = jpegSizeOf(job.path, DecodedInputMemo::identityOf(job.path));
        const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(s, *mDefSettingValues, float(full.width()),
                                                                   float(full.height()), false);
        job.resampleTo = QSize(Conv::toInt16(double(g.scaledWidth)), Conv::toInt16(double(g.scaledHeight)));
        if (job.resampleTo.isEmpty())
            job.resampleTo = {};
        // Without colour the resampled picture is the output, and the thumbnail is fitted from the
        // decode as it is: both are encoded ahead too.
        if (colour || !mCompFactors)
            return;
        job.encodeAs = outputParams(CurrImage);
        if (!s.ThumbNail())
            return;
        const auto t = EngineGeometry::GetSelCropSizeAndScaledSize(s, *mDefSettingValues, float(full.width()),
                                                                   float(full.height()), true);
        job.thumbnailTo = QSize(Conv::toInt16(double(t.scaledWidth)), Conv::toInt16(double(t.scaledHeight)));
        if (job.thumbnailTo.isEmpty())
            job.thumbnailTo = {};
        job.thumbnailAs = thumbnailParams(CurrImage);
    });
    if (!job.path.isEmpty())
        startAhead(std::move(job));
}

void clsImageEditor::DiscardPrepared()
{
    // Workers not started yet return at once; those running stop at their next step. Nothing they
    // made is taken.
    *m_aheadDropped = true;
    m_aheadDropped = std::make_shared<std::atomic<bool>>(false);
    m_prefetches.clear();
    m_madeResamples.clear();
    m_madeShrinks.clear();
    m_madeFits.clear();
    m_madeEncodings.clear();
    m_madeSteps.clear();
}

void clsImageEditor::keepMade(std::vector<MadeResample> &made, qint64 sourceKey, const QImage &picture)
{
    if (picture.isNull())
        return;
    if (made.size() >= kResamplesKept)
        made.erase(made.begin());
    made.push_back({sourceKey, picture});
}

void clsImageEditor::keepEncoded(qint64 sourceKey, const JpegCodec::EncodeParams &params, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_madeEncodings.size() >= kResamplesKept)
        m_madeEncodings.erase(m_madeEncodings.begin());
    m_madeEncodings.push_back({sourceKey, params, bytes});
}

void clsImageEditor::keepPrefetched(Prefetched &p)
{
    const Ahead ahead = p.entry.get();
    const DecodedInputMemo::Entry &e = ahead.entry;
    // Only when the file is still the one that was decoded; else the real load reads it.
    if (e.picture.isNull() || DecodedInputMemo::identityOf(p.path) != e.id)
        return;
    m_memo.insert(e);
    if (ahead.autoCropRect)
        m_memo.insertAutoCropRect(e.id, p.cropSeed.tolerance, p.cropSeed.point.x(), p.cropSeed.point.y(),
                                  *ahead.autoCropRect);
    // The shrink made from this decode replaces one held (the same pixels), so that what was made
    // from it ahead is found by its picture.
    if (!ahead.shrunk.isNull())
        m_memo.insert({e.id, ahead.shrunkTo, ahead.shrunk, e.fullSize, e.reduction});
    keepEncoded((e.reduction > 0 ? ahead.resampled : ahead.fitted).cacheKey(), p.encodeAs, ahead.encoded);
    keepEncoded(ahead.thumbnail.cacheKey(), p.thumbnailAs, ahead.thumbnailEncoded);
    keepMade(m_madeResamples, e.picture.cacheKey(), ahead.resampled);
    keepMade(m_madeShrinks, e.picture.cacheKey(), ahead.shrunk);
    keepMade(m_madeFits, e.picture.cacheKey(), ahead.fitted);
    keepMade(m_madeFits, ahead.thumbnailFrom, ahead.thumbnail);
    for (const MadeStep &m : ahead.steps) {
        constexpr std::size_t kStepsKept = 16;
        if (m_madeSteps.size() >= kStepsKept)
            m_madeSteps.erase(m_madeSteps.begin());
        m_madeSteps.push_back(m);
    }
    for (const MadeResample &m : ahead.resamples)
        keepMade(m_madeResamples, m.sourceKey, m.picture);
    for (const MadeResample &m : ahead.fits)
        keepMade(m_madeFits, m.sourceKey, m.picture);
    for (const MadeEncoding &m : ahead.encodings)
        keepEncoded(m.sourceKey, m.params, m.bytes);
}

void clsImageEditor::takePrefetched(const QString &path)
{
    const auto it = std::find_if(m_prefetches.begin(), m_prefetches.end(),
                                 [&](const Prefetched &p) { return p.path == path; });
    if (it == m_prefetches.end())
        return;
    // The steps kept for the pictures built before this one are not asked for again, and at full
    // size each holds a picture of the input's size.
    m_madeSteps.clear();
    keepPrefetched(*it);
    // A run goes through its images in order: what was made for the images before this one was
    // passed over (one that failed before its load) and makes room.
    const int order = it->order;
    m_prefetches.erase(it);
    if (order <= 0)
        return;
    m_prefetches.erase(std::remove_if(m_prefetches.begin(), m_prefetches.end(),
                                      [order](const Prefetched &p) {
                                          return p.order > 0 && p.order < order
                                              && p.entry.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                                      }),
                       m_prefetches.end());
}

void clsImageEditor::loadInto(ImagingCtl &ctl, const QString &path, int reduction, int decodeAt, bool useMemo,
                              qint16 &code)
{
    // A build holds the picture its plan names, made the same way whatever the memo holds: the
    // codec's decode at decodeAt, shrunk to the reduction when that is larger.
    decodeAt = std::min(decodeAt, reduction);
    const bool memo = useMemo && !referenceMode();
    const auto id = memo ? DecodedInputMemo::identityOf(path) : DecodedInputMemo::Identity{};
    const auto shrunkFrom = [&](const DecodedInputMemo::Entry &decoded) -> std::optional<DecodedInputMemo::Entry> {
        const int f = 1 << (reduction - decodeAt);
        const QSize small((decoded.picture.width() + f - 1) / f, (decoded.picture.height() + f - 1) / f);
        const QImage *made = madeShrink(decoded.picture, small);
        if (made)
            ++m_madeResamplesUsed;
        const QImage shrunk = made ? *made : shrunkBy(decoded.picture, f);
        if (shrunk.isNull())
            return std::nullopt;
        return DecodedInputMemo::Entry{decoded.id, reduction, shrunk, decoded.fullSize, decodeAt};
    };
    const auto hold = [&](const DecodedInputMemo::Entry &e) {
        LogicalPicture::setPicture(ctl, e.picture, e.fullSize);
        m_buildReduction = e.reduction;
        code = 0;
    };
    // The decode at decodeAt: the memo's, or the file's (kept only when the file stayed the same
    // file while it was read).
    std::optional<DecodedInputMemo::Entry> decoded;
    bool keep = memo && id.valid();
    if (memo) {
        takePrefetched(path);
        if (auto hit = m_memo.findExact(id, reduction, decodeAt))
            return hold(*hit);
        decoded = m_memo.findExact(id, decodeAt, decodeAt);
    }
    if (!decoded) {
        decoded = DecodedInputMemo::Entry{id, decodeAt, {}, {}};
        ++m_fileDecodes;
        code = decodeFile(path, decodeAt, decoded->picture, decoded->fullSize);
        if (code)
            return;
        keep = keep && DecodedInputMemo::identityOf(path) == id;
        if (keep)
            m_memo.insert(*decoded);
    }
    if (decodeAt == reduction)
        return hold(*decoded);
    const auto shrunk = shrunkFrom(*decoded);
    if (!shrunk) {
        code = ImxError::TooLarge;
        return;
    }
    if (keep)
        m_memo.insert(*shrunk);
    hold(*shrunk);
}

void clsImageEditor::planLoad(qint32 stage, abiImage &img, const QString &path)
{
    m_loadReduction = m_loadDecodeAt = 0;
    ensureAutoCropRect(img, path);
    m_loadReduction = planReduction(stage, img, path);
    // A thumbnail is made from the output's decode, shrunk, as a save makes it after its output.
    m_loadDecodeAt = stage == 10 ? std::min(m_loadReduction, planReduction(0, img, path)) : m_loadReduction;
}

clsImageEditor::AutoCropSeed clsImageEditor::autoCropSeed() const
{
    return {mDefSettingValues->AutoCropPct(), QPoint(Conv::toInt16(double(mDefSettingValues->AutoCropX())),
                                                     Conv::toInt16(double(mDefSettingValues->AutoCropY())))};
}

QRect clsImageEditor::autoCropOf(const QImage &picture, const AutoCropSeed &seed)
{
    if (!picture.rect().contains(seed.point))
        return {};
    const QRect keep = PixelOps::autoCropRect(picture, seed.tolerance, seed.point);
    return keep.isEmpty() ? QRect() : keep;
}

std::optional<QRect> clsImageEditor::knownAutoCrop(const DecodedInputMemo::Identity &id, const AutoCropSeed &seed) const
{
    return m_memo.autoCropRect(id, seed.tolerance, seed.point.x(), seed.point.y());
}

void clsImageEditor::ensureAutoCropRect(abiImage &img, const QString &path)
{
    // As the automatic crop itself, a failure here is not reported: the build goes on without the
    // rectangle, and its load reports a file it can't read.
    EngineSupport::quietly([&] {
        const abiImageSettings &s = settingsOf(img);
        if (referenceMode() || !mDefSettingValues || !s.Crop() || s.CropType() != 0)
            return;
        const auto id = DecodedInputMemo::identityOf(path);
        const AutoCropSeed seed = autoCropSeed();
        if (!id.valid())
            return;
        // A worker ahead may be finding it.
        takePrefetched(path);
        if (knownAutoCrop(id, seed))
            return;
        auto full = m_memo.findExact(id, 0, 0);
        if (!full) {
            DecodedInputMemo::Entry decoded{id, 0, {}, {}};
            ++m_fileDecodes;
            if (decodeFile(path, 0, decoded.picture, decoded.fullSize) || DecodedInputMemo::identityOf(path) != id)
                return;
            m_memo.insert(decoded);
            full = decoded;
        }
        // An empty rectangle: nothing to crop, known as well.
        m_memo.insertAutoCropRect(id, seed.tolerance, seed.point.x(), seed.point.y(), autoCropOf(full->picture, seed));
    });
}

clsImageEditor::BeforeTurns clsImageEditor::beforeTurns(const abiImageSettings &s, const abiImageSettingValues &v,
                                                        const QSize &logical, bool thumbnail)
{
    const int quarters = s.Rotate() ? EngineGeometry::RotationQuarters(s) : 0;
    QSize turned = quarters % 2 ? logical.transposed() : logical;
    const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(s, v, float(turned.width()), float(turned.height()),
                                                               thumbnail);
    const int sw = Conv::toInt16(double(g.scaledWidth)), sh = Conv::toInt16(double(g.scaledHeight));
    BeforeTurns plan;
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
        plan.crop = QRect(x, y, w, h);
    }
    const bool odd = quarters % 2;
    plan.size = odd ? QSize(sh, sw) : QSize(sw, sh);
    return plan;
}

QString clsImageEditor::stepOfCrop(const QSize &logical, const QRect &r)
{
    return QStringLiteral("crop %1x%2 %3 %4 %5 %6")
        .arg(logical.width())
        .arg(logical.height())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

QString clsImageEditor::stepOfTurn(double degrees, QRgb fill)
{
    return QStringLiteral("turn %1 %2").arg(degrees, 0, 'g', 17).arg(fill);
}

QString clsImageEditor::stepOfMirror(bool flip) { return flip ? QStringLiteral("flip") : QStringLiteral("mirror"); }

QString clsImageEditor::stepOfLevels(const PixelOps::Levels &l)
{
    return QStringLiteral("levels %1 %2 %3 %4 %5").arg(l.red).arg(l.green).arg(l.blue).arg(l.contrast).arg(l.brightness);
}

const QImage *clsImageEditor::madeStep(const ImagingCtl &ctl, const QString &step)
{
    if (referenceMode() || m_madeSteps.empty())
        return nullptr;
    const qint64 key = ctl.Picture().cacheKey();
    for (const MadeStep &m : m_madeSteps)
        if (m.sourceKey == key && m.step == step) {
            ++m_editsAheadUsed;
            return &m.picture;
        }
    return nullptr;
}

void clsImageEditor::cropAndSizeBeforeTurns(ImagingCtl &ctl, abiImage &img, bool thumbnail)
{
    // The margins and the box are those of the turned picture; the crop is made on the picture as
    // loaded, so the rectangle and the fitted size are turned back first.
    const BeforeTurns plan = beforeTurns(settingsOf(img), *mDefSettingValues, LogicalPicture::size(ctl), thumbnail);
    if (plan.crop) {
        const QRect &r = *plan.crop;
        const QImage *cut = madeStep(ctl, stepOfCrop(LogicalPicture::size(ctl), r));
        const bool ok = LogicalPicture::crop(ctl, r.x(), r.y(), r.width(), r.height(), cut);
        qint32 context = 34;
        RaiseImxError(ok ? qint16(0) : ctl.LastError(), img, context, QStringLiteral("CropAndResize2"));
    }
    const int w = plan.size.width(), h = plan.size.height();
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

void clsImageEditor::makeStep(BuildStep step, ImagingCtl &ctl, abiImage &img, bool thumbnail, const QString &input)
{
    switch (step) {
    case BuildStep::AutoCrop:
        AutoCrop2(ctl, img);
        m_buildId = {};
        break;
    case BuildStep::Initialize:
        m_buildId = {};
        InitializeImage(ctl, img);
        break;
    case BuildStep::SizeBeforeTurns:
        cropAndSizeBeforeTurns(ctl, img, thumbnail);
        break;
    case BuildStep::Turn:
        Rotate2(ctl, img);
        break;
    case BuildStep::Mirror:
        Mirror2(ctl, img);
        break;
    case BuildStep::KeepPreColour:
        keepPreColour(img, input);
        break;
    case BuildStep::Colour:
        AdjBrightnessContrastAndColor2(ctl, img);
        break;
    case BuildStep::FitThumbnail:
        CropAndSizeNoUI2(ctl, img, true);
        break;
    case BuildStep::Fit:
        CropAndSizeNoUI2(ctl, img, false);
        break;
    }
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
        planLoad(Stage, CurrImage, input);
        m_loadUseMemo = true;
        m_buildId = referenceMode() ? DecodedInputMemo::Identity{} : DecodedInputMemo::identityOf(input);
        qint32 context = 30;
        try {
            LoadOrSaveImage(cache, CurrImage, input, context, QStringLiteral("PrepareImageCache"), true);
        } catch (...) {
            m_loadReduction = m_loadDecodeAt = 0;
            m_loadUseMemo = false;
            throw;
        }
        m_loadReduction = m_loadDecodeAt = 0;
        m_loadUseMemo = false;
        m_lastReduction = m_buildReduction;
        const bool reduced = LogicalPicture::isReduced(cache);
        for (const BuildStep step : stepsOfBuild(Stage, s, reduced, CurrImage.FirstTime())) {
            if (step != BuildStep::AutoCrop && step != BuildStep::Initialize)
                break;
            makeStep(step, cache, CurrImage, Stage == 10, input);
        }
        // The settings as the initialization (and its handlers) left them decide the rest.
        for (const BuildStep step : stepsOfBuild(Stage, s, reduced, false))
            if (step != BuildStep::AutoCrop)
                makeStep(step, cache, CurrImage, Stage == 10, input);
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
