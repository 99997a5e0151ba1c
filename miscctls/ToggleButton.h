// miscctls/ToggleButton.h
#pragma once
#include "zxmiscctlsv3_export.h"

#include <QPixmap>
#include <QWidget>

class PropertyBag;

namespace ZxMiscCtlsV3 {

// ZxFileCtlsV3 declares an enumeration of the same name and members in its own namespace.
enum EToggleButtonStyleConstants : qint32 {
    ClickOnOnly_tgl = 0,     // a left press sets Value
    ClickOnAndOff_tgl = 1,   // a left press inverts Value
};

enum EToggleButtonStyle2Constants : qint32 {
    TextOnly_tgl = 0,          // the caption is placed within the whole width
    TextLeftOFIcon_tgl = 1,    // right and centred captions are placed against the icon's left edge
};

} // namespace ZxMiscCtlsV3

// An owner-drawn push or toggle button with a Boolean Value, drawn raised or pushed, with an icon at
// its right edge (one each for up, down and disabled) and a one-line caption. Lengths are twips.
//
// Value is exclusive within its container: when it becomes true, the other ToggleButtons with the
// same parent widget become false. Alignment is 0 left, 1 right, 2 centred. An icon that is not set
// is an empty (null) pixmap and draws nothing. ToolTipText is stored only; the tooltip the user sees
// is the widget's own toolTip, which the host sets.
//
// The host calls InitProperties() for a new placement or ReadProperties() to restore; lets report
// changes of stored data through PropertyChanged with the storage key.
class ZXMISCCTLSV3_EXPORT ToggleButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Value READ Value WRITE setValue USER true)   // the default member
public:
    explicit ToggleButton(QWidget *parent = nullptr);
    ~ToggleButton() override;

    // Twips: the width less IconDn's width, 3 and 60.
    float CaptionRight() const;
    bool Value() const { return m_Value; }
    void setValue(bool v);
    QString ToolTipText() const { return m_ToolTipText; }
    void setToolTipText(const QString &v);
    QPixmap IconUp() const { return m_IconUp; }
    void setIconUp(const QPixmap &v);
    QPixmap IconDn() const { return m_IconDn; }
    void setIconDn(const QPixmap &v);
    QPixmap IconDisabled() const { return m_IconDisabled; }
    void setIconDisabled(const QPixmap &v);
    ZxMiscCtlsV3::EToggleButtonStyleConstants ButtonStyle() const { return m_ButtonStyle; }
    void setButtonStyle(ZxMiscCtlsV3::EToggleButtonStyleConstants v);
    ZxMiscCtlsV3::EToggleButtonStyle2Constants ButtonStyle2() const { return m_ButtonStyle2; }
    void setButtonStyle2(ZxMiscCtlsV3::EToggleButtonStyle2Constants v);
    QString Caption() const { return m_Caption; }
    void setCaption(const QString &v);
    qint32 Alignment() const { return m_Alignment; }
    void setAlignment(qint32 v);

    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // Width of a picture in HIMETRIC units (hundredths of a millimetre), as pictures measure themselves.
    static qint32 himetricWidth(const QPixmap &pic);

Q_SIGNALS:
    void Click();
    // Button 1 left, 2 right, 4 middle; Shift 1 shift, 2 control, 4 alt; X and Y in twips.
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void PropertyChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    template <typename T> void assign(T &field, const T &v, const QString &key, bool repaint);
    void setIcon(QPixmap &field, const QPixmap &v, const QString &key);
    void PrintCaption(QPainter &p, double iconLeft);

    QPixmap m_IconUp, m_IconDn, m_IconDisabled;
    bool m_Value = false;
    QString m_ToolTipText;
    ZxMiscCtlsV3::EToggleButtonStyleConstants m_ButtonStyle = ZxMiscCtlsV3::ClickOnOnly_tgl;
    ZxMiscCtlsV3::EToggleButtonStyle2Constants m_ButtonStyle2 = ZxMiscCtlsV3::TextOnly_tgl;
    QRect m_frameRect;   // pixels
    QString m_Caption;
    qint32 m_Alignment = 0;
    bool m_pressedInside = false;
};
