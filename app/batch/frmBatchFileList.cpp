/*
 * Shows the images of the open batch as a list of marked names, with a preview of the selected one
 * below and a splitter between them. setVisible runs Form_Load on the first display and again
 * after a close, and FillBatchList fills the model, where row n - 1 stands for image n. Clicks,
 * SelectBatchItem and the m_replace timer lead to PreviewImage, which takes the picture from a
 * process-wide cache, from a supplied source or from the file. Editing is left to the receiver of
 * ItemSelected; placement and preview height go to the settings store in closeEvent.
 */
#include "app/batch/frmBatchFileList.h"

#include <sys/stat.h>

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <list>
#include <utility>

#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "app/model/clsImages.h"
#include "filedialogs/DialogLayout.h"
#include "platform/MouseCodes.h"
#include "platform/ScreenPointer.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/PictureCodec.h"
#include "visitools/clsSplit.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;

// One line per image: the mark and the name. Replacing the lines is one reset, whatever their number.
class BatchListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_lines.size())
            return {};
        return m_lines.at(index.row());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (section == 0 && o == Qt::Horizontal && role == Qt::DisplayRole)
            return u"*-Unsaved : x-Errored"_s;
        return {};
    }
    void setLines(QStringList lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    QString line(int row) const { return row >= 0 && row < m_lines.size() ? m_lines.at(row) : QString(); }
    void setLine(int row, const QString &text)
    {
        // Changes one row without a reset, so the selection stays; the row is not checked here,
        // SetItemMark does that before the call.
        m_lines[row] = text;
        Q_EMIT dataChanged(index(row), index(row), {Qt::DisplayRole});
    }

private:
    QStringList m_lines;
};

namespace {

const QString section = u"BatchList"_s;

// Each of the three texts is two characters wide, which SetItemMark relies on when it cuts the old
// mark off with mid(2).
QString markOf(qint32 state)
{
    switch (state) {
    case UnSaved_reg:
        return u"* "_s;
    case Errored_reg:
        return u"x "_s;
    default:
        return u"  "_s;
    }
}

clsBatch *openBatch()
{
    if (!gApp || !gApp->MainForm())
        return nullptr;
    return gApp->MainForm()->clsBatch();
}

// A stored number in twips; a text that is no number counts as 0.
double storedTwips(const QString &key, const QString &def)
{
    bool ok = false;
    const double v = SettingsStore::getSetting(SettingsStore::programTitle(), section, key, def).toDouble(&ok);
    return ok ? v : 0;
}

void storeTwips(const QString &key, double v)
{
    SettingsStore::saveSetting(SettingsStore::programTitle(), section, key, QString::number(v));
}

// The pictures the previews decoded, by file identity and reduction, so that a resize, a splitter
// drag or a click on an item seen before only places the picture again.
struct PreviewKey
{
    QString path;
    quint64 device = 0, inode = 0;
    qint64 size = 0, mtimeNs = 0;
    int reduction = 0;
    bool operator==(const PreviewKey &) const = default;
};

// Size, time in nanoseconds and inode are part of the key, so a file that was rewritten or
// replaced no longer matches its old entry. When stat fails there is no key, and the picture is
// not cached.
std::optional<PreviewKey> keyOf(const QString &path, int reduction)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return PreviewKey{path, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                      qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, reduction};
}

struct PreviewCache
{
    static constexpr size_t capacity = 24;
    std::list<std::pair<PreviewKey, QImage>> entries; // most recent first
    qint64 decodes = 0;
    frmBatchFileList::DecodedInputSource source;

    // Moves the hit to the front, so the entry that falls off the end is the one unused for
    // longest; splice relinks the node without copying it.
    std::optional<QImage> find(const PreviewKey &k)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first == k) {
                entries.splice(entries.begin(), entries, it);
                return entries.front().second;
            }
        return std::nullopt;
    }
    // Does not look for an equal key: PreviewImage asks find first. The 25th entry pushes out the
    // last.
    void put(const PreviewKey &k, const QImage &img)
    {
        entries.emplace_front(k, img);
        if (entries.size() > capacity)
            entries.pop_back();
    }
};

