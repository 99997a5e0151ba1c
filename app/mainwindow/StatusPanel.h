#pragma once
#include <QPixmap>
#include <QWidget>

class QLabel;

// One keyed panel of the main window's status bar: an optional picture before a one-line text.
// A double click raises PanelDblClick. A panel that gives way asks for its whole text but, when the
// bar is short of room, shrinks first and shows its text shortened in the middle; Text() stays whole.
class StatusPanel : public QWidget
{
    Q_OBJECT
public:
    StatusPanel(const QString &key, const QString &toolTip, QWidget *parent = nullptr);

    QString Key() const { return objectName(); }
    QString Text() const;
    void setText(const QString &v);
    bool HasPicture() const { return !m_picture.isNull(); }
    void setPicture(const QPixmap &v);
    bool GivesWay() const { return m_givesWay; }
    void setGivesWay(bool v);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void PanelDblClick(StatusPanel *Panel);

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QLabel *m_icon;
    QLabel *m_text;
    QPixmap m_picture;
    QString m_fullText;
    bool m_givesWay = false;

    void showText();
};
