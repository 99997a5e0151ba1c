// filectls/ToggleButton2.h
#pragma once
#include "zxfilectlsv3_export.h"

#include <QPixmap>
#include <QWidget>

class PropertyBag;

namespace ZxFileCtlsV3 {

// ZxMiscCtlsV3 declares an enumeration of the same name and members in its own namespace.
enum EToggleButtonStyleConstants : qint32 {
    ClickOnOnly_tgl = 0,     // a press sets Value
    ClickOnAndOff_tgl = 1,   // a press inverts Value
};

} // namespace ZxFileCtlsV3

// An owner-drawn push or toggle button with a Boolean Value, drawn raised or pushed, with one icon
// per state placed RightIOffset twips left of the right edge and TopIOffset twips below the top,
// and a one-line caption. Every mouse button sets (style 0) or toggles (style 1) Value.
//
// Value is exclusive within its container: when it becomes true, the other ToggleButton2s with the
// same parent widget become false. Alignment is 0 left, 1 right, 2 centred. An icon that is not set
// is an empty pixmap and draws nothing; its width is taken when it is set. ToolTipText is stored
// only. Lets of stored data report through PropertyChanged with the storage key.
class ZXFILECTLSV3_EXPORT ToggleButton2 : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Value READ Value WRITE setValue)
public:
    explicit ToggleButton2(QWidget *parent = nullptr);
    ~ToggleButton2() override;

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
    ZxFileCtlsV3::EToggleButtonStyleConstants ButtonStyle() const { return m_ButtonStyle; }
    void setButtonStyle(ZxFileCtlsV3::EToggleButtonStyleConstants v);
    QString Caption() const { return m_Caption; }
    void setCaption(const QString &v);
    qint32 Alignment() const { return m_Alignment; }
    void setAlignment(qint32 v);
    qint16 RightIOffset() const { return m_RightIOffset; }
    void setRightIOffset(qint16 v);
    qint16 TopIOffset() const { return m_TopIOffset; }
    void setTopIOffset(qint16 v);

    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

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
    void setIcon(QPixmap &field, float &width, const QPixmap &v, const QString &key);
    void PrintCaption(QPainter &p);

    QPixmap m_IconUp, m_IconDn, m_IconDisabled;
    float m_upWidth = 0, m_dnWidth = 0, m_disabledWidth = 0;   // twips
    bool m_Value = false;
    QString m_ToolTipText;
    ZxFileCtlsV3::EToggleButtonStyleConstants m_ButtonStyle = ZxFileCtlsV3::ClickOnOnly_tgl;
    float m_iconLeft = 0, m_iconTop = 0;
    QRect m_frameRect;   // pixels
    QString m_Caption;
    qint32 m_Alignment = 0;
    qint16 m_RightIOffset = 60;
    qint16 m_TopIOffset = 30;
    bool m_pressedInside = false;
};