// One cache for the process, so the pictures outlast the closing of the window.
PreviewCache &cache()
{
    static PreviewCache one;
    return one;
}

} // namespace

frmBatchFileList::frmBatchFileList(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmBatchFileList"_s);
    setWindowTitle(u"Batch List"_s);
    // A close hides the window without destroying it; setVisible loads the same object again on
    // the next display.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_model = new BatchListModel(this);
    ListView1 = named(new QTreeView(this), "ListView1");
    ListView1->setModel(m_model);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setItemsExpandable(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(false);
    // Keys reach the list itself and mouse events its viewport, so both are filtered.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);

    picImageView = named(new QFrame(this), "picImageView");
    picImageView->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    picImageView->setAutoFillBackground(true);
    QPalette p = picImageView->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    picImageView->setPalette(p);
    imxPreview = named(new ImagingCtl(picImageView), "imxPreview");
    imxPreview->hide();

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    mnuImage = named(new QMenu(u"Image"_s, this), "mnuImage");
    mnuImageEdit = named(mnuImage->addAction(u"Edit"_s), "mnuImageEdit");
    connect(mnuImageEdit, &QAction::triggered, this, [this] { ignoreErrors([&] { mnuImageEdit_Click(); }); });

    // Each start sets the 40 ms back, so a quick series of resizes or splitter moves ends in one
    // preview after the last.
    m_replace = new QTimer(this);
    m_replace->setSingleShot(true);
    m_replace->setInterval(40);
    connect(m_replace, &QTimer::timeout, this, [this] { ignoreErrors([&] { placePreview(); }); });

    // The design: list over the picture box over the status bar.
    resize(Twips::toPixels(QRectF(0, 0, 2535, 6840)).size());
    DialogLayout::placeTw(ListView1, 0, 0, 2535, 4455);
    DialogLayout::placeTw(picImageView, 0, 4560, 2535, 1935);
    StatusBar1->setGeometry(0, height() - Twips::toPixelsY(255), width(), Twips::toPixelsY(255));
}

frmBatchFileList::~frmBatchFileList() = default;

// The result is the exponent of the size divisor: 450000 bytes are 439 KB, giving 2 and so a
// quarter of width and height. The limits are exclusive: 50 KB still loads in full.
int frmBatchFileList::LoadReductionFor(qint64 bytes)
{
    const qint64 kb = qRound64(double(bytes) / 1024);
    return kb > 800 ? 3 : kb > 400 ? 2 : kb > 50 ? 1 : 0;
}

// Held in the shared cache rather than in a window; an empty function turns the source off.
void frmBatchFileList::setDecodedInputSource(DecodedInputSource source)
{
    cache().source = std::move(source);
}

// Counts the attempts to load a file, failed ones included; pictures from the cache or the source
// are not counted.
qint64 frmBatchFileList::previewDecodes()
{
    return cache().decodes;
}

// Asks the store at each call, with 900 as default; a text that is no whole number leaves the
// value held so far.
qint32 frmBatchFileList::InitThumbViewHt()
{
    bool ok = false;
    const qint32 v = SettingsStore::getSetting(SettingsStore::programTitle(), section, u"InitThumbViewHt"_s, u"900"_s)
                         .trimmed()
                         .toInt(&ok);
    if (ok)
        m_InitThumbViewHt = v;
    return m_InitThumbViewHt;
}

void frmBatchFileList::setInitThumbViewHt(qint32 v)
{
    m_InitThumbViewHt = v;
    SettingsStore::saveSetting(SettingsStore::programTitle(), section, u"InitThumbViewHt"_s, QString::number(v));
}

// The window loads before it is first made visible: a window not yet made places its frame, title
// bar included, where the load moves it; once made, a move places its inside there until the window
// manager has told the frame's size.
void frmBatchFileList::setVisible(bool visible)
{
    m_firstDisplay = visible && !m_formLoaded;
    if (m_firstDisplay) {
        // Set before the load, so a show during Form_Load does not start it again; closeEvent
        // resets it.
        m_formLoaded = true;
        Form_Load();
    }
    QWidget::setVisible(visible);
}

void frmBatchFileList::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first display previews the item the load selected, as a resize of the loaded window does.
    if (std::exchange(m_firstDisplay, false))
        ignoreErrors([&] { placePreview(); });
}

