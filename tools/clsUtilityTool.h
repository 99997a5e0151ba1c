#pragma once
#include "zxtoolsv3_export.h"

#include <QObject>
#include <QString>

class QWidget;

enum ERegistryLocation : qint32 {
    LocalMachineLevel = 0,
    CurrentUserLevel = 1,
};

// The units of lengths on a window.
enum ScaleModeConstants : qint16 {
    vbUser = 0,
    vbTwips = 1,
    vbPoints = 2,
    vbPixels = 3,
    vbCharacters = 4,
    vbInches = 5,
    vbMillimeters = 6,
    vbCentimeters = 7,
};

struct RECT
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    friend bool operator==(const RECT &, const RECT &) = default;
};

// Tokenizer, mouse-over test, settings access and the helpers for controls, selections and geometry.
// One instance per library through instance(); the tokenizer state belongs to the instance, so a
// caller that scans while others may scan keeps an instance of its own.
//
// Controls are reached by name, as the program's windows and user controls offer them:
// - A control array is a list of objects named name_<n> that carry the dynamic property "Index"
//   (ControlArray finds them). An option reads its value from QAbstractButton::isChecked, else from the
//   property "Value"; a menu item reads and sets QAction's check mark, else the property "Checked".
// - A list control offers the properties "ListIndex" and "ListCount" (SmallCombo); a QComboBox or
//   QListWidget without them is read through its current index and count.
// - A rectangular control offers "Left", "Top", "Width" and "Height"; a widget without them gives its
//   geometry in twips of its parent.
// - A container converts lengths with its invokable ScaleX and ScaleY (value, from, to); a widget
//   without them converts between the fixed units itself, the user scale (0) being twips.
// A missing property raises ZxError 438 (object does not support the member).
class ZXTOOLSV3_EXPORT clsUtilityTool
{
public:
    clsUtilityTool() = default;
    static clsUtilityTool &instance();

    // A new non-empty sTarget starts a scan; an empty one continues it. Runs of delimiters separate
    // tokens; the end of the scan and every call after it give "". Texts longer than 32767 characters
    // raise 6.
    QString strtok(const QString &sTarget, const QString &sDelims);
    // 1-based positions, 0 when none: the first character at or after iBegin that is not (strspn) or is
    // (strcspn) in sDelims. iBegin below 1 raises 5 for a non-empty sTarget.
    static qint16 strspn(const QString &sTarget, const QString &sDelims, qint16 iBegin);
    static qint16 strcspn(const QString &sTarget, const QString &sDelims, qint16 iBegin);
    // True when the pointer, in hContainer's client coordinates times the twips per pixel, lies inside
    // the control's Left, Top, Width and Height, edges included. A null hContainer means the screen.
    static bool MouseOver(QObject *Control, QWidget *hContainer, qint16 TwipsPerPixelX, qint16 TwipsPerPixelY);
    // Never raise: any failure gives sDefault, or stores nothing.
    static QString GetSettingEx(ERegistryLocation eRegLoc, const QString &sAppName, const QString &sSection,
                                const QString &sItemName, const QString &sDefault = {});
    static void SaveSettingEx(ERegistryLocation eRegLoc, const QString &sAppName, const QString &sSection,
                              const QString &sItemName, const QString &sItemValue);

    // The selection members raise 6001 "No Selection Found" (source "ZxTools") when nothing is
    // selected and 6000 when SetMEMenuOpt finds no element of that index, after they applied the
    // fallback; with bRaiseError false they return the fallback (or IdxIfErr) instead.
    static qint16 GetMEMenuOpt(const QObjectList &MenuOpts, bool bDefToBaseIdx = true, qint16 IdxIfErr = 0,
                               bool bRaiseError = true);
    static void SetMEMenuOpt(const QObjectList &MenuOpts, qint16 Index, bool bDefToBaseIdx = true,
                             bool bRaiseError = true);
    static qint16 GetSelOpt(const QObjectList &Opts, bool bDefToBaseIdx = true, qint16 IdxIfErr = 0,
                            bool bRaiseError = true);
    // Raises 9 when Index lies outside the list and bRaiseError is true.
    static void SetComboIndex(QObject *Combo, qint32 Index, bool bDefToBaseIdx = true, bool bRaiseError = true);
    static qint32 GetComboIndex(QObject *Combo, bool bDefToBaseIdx = true, qint16 IdxIfErr = 0,
                                bool bRaiseError = true);
    // Upper-cases the first character in s and returns s; the rest stays as it is.
    static QString ProperCase(QString &s);
    static bool HitTest(float Left, float Top, float Width, float Height, float X, float Y);
    static RECT ScaleRect(const RECT &Rec, qint16 FromScale, qint16 ToScale, QObject *Container);
    static RECT GetScaledRect(QObject *RectangularCtl, qint16 FromScale, qint16 ToScale, QObject *Container);
    static float oBottom(QObject *obj);
    static float oRight(QObject *obj);
    // Selects the whole text of a line or text edit; other controls are left alone.
    static void SelectText(QObject *txt);

    // The elements of the control array `name` under container (searched recursively), in ascending
    // Index.
    static QObjectList ControlArray(const QObject *container, const QString &name);

private:
    QString m_text;
    qint16 m_length = 0;
    qint16 m_position = 0;
};
