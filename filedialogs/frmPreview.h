#pragma once
#include "zxfiledialogsv3_export.h"

#include <QDialog>

class QLabel;

// The full-size view of a previewed picture. A double-click on the picture closes it.
class ZXFILEDIALOGSV3_EXPORT frmPreview : public QDialog
{
    Q_OBJECT
public:
    explicit frmPreview(QWidget *parent = nullptr);
    ~frmPreview() override;

    // Loads the picture for Image1; false when the file cannot be read (no window is then shown).
    bool setPicture(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    void Form_Resize();
    QLabel *Image1 = nullptr;
    bool m_inResize = false;
};