void frmBatchFileList::Form_Load()
{
    m_HelpContextID = 1200;
    // While this is false, FillBatchList and resizeEvent do not start the preview timer; showEvent
    // makes the first preview. Each group of steps below has its own ignoreErrors, so one that
    // fails does not keep the later ones from running.
    m_loaded = false;
    ignoreErrors([&] {
        mclsSplit = new clsSplit(this);
        mclsSplit->setInitFixedSize(float(InitThumbViewHt()));
        connect(mclsSplit, &clsSplit::Resize, this, [this](float percent, float nw, float se) {
            ignoreErrors([&] { mclsSplit_Resize(percent, nw, se); });
        });
    });
    ignoreErrors([&] { mclsSplit->Create(ListView1, picImageView, false, 4, true, SpringNW_ops, 50, nullptr, false, false, true); });
    ignoreErrors([&] { FillBatchList(); });
    ignoreErrors([&] {
        // The stored placement comes first, the picture area replaces it when none is stored, and
        // keepOnScreen has the last word on both. The size is at least 60 by 90 pixels, also when
        // stored numbers read as 0.
        move(Twips::toPixels(QPointF(storedTwips(u"Left"_s, u"0"_s), storedTwips(u"Top"_s, u"0"_s))));
        resize(Twips::toPixels(QRectF(0, 0, storedTwips(u"Width"_s, u"2670"_s), storedTwips(u"Height"_s, u"7185"_s)))
                   .size()
                   .expandedTo(QSize(60, 90)));
        if (!placementStored())
            placeInPictureArea();
        keepOnScreen();
    });
    m_loaded = true;
}

bool frmBatchFileList::placementStored() const
{
    // closeEvent writes numbers, so "none" coming back shows that the key is missing. Left stands
    // for the four placement keys, which are written together.
    const QString none = u"none"_s;
    return SettingsStore::getSetting(SettingsStore::programTitle(), section, u"Left"_s, none) != none;
}

// A first opening puts the window over the top left of the main window's picture area, clear of its
// menu bar, tool bar and settings panel, and no taller than that area.
void frmBatchFileList::placeInPictureArea()
{
    QWidget *area = parentWidget() ? parentWidget()->findChild<QWidget *>(u"picViewPort"_s) : nullptr;
    if (!area || !area->isVisible())
        return;
    const int margin = Twips::toPixelsX(120);
    const QRect inside(area->mapToGlobal(QPoint(0, 0)), area->size());
    // The title bar and borders the window manager adds; the window's own size excludes them.
    const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 2 * margin;
    resize(width(), qMax(Twips::toPixelsY(1800), qMin(height(), inside.height() - frame)));
    move(inside.topLeft() + QPoint(margin, margin));
}

// A placement stored on a screen that is gone comes back onto the primary screen.
void frmBatchFileList::keepOnScreen()
{
    const QRect r(pos(), size());
    for (QScreen *s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(r))
            return;
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        resize(size().boundedTo(a.size()));
        move(a.topLeft());
    }
}

void frmBatchFileList::ClearBatchList()
{
    ignoreErrors([&] { m_model->setLines({}); });
    m_itemCount = 0;
    m_lastItem = QPersistentModelIndex();
    m_lastItemText.clear();
    ignoreErrors([&] { ShowItemPosition(0); });
    imxPreview->ReleasePicture();
    imxPreview->hide();
}

