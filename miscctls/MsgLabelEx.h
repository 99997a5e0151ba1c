// miscctls/MsgLabelEx.h
#pragma once
#include "zxmiscctlsv3_export.h"

#include <QStringList>
#include <QWidget>

class PropertyBag;

// A read-only, multi-line label that sizes itself to its text. Assigning Caption splits the text at
// each CR LF, measures the lines in the widget's font and resizes the widget to the widest line and
// all the lines plus Offset on every side. Lengths are twips (15 to a pixel at 96 dpi); the widget's
// own size is its extender size.
//
// The host sets the instance name (objectName) first, then calls InitProperties() for a new
// placement or ReadProperties() to restore stored data; WriteProperties() stores what differs from
// the defaults. Lets that change stored data emit PropertyChanged with the storage key (ShowFocus
// does not); restoring emits none. Colours are 0x00BBGGRR values or 0x800000nn system colours.
class ZXMISCCTLSV3_EXPORT MsgLabelEx : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    explicit MsgLabelEx(QWidget *parent = nullptr);
    ~MsgLabelEx() override;

    QString Caption() const;
    // Always measures and resizes, also for the same text (the font or Offset may have changed).
    void setCaption(const QString &v);
    quint32 BackColor() const { return m_BackColor; }
    void setBackColor(quint32 v);
    quint32 ForeColor() const { return m_ForeColor; }
    void setForeColor(quint32 v);
    bool Border() const { return m_Border; }
    void setBorder(bool v);
    // The margin in twips; the size follows only at the next Caption assignment.
    qint16 Offset() const { return m_Offset; }
    void setOffset(qint16 v);
    quint32 BorderColor() const { return m_BorderColor; }
    void setBorderColor(quint32 v);
    bool ShowFocus() const { return m_ShowFocus; }
    void setShowFocus(bool v);
    void Refresh();

    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

Q_SIGNALS:
    // Button 1 left, 2 right, 4 middle; Shift 1 shift, 2 control, 4 alt; X and Y in twips.
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void PropertyChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    template <typename T> void assign(T &field, T v, const QString &key);
    void report(const QString &key);
    QString instanceName() const { return objectName(); }

    QStringList m_lines{QString()};
    qint16 m_UBound = 0;
    qint32 m_widestLine = 0;
    qint32 m_lineHeight = 0;
    bool m_Border = false;
    qint16 m_Offset = 0;
    quint32 m_BorderColor = 0;
    bool m_ShowFocus = false;
    bool m_hasFocus = false;
    quint32 m_BackColor = 0xFFFFFF;
    quint32 m_ForeColor = 0;
    int m_drawWidth = 1;
    bool m_restoring = false;
};
