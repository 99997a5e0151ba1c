// miscctls/SmallCombo.h
#pragma once
#include "zxmiscctlsv3_export.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

class PropertyBag;
class QListWidget;

// A compact drop-down list, 17 pixels high, in a small font. The box ("Picture1") shows the entry
// chosen last and a down arrow; a left press on the box opens the list ("List1") below it, growing
// the widget downwards and raising it above its siblings; choosing an entry (or setting ListIndex by
// code) closes the list and raises Click. Geometry is in pixels.
//
// Callers fill it by name: "AddItem", "Clear", "ListIndex", "ListCount" and "StdHelp" are reachable
// through QMetaObject/QObject::property. List members raise ZxError 5 (index) or 380/381 (value).
// Only ForeColor is stored. The box carries the chosen entry's text as its accessible name.
// Help ids go to the box, the list and this widget as the dynamic properties "HelpContextID" and
// "WhatsThisHelpID"; the list's "Tag" keeps the What's-This id as decimal text.
class ZXMISCCTLSV3_EXPORT SmallCombo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint16 ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(qint16 ListCount READ ListCount)
public:
    explicit SmallCombo(QWidget *parent = nullptr);
    ~SmallCombo() override;

    // Out of range reads give ""; out-of-range writes raise 381.
    QString List(qint16 Index) const;
    void setList(qint16 Index, const QString &v);
    qint16 ListIndex() const;
    // -1 clears the choice; any other value outside the entries raises 380.
    void setListIndex(qint16 v);
    void RemoveItem(qint16 Index);
    void Refresh();
    qint16 NewIndex() const { return m_newIndex; }
    qint16 ListCount() const;
    // Index, when given, is a position from 0 to ListCount.
    Q_INVOKABLE void AddItem(const QString &Item, const QVariant &Index = QVariant());
    Q_INVOKABLE void Clear();
    quint32 BackColor() const { return m_BackColor; }
    void setBackColor(quint32 v);
    quint32 ForeColor() const { return m_ForeColor; }
    void setForeColor(quint32 v);
    Q_INVOKABLE void WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId);
    Q_INVOKABLE void StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId);
    bool bWhatsThisHelp() const { return m_bWhatsThisHelp; }
    void setbWhatsThisHelp(bool v);

    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The container's design-mode flag: false while the window is being designed. Run mode by default.
    bool AmbientUserMode() const { return m_userMode; }
    void setAmbientUserMode(bool v);

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    void PropertyChanged(const QString &key);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class SmallComboBox;
    void Picture1_MouseDown(Qt::MouseButton button, const QPoint &clientPos);
    void Picture1_MouseUp();
    void Picture1_Paint(QPainter &p);
    void List1_Click();
    void exitFocus();
    void applyColours();
    void setHelpIds(const char *name, qint32 id);
    void checkIndex(int index, int last, qint32 error) const;

    QWidget *Picture1 = nullptr;
    QListWidget *List1 = nullptr;
    QRect m_arrowRect;              // box client pixels; right and bottom exclusive
    quint32 m_arrowState;
    QString m_shownText;
    QString m_WhatsThisHelpFile;
    QString m_StdHelpFile;
    bool m_bWhatsThisHelp = false;
    quint32 m_BackColor;
    quint32 m_ForeColor;
    qint16 m_newIndex = -1;
    int m_rowBeforePress = -1;
    bool m_quiet = false;           // list members change rows without the list reporting a click
    bool m_userMode = true;
    QMetaObject::Connection m_focusWatch;
};