void frmBatchFileList::FillBatchList()
{
    ClearBatchList();
    clsBatch *batch = openBatch();
    if (!batch)
        return;
    StepRunner steps;
    steps.run([&] { m_itemCount = batch->Images().Count(); });
    if (m_itemCount <= 0)
        return;
    QStringList lines;
    lines.reserve(m_itemCount);
    // Image numbers are passed as qint16, so the list ends at 32767 while m_itemCount keeps the
    // full count.
    for (qint32 n = 1; n <= m_itemCount && n <= 32767; ++n) {
        // Preset here and appended outside the step, so that a step that does not finish still
        // leaves a line and row n - 1 remains image n.
        QString line = u"  "_s;
        steps.run([&] {
            bool tnError = false;
            const qint32 state = batch->ImageState(qint16(n), tnError);
            abiImage *img = batch->Images().Item(qint16(n));
            line = markOf(state) + (img ? img->OriginalInputFileName(false) : QString());
        });
        lines << line;
    }
    m_model->setLines(lines);
    if (m_ImageNumAtLoad > m_model->rowCount() || m_ImageNumAtLoad < 1)
        m_ImageNumAtLoad = 1;
    steps.run([&] {
        const QModelIndex idx = m_model->index(m_ImageNumAtLoad - 1);
        ListView1->setCurrentIndex(idx);
        ListView1->scrollTo(idx);
        // Remembered as the last item, so a click on it counts as a repeat; its preview comes from
        // the timer or showEvent.
        m_lastItem = idx;
        m_lastItemText = m_model->line(idx.row());
    });
    // The status names the item selected; a loaded window previews it once the caller, which may
    // select another item at once, is done.
    steps.run([&] { ShowItemPosition(m_ImageNumAtLoad); });
    if (m_loaded)
        m_replace->start();
}

void frmBatchFileList::SetItemMark(qint16 n, qint32 State)
{
    ignoreErrors([&] {
        if (n < 1 || n > m_model->rowCount() || State < UnSaved_reg || State > Errored_reg)
            return;
        // "* a.jpg" loses its first two characters and gets the new mark, so the name stays as it
        // was filled in.
        const QString text = m_model->line(n - 1);
        m_model->setLine(n - 1, markOf(State) + text.mid(2));
    });
}

void frmBatchFileList::SelectBatchItem(qint16 n)
{
    ignoreErrors([&] {
        if (n < 1 || n > m_model->rowCount())
            return;
        const QModelIndex idx = m_model->index(n - 1);
        ListView1->setCurrentIndex(idx);
        ListView1->scrollTo(idx);
        PreviewImage(n);
    });
}

// The number is 1-based, with 0 for no selection, which the callers test before they turn it back
// into a row with n - 1.
qint16 frmBatchFileList::selectedItem() const
{
    const QModelIndexList sel = ListView1->selectionModel() ? ListView1->selectionModel()->selectedRows()
                                                            : QModelIndexList();
    return sel.isEmpty() ? qint16(0) : qint16(sel.first().row() + 1);
}

void frmBatchFileList::ShowItemPosition(qint32 n)
{
    StatusBar1->showMessage(u" Image "_s + QString::number(n) + u" of "_s + QString::number(m_itemCount));
}

