#pragma once
#include <QImage>
#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QMenu;
class QAction;
class QStatusBar;
class QTimer;
class QTreeView;
class ImagingCtl;
class clsSplit;
class BatchListModel;

// The Batch List: a small tool window of the main window that lists the open batch's images (a mark
// of their state and the input file's name) over a model, so that a batch of 32,767 images costs one
// model reset, and previews the input picture of the item the user picks. The main window owns it,
// keeps it filled and marked, and learns of the user's choice by ItemSelected and of its closing by
// Unloading. Every member ignores its own failures. Placement and the preview's height live in the
// settings store's section "BatchList" (twips).
class frmBatchFileList : public QWidget
{
    Q_OBJECT
public:
    // A decoded input the program already holds for a file (the engine's decoded-input memo): the
    // picture, at its full size or reduced, when it holds that very file (same device, inode, size and
    // modification time), else none. The preview takes it when it is at least the preview's size.
    using DecodedInputSource = std::function<std::optional<QImage>(const QString &path)>;

    explicit frmBatchFileList(QWidget *owner = nullptr);
    ~frmBatchFileList() override;

    void ClearBatchList();
    void FillBatchList();
    // n counts from 1; outside the items nothing changes. States other than 0, 1, 2 leave the text.
    void SetItemMark(qint16 n, qint32 State);
    void SelectBatchItem(qint16 n);
    qint16 ImageNumAtLoad() const { return m_ImageNumAtLoad; }
    void setImageNumAtLoad(qint16 v) { m_ImageNumAtLoad = v; }
    // Read from the store (a text that is no number keeps the member); assigning stores it.
    qint32 InitThumbViewHt();
    void setInitThumbViewHt(qint32 v);
    qint32 HelpContextID() const { return m_HelpContextID; }

    // The load reduction of a file of this many bytes: 3 above 800 KB, 2 above 400, 1 above 50, else 0.
    static int LoadReductionFor(qint64 bytes);
    // Where the preview may take a picture without decoding the file again; empty: none.
    static void setDecodedInputSource(DecodedInputSource source);
    // Decodes of input files made by previews since the start (for tests and benchmarks).
    static qint64 previewDecodes();

    QTreeView *ListView1 = nullptr;
    QFrame *picImageView = nullptr;
    ImagingCtl *imxPreview = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenu *mnuImage = nullptr;
    QAction *mnuImageEdit = nullptr;

    void setVisible(bool visible) override;

Q_SIGNALS:
    void Unloading();
    void ItemSelected(qint16 ImageNo);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Form_Load();
    void PreviewImage(qint16 n);
    void ShowItemPosition(qint32 n);
    void ListView1_ItemClick(const QModelIndex &item);
    void mnuImageEdit_Click();
    void mclsSplit_Resize(float Percent, float NWSize, float SESize);
    void placePreview();
    bool placementStored() const;
    void placeInPictureArea();
    void keepOnScreen();
    qint16 selectedItem() const;

    BatchListModel *m_model = nullptr;
    clsSplit *mclsSplit = nullptr;
    QTimer *m_replace = nullptr;
    qint32 m_itemCount = 0;
    qint16 m_ImageNumAtLoad = 0;
    qint32 m_InitThumbViewHt = 0;
    QPersistentModelIndex m_lastItem;
    QString m_lastItemText;
    Qt::MouseButton m_lastButton = Qt::NoButton;
    bool m_loaded = false;
    bool m_formLoaded = false;
    bool m_firstDisplay = false;
    qint32 m_HelpContextID = 0;
};
