// picctls/RubberBandOverlay.h
#pragma once
#include "picctls/PicCtlTypes.h"
#include "zxpicctlsv3_export.h"

#include <QWidget>

// Paints the rubber bands that the picture controls report by their Draw events, above every
// other child of the container it covers. It takes no mouse input, so the controls under it keep
// theirs. Connect each control's Draw to Draw(); the band shows from StartDraw_qyr to EndDraw_qyr,
// and only the area of the old and the new band is repainted.
class ZXPICCTLSV3_EXPORT RubberBandOverlay : public QWidget
{
    Q_OBJECT
public:
    // Covers container and follows its size.
    explicit RubberBandOverlay(QWidget *container);

    bool bandShown() const { return m_shown; }
    // The band in twips as last reported, normalised to a positive width and height.
    PicRect band() const { return m_band; }

public Q_SLOTS:
    void Draw(PicRect &PrevRect, PicRect &CurrRect, ESElRectDrawMode_qyr &SRDrawMode);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QRect pixelRect() const;
    PicRect m_band;
    bool m_shown = false;
};