// Errors end in the catch below and do not reach the caller; the preview is then hidden unless it
// was already shown. With n out of range the method returns early, the old picture released and
// the status bar as it was.
void frmBatchFileList::PreviewImage(qint16 n)
{
    bool shown = false;
    try {
        imxPreview->ReleasePicture();
        clsBatch *batch = openBatch();
        if (!batch) {
            imxPreview->hide();
            return;
        }
        // The inside of the picture box, less a margin of 45 twips.
        const QRect inner = picImageView->contentsRect();
        double W = qRound(Twips::fromPixelsX(inner.width()));
        double H = qRound(Twips::fromPixelsY(inner.height()));
        const double bx = qRound((Twips::fromPixelsX(picImageView->width()) - W) / 2);
        const double by = qRound((Twips::fromPixelsY(picImageView->height()) - H) / 2);
        // 45 twips on either side, matching the offset in x0 and y0.
        W -= 90;
        H -= 90;
        const double x0 = bx + 45, y0 = by + 45;
        if (n < 1 || n > batch->Images().Count())
            return;
        // Set after the early returns: from here on the way down, through the catch as well,
        // reaches the reset at the end.
        ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
        abiImage *img = batch->Images().Item(n);
        const QString path = img ? img->InputFName(batch->InputFolder()) : QString();
        const QFileInfo fi(path);
        if (path.isEmpty() || !fi.isFile())
            throw ZxError(53, u"frmBatchFileList.PreviewImage"_s, u"File not found"_s);
        const int reduction = LoadReductionFor(fi.size());
        const std::optional<PreviewKey> key = keyOf(path, reduction);
        std::optional<QImage> picture = key ? cache().find(*key) : std::nullopt;
        if (!picture && cache().source)
            if (std::optional<QImage> held = cache().source(path); held && !held->isNull()) {
                // The held picture may be reduced already: the preview's size comes from the stored one.
                QSize full = held->size();
                PictureCodec::FileInfo header;
                if (PictureCodec::readHeader(path, 0, header) == 0 && !header.storedSize.isEmpty()) {
                    full = header.storedSize;
                    // A stored 4000 x 3000 with a held 3000 x 4000 means the held picture is
                    // turned, so full becomes 3000 x 4000; reduction 2 then gives a want of 750 x
                    // 1000.
                    if ((full.width() > full.height()) != (held->width() > held->height()))
                        full.transpose();
                }
                const int f = 1 << reduction;
                const QSize want(qMax(1, full.width() / f), qMax(1, full.height() / f));
                // A held picture smaller than want in either direction is left aside and the file
                // is decoded, since scaling up would blur the preview.
                if (held->size() == want)
                    picture = *held;
                else if (held->width() >= want.width() && held->height() >= want.height())
                    picture = held->scaled(want, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            }
        if (picture) {
            imxPreview->setPicture(*picture);
        } else {
            imxPreview->setLoadReduction(reduction);
            ++cache().decodes;
            // A failed load is not cached, so the next preview tries the file again.
            if (imxPreview->LoadFile(path) && key)
                cache().put(*key, imxPreview->Picture());
        }
        // Puts a picture taken from the source into the cache; one that came from the cache is
        // found and not entered twice.
        if (picture && key && !cache().find(*key))
            cache().put(*key, *picture);
        // LastError is asked after a LoadFile, not for a picture that was set directly.
        if (imxPreview->HasPicture() && (picture || imxPreview->LastError() == 0)) {
            shown = true;
            imxPreview->show();
            const double tw = qRound(Twips::fromPixelsX(imxPreview->IWidth()));
            const double th = qRound(Twips::fromPixelsY(imxPreview->IHeight()));
            // A picture smaller in both directions is centred at its own size: W = 2400 and tw =
            // 900 leave 750 on the left. Otherwise it is fitted into the box.
            if (tw < W && th < H) {
                imxPreview->setGeometry(QRect(Twips::toPixels(QPointF(x0 + (W - tw) / 2, y0 + (H - th) / 2)),
                                              QSize(imxPreview->IWidth(), imxPreview->IHeight())));
                imxPreview->setDisplayMode(ImagingCtl::ActualSize);
            } else {
                imxPreview->setGeometry(Twips::toPixels(QRectF(x0, y0, W, H)));
                imxPreview->setDisplayMode(ImagingCtl::FitToControl);
            }
        } else {
            imxPreview->hide();
        }
        // Back to 0 for later loads; the catch does the same, so that no reduction lingers after
        // an error.
        imxPreview->setLoadReduction(0);
    } catch (...) {
        if (!shown)
            imxPreview->hide();
        imxPreview->setLoadReduction(0);
    }
    ignoreErrors([&] { ShowItemPosition(n); });
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}

// Runs on the mouse release. Lines are compared by text, mark included, so a click after a changed
// mark previews again though the item is the same.
void frmBatchFileList::ListView1_ItemClick(const QModelIndex &item)
{
    if (!item.isValid())
        return;
    const QString text = m_model->line(item.row());
    const bool same = m_lastItem.isValid() && m_lastItemText == text;
    m_lastItem = item;
    m_lastItemText = text;
    if (!same)
        PreviewImage(qint16(item.row() + 1));
    if (m_lastButton == Qt::RightButton)
        mnuImage->popup(QCursor::pos());
}

// Shared by the menu, Enter and a double-click; without a selection nothing is emitted.
void frmBatchFileList::mnuImageEdit_Click()
{
    if (const qint16 n = selectedItem())
        Q_EMIT ItemSelected(n);
}

void frmBatchFileList::mclsSplit_Resize(float, float, float SESize)
{
    // Kept in memory during the drag; closeEvent writes it to the store.
    m_InitThumbViewHt = qRound(SESize);
    if (const qint16 n = selectedItem()) {
        ListView1->scrollTo(m_model->index(n - 1));
        m_replace->start();
    }
}

// The picture of the selected item placed again after a resize or a drag; the cache spares the decode.
void frmBatchFileList::placePreview()
{
    if (const qint16 n = selectedItem())
        PreviewImage(n);
}

void frmBatchFileList::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    StatusBar1->setGeometry(0, height() - StatusBar1->height(), width(), StatusBar1->height());
    ignoreErrors([&] {
        // Null before the load and after a close, when resize events can still arrive.
        if (mclsSplit)
            mclsSplit->Splitter_Resize();
    });
    // Done after the splitter call, so that the list's width as it then stands is used.
    if (width() > 0)
        ListView1->setColumnWidth(0, qMax(0, ListView1->width() - Twips::toPixelsX(350)));
    if (m_loaded && selectedItem()) {
        ListView1->scrollTo(m_model->index(selectedItem() - 1));
        m_replace->start();
    }
}

void frmBatchFileList::closeEvent(QCloseEvent *e)
{
    ignoreErrors([&] {
        storeTwips(u"Left"_s, Twips::fromPixelsX(x()));
        storeTwips(u"Top"_s, Twips::fromPixelsY(y()));
        storeTwips(u"Width"_s, Twips::fromPixelsX(width()));
        storeTwips(u"Height"_s, Twips::fromPixelsY(height()));
    });
    ignoreErrors([&] { setInitThumbViewHt(m_InitThumbViewHt); });
    // Deleted and set to null, because the resize and mouse events test the pointer. Clearing
    // m_formLoaded makes the next display run Form_Load, which creates a new splitter object.
    delete mclsSplit;
    mclsSplit = nullptr;
    m_formLoaded = false;
    e->accept();
    Q_EMIT Unloading();
}

void frmBatchFileList::mousePressEvent(QMouseEvent *e)
{
    // The strip between list and box belongs to the window itself, so its mouse events come here;
    // positions go to the splitter in twips.
    if (mclsSplit)
        ignoreErrors([&] {
            mclsSplit->Splitter_MouseDown(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()),
                                          float(Twips::fromPixelsX(e->position().x())),
                                          float(Twips::fromPixelsY(e->position().y())));
        });
}

void frmBatchFileList::mouseMoveEvent(QMouseEvent *e)
{
    if (mclsSplit)
        ignoreErrors([&] {
            // For a move Qt reports no single button, so the held buttons are passed.
            mclsSplit->Splitter_MouseMove(MouseCodes::button(e->buttons()), MouseCodes::shift(e->modifiers()),
                                          float(Twips::fromPixelsX(e->position().x())),
                                          float(Twips::fromPixelsY(e->position().y())));
        });
}

void frmBatchFileList::mouseReleaseEvent(QMouseEvent *e)
{
    if (mclsSplit)
        ignoreErrors([&] {
            mclsSplit->Splitter_MouseUp(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()),
                                        float(Twips::fromPixelsX(e->position().x())),
                                        float(Twips::fromPixelsY(e->position().y())));
        });
}

void frmBatchFileList::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ignoreErrors([&] { mnuImageEdit_Click(); });
    else
        QWidget::keyPressEvent(e);
}

bool frmBatchFileList::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ListView1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ignoreErrors([&] { mnuImageEdit_Click(); });
            // Swallowed, so the list does not act on the key as well.
            return true;
        }
    } else if (watched == ListView1->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            // Noted for ListView1_ItemClick, which runs at the release. The mouse events are not
            // consumed, so the list still does its own selecting.
            m_lastButton = static_cast<QMouseEvent *>(e)->button();
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // Below the last line indexAt gives an invalid index, which the click ignores.
            const QModelIndex idx = ListView1->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint());
            ignoreErrors([&] { ListView1_ItemClick(idx); });
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            ignoreErrors([&] { mnuImageEdit_Click(); });
        }
    }
    return QWidget::eventFilter(watched, e);
}
