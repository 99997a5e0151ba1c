/*
 * Reads and drives controls, menu items, option buttons and lists through their Qt properties, and
 * adds string scanning, stored settings, unit scaling and hit tests. The file-local helpers look
 * up a property by name first and use the native Qt widget or action call when that property is
 * absent; the public methods build on them. The selection getters share one template that settles
 * fallback and error handling. The string scanner is the stateful part: strtok keeps its text and
 * position in the object between calls, so a scan must begin with a non-empty target. Failures
 * travel as ZxError, and several methods swallow it unless the caller asks for it.
 */
#include "tools/clsUtilityTool.h"

#include <algorithm>
#include <optional>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTextEdit>
#include <QWidget>

#include "platform/Conversions.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

const QString toolsTitle = u"ZxTools"_s;

[[noreturn]] void noSuchMember()
{
    throw ZxError(RuntimeErrors::ObjectDoesNotSupportMember);
}

void requireObject(const QObject *o)
{
    if (!o)
        throw ZxError(RuntimeErrors::ObjectVariableNotSet);
}

// Covers declared properties and those added at run time. Callers need this test because
// QObject::property returns just an invalid QVariant for an unknown name, which would hide a
// missing member.
bool hasProperty(const QObject *o, const char *name)
{
    return o->metaObject()->indexOfProperty(name) >= 0 || o->dynamicPropertyNames().contains(name);
}

QVariant readProperty(const QObject *o, const char *name)
{
    requireObject(o);
    if (!hasProperty(o, name))
        noSuchMember();
    return o->property(name);
}

void writeProperty(QObject *o, const char *name, const QVariant &v)
{
    requireObject(o);
    if (!hasProperty(o, name))
        noSuchMember();
    // setProperty returns false for a run-time property even when it stores the value, so false
    // counts as a failure only when the property is declared in the meta-object.
    if (!o->setProperty(name, v) && o->metaObject()->indexOfProperty(name) >= 0)
        throw ZxError(RuntimeErrors::PropertyIsReadOnly);
}

// Text that is no number, or an invalid value, raises a type mismatch. The result passes through
// the 32-bit conversion, so the wider return type never carries more than a qint32.
qint64 toWhole(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ZxError(RuntimeErrors::TypeMismatch);
    return qint64(Conv::toInt32(d));
}

double toNumber(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ZxError(RuntimeErrors::TypeMismatch);
    return d;
}

qint16 indexOf(const QObject *element)
{
    return Conv::toInt16(toWhole(readProperty(element, "Index")));
}

// A "Value" property takes precedence over the checked state of a button, so an object that
// defines its own Value is judged by that. An object that is neither a button nor has the property
// raises an error through readProperty.
bool optionValue(const QObject *o)
{
    requireObject(o);
    if (auto *b = qobject_cast<const QAbstractButton *>(o); b && !hasProperty(o, "Value"))
        return b->isChecked();
    return readProperty(o, "Value").toBool();
}

bool menuChecked(const QObject *o)
{
    requireObject(o);
    if (auto *a = qobject_cast<const QAction *>(o); a && !hasProperty(o, "Checked"))
        return a->isChecked();
    return readProperty(o, "Checked").toBool();
}

void setMenuChecked(QObject *o, bool on)
{
    requireObject(o);
    if (auto *a = qobject_cast<QAction *>(o); a && !hasProperty(o, "Checked")) {
        // An action that is not checkable cannot show a check mark, so this has to come before
        // setChecked.
        a->setCheckable(true);
        a->setChecked(on);
        return;
    }
    writeProperty(o, "Checked", on);
}

// Gives the zero-based selected row, or a negative number when nothing is selected: currentIndex
// and currentRow both return -1 then, and the callers test for that. A "ListIndex" property on the
// object overrides both.
qint32 listIndex(const QObject *list)
{
    requireObject(list);
    if (!hasProperty(list, "ListIndex")) {
        if (auto *c = qobject_cast<const QComboBox *>(list))
            return c->currentIndex();
        if (auto *l = qobject_cast<const QListWidget *>(list))
            return l->currentRow();
    }
    return qint32(toWhole(readProperty(list, "ListIndex")));
}

qint32 listCount(const QObject *list)
{
    requireObject(list);
    if (!hasProperty(list, "ListCount")) {
        if (auto *c = qobject_cast<const QComboBox *>(list))
            return c->count();
        if (auto *l = qobject_cast<const QListWidget *>(list))
            return l->count();
    }
    return qint32(toWhole(readProperty(list, "ListCount")));
}

void setListIndex(QObject *list, qint32 index)
{
    requireObject(list);
    if (!hasProperty(list, "ListIndex")) {
        if (auto *c = qobject_cast<QComboBox *>(list))
            return c->setCurrentIndex(index);
        if (auto *l = qobject_cast<QListWidget *>(list))
            return l->setCurrentRow(index);
    }
    writeProperty(list, "ListIndex", index);
}

struct Geometry
{
    double left, top, width, height;
};

// Left, Top, Width and Height by name; a widget without them gives its geometry in twips, relative to
// `relativeTo` when that is one of its ancestors, else to its parent.
Geometry geometryOf(const QObject *o, const QWidget *relativeTo = nullptr)
{
    requireObject(o);
    const auto *w = qobject_cast<const QWidget *>(o);
    // "Left" alone decides the route. An object that has it must have Top, Width and Height as
    // numbers too, or the reads below raise an error.
    if (w && !hasProperty(o, "Left")) {
        QPoint topLeft = w->pos();
        // pos() is relative to the parent, so the mapping starts from the parent, which
        // isAncestorOf guarantees to exist. A button at (10, 5) in a frame at (100, 50) of
        // relativeTo gives (110, 55) before the conversion to twips.
        if (relativeTo && relativeTo != w && relativeTo->isAncestorOf(w))
            topLeft = w->parentWidget()->mapTo(relativeTo, w->pos());
        return {Twips::fromPixelsX(topLeft.x()), Twips::fromPixelsY(topLeft.y()), Twips::fromPixelsX(w->width()),
                Twips::fromPixelsY(w->height())};
    }
    return {toNumber(readProperty(o, "Left")), toNumber(readProperty(o, "Top")), toNumber(readProperty(o, "Width")),
            toNumber(readProperty(o, "Height"))};
}

// The factor that turns one unit of the given scale mode into twips; vbUser counts as twips.
// Character and pixel units differ between the axes, hence the horizontal flag. A mode without a
// case raises an invalid procedure call.
double twipsPerUnit(qint16 mode, bool horizontal)
{
    switch (mode) {
    case vbUser:
    case vbTwips: return 1.0;
    case vbPoints: return Twips::perPoint;
    case vbPixels: return horizontal ? Twips::perPixelX() : Twips::perPixelY();
    case vbCharacters: return horizontal ? 120.0 : 240.0;
    case vbInches: return Twips::perInch;
    case vbMillimeters: return Twips::perCentimetre / 10.0;
    case vbCentimeters: return Twips::perCentimetre;
    default: throw ZxError(RuntimeErrors::InvalidProcedureCall);
    }
}

// Calls the container's ScaleX or ScaleY by name, whatever the exact types of its parameters.
std::optional<double> invokeScale(QObject *c, const char *name, double v, qint16 from, qint16 to)
{
    const QMetaObject *mo = c->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != name || m.parameterCount() != 3)
            continue;
        // Built afresh for each candidate, because convert() changes the values in place and a
        // failed overload must not leave altered arguments for the next one.
        QVariant args[3] = {QVariant(v), QVariant(int(from)), QVariant(int(to))};
        bool converted = true;
        for (int k = 0; k < 3; ++k)
            converted = converted && args[k].convert(m.parameterMetaType(k));
        if (!converted)
            continue;
        // Supplies storage of the method's own return type for invoke to write into; toNumber then
        // brings any numeric type to double.
        QVariant ret(m.returnMetaType(), nullptr);
        if (m.invoke(c, Qt::DirectConnection, QGenericReturnArgument(m.returnMetaType().name(), ret.data()),
                     QGenericArgument(args[0].typeName(), args[0].constData()),
                     QGenericArgument(args[1].typeName(), args[1].constData()),
                     QGenericArgument(args[2].typeName(), args[2].constData())))
            return toNumber(ret);
    }
    // No value means that no three-parameter method of that name could be called, which lets
    // scale() choose its own conversion.
    return std::nullopt;
}

// The container's own ScaleX or ScaleY wins. A widget without one, or no container at all, uses
// the fixed factors by way of twips: 3 vbCharacters to vbTwips gives 3 * 120 / 1 = 360
// horizontally and 3 * 240 / 1 = 720 vertically. A container that is not a widget must have the
// method, else an error is raised.
double scale(QObject *container, bool horizontal, double v, qint16 from, qint16 to)
{
    if (container) {
        if (auto r = invokeScale(container, horizontal ? "ScaleX" : "ScaleY", v, from, to))
            return *r;
        if (!container->isWidgetType())
            noSuchMember();
    }
    return v * twipsPerUnit(from, horizontal) / twipsPerUnit(to, horizontal);
}

qint32 rounded(double v)
{
    return Conv::toInt32(v);
}

// The machine-wide key SOFTWARE\<app>\<section> lives in the machine store file of its first
// component, in the group of the rest. A component that would leave the store's folder is refused.
bool machineLocation(const QString &appName, const QString &section, QString &file, QString &group)
{
    QString rest = appName;
    if (!appName.isEmpty() && !section.isEmpty())
        rest += QLatin1Char('\\');
    rest += section;
    // Dropping empty parts makes doubled, leading and trailing backslashes harmless. App "A\B"
    // with section "C" gives file "A" and group "B/C"; an empty app with section "X\Y" gives file
    // "X" and group "Y".
    QStringList parts = rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    file = parts.takeFirst();
    if (file == u"."_s || file == u".."_s || file.contains(QLatin1Char('/')))
        return false;
    group = parts.join(QLatin1Char('/'));
    return true;
}

// Returns the 1-based position of the first character at or after iBegin whose membership in
// sDelims equals wantDelimiter, or 0 when there is none. An empty target gives 0 for any iBegin,
// and so does a start past the end; a start below 1 in a non-empty target is an error. Positions
// are 16-bit, so longer targets are refused.
qint16 scanFor(const QString &sTarget, const QString &sDelims, qint16 iBegin, bool wantDelimiter)
{
    const qsizetype len = sTarget.size();
    if (len > 32767)
        throw ZxError(RuntimeErrors::Overflow);
    if (len > 0 && iBegin < 1)
        throw ZxError(RuntimeErrors::InvalidProcedureCall);
    for (qsizetype i = std::max<qsizetype>(iBegin, 1); i <= len; ++i)
        if (sDelims.contains(sTarget.at(i - 1)) == wantDelimiter)
            return qint16(i);
    // The 16-bit counter of a scan that runs to position 32767 steps past it.
    if (len == 32767 && iBegin <= len)
        throw ZxError(RuntimeErrors::Overflow);
    return 0;
}

// The selection readers: the selection when there is one; else the fallback (when asked for) and error
// 6001, which reaches the caller only with bRaiseError. Without an applied fallback any error gives
// IdxIfErr.
template <typename T, typename Find, typename Fallback>
T selectionOrFallback(Find find, Fallback fallback, bool bDefToBaseIdx, qint16 IdxIfErr, bool bRaiseError)
{
    T result = 0;
    bool fellBack = false;
    try {
        if (const std::optional<T> found = find())
            return *found;
        if (bDefToBaseIdx) {
            result = fallback();
            // Set only after fallback() has returned. If the fallback itself raises a ZxError, for
            // example because an element has no Index, the handler still sees false and gives
            // IdxIfErr.
            fellBack = true;
        }
        // Runs after a successful fallback too: a missing selection is an error either way, and
        // the handler decides whether the caller gets the exception or the result.
        modErrors::RaiseObjErrorEx(enuobeNoSelectionFound, toolsTitle, u"No Selection Found"_s);
    } catch (const ZxError &) {
        if (!fellBack)
            result = IdxIfErr;
        if (bRaiseError)
            throw;
        return result;
    }
}

// Returns the element's Index property, not its place in the list; the two differ when the indexes
// have gaps. With several elements on, the first in list order wins.
std::optional<qint16> firstOn(const QObjectList &elements, bool (*isOn)(const QObject *))
{
    for (const QObject *e : elements)
        if (isOn(e))
            return indexOf(e);
    return std::nullopt;
}

// An empty list gives 0 and still counts as an applied fallback, so IdxIfErr is not used in that
// case.
qint16 firstIndex(const QObjectList &elements)
{
    return elements.isEmpty() ? 0 : indexOf(elements.first());
}

} // namespace

// Callers that go through this one object also share its strtok scan, so a new target from one of
// them replaces the text another was still walking through.
clsUtilityTool &clsUtilityTool::instance()
{
    static clsUtilityTool one;
    return one;
}

// Position of the first character that is not in sDelims, or 0. Unlike the C function of the same
// name, it returns a 1-based position and not a length.
qint16 clsUtilityTool::strspn(const QString &sTarget, const QString &sDelims, qint16 iBegin)
{
    return scanFor(sTarget, sDelims, iBegin, false);
}

qint16 clsUtilityTool::strcspn(const QString &sTarget, const QString &sDelims, qint16 iBegin)
{
    // Position of the first character that is in sDelims, or 0 when no delimiter follows; strtok
    // reads that 0 as "the token runs to the end".
    return scanFor(sTarget, sDelims, iBegin, true);
}

// A non-empty target starts a scan and returns its first token; an empty one continues the scan,
// possibly with other delimiters. With "a,b" and ",", the first call finds start 1 and end 2 and
// returns "a". The second skips to 3, finds no delimiter, takes 4 as the end and returns "b". The
// third finds nothing from 4 on, clears the text and returns an empty string, as do further calls
// until a new target is given.
QString clsUtilityTool::strtok(const QString &sTarget, const QString &sDelims)
{
    if (!sTarget.isEmpty()) {
        if (sTarget.size() > 32767)
            throw ZxError(RuntimeErrors::Overflow);
        m_text = sTarget;
        m_length = qint16(sTarget.size());
        m_position = 1;
    } else if (m_text.isEmpty()) {
        return {};
    }
    m_position = strspn(m_text, sDelims, m_position);
    if (m_position == 0) {
        m_text.clear();
        return {};
    }
    qint16 end = strcspn(m_text, sDelims, m_position);
    if (end == 0)
        end = Conv::add16(m_length, 1);
    // Positions are 1-based and mid() is 0-based; end lies one past the token, so the difference
    // is its length.
    const QString token = m_text.mid(m_position - 1, end - m_position);
    // Points at the delimiter, not after it; the strspn of the next call skips it together with
    // any delimiters that follow, so runs of them yield no empty tokens.
    m_position = end;
    return token;
}

// Compares in twips: the pointer's pixels are multiplied by the caller's factors, so client x 10
// at 15 twips per pixel becomes 150. The control's geometry is taken relative to hContainer when
// that is an ancestor, to match the mapped pointer. All four edges count as inside.
bool clsUtilityTool::MouseOver(QObject *Control, QWidget *hContainer, qint16 TwipsPerPixelX,
                               qint16 TwipsPerPixelY)
{
    const QPoint screen = ScreenPointer::position();
    const QPoint client = hContainer ? hContainer->mapFromGlobal(screen) : screen;
    const qint32 x = Conv::mul32(client.x(), TwipsPerPixelX);
    const qint32 y = Conv::mul32(client.y(), TwipsPerPixelY);
    const Geometry g = geometryOf(Control, hContainer);
    const qint32 left = rounded(g.left), top = rounded(g.top);
    const qint32 right = rounded(left + g.width), bottom = rounded(top + g.height);
    return top <= y && y <= bottom && left <= x && x <= right;
}

// Gives sDefault for an unknown location, a refused machine path, a missing item or any exception,
// so a caller cannot tell these from a stored value equal to the default.
QString clsUtilityTool::GetSettingEx(ERegistryLocation eRegLoc, const QString &sAppName, const QString &sSection,
                                     const QString &sItemName, const QString &sDefault)
{
    try {
        if (eRegLoc == CurrentUserLevel)
            return SettingsStore::getSetting(sAppName, sSection, sItemName, sDefault, SettingsStore::Scope::User);
        if (eRegLoc != LocalMachineLevel)
            return sDefault;
        QString file, group;
        if (!machineLocation(sAppName, sSection, file, group))
            return sDefault;
        QSettings store(SettingsStore::fileName(file, SettingsStore::Scope::Machine), QSettings::IniFormat);
        // The group from machineLocation is joined by slashes, the separator QSettings uses for
        // nested groups, so group "B/C" and item "D" read the key "B/C/D".
        const QVariant v = store.value(group.isEmpty() ? sItemName : group + QLatin1Char('/') + sItemName);
        // Only a text value counts; anything the store holds in another form gives the default.
        if (store.status() != QSettings::NoError || v.typeId() != QMetaType::QString)
            return sDefault;
        const QString text = v.toString();
        // The text ends at its first NUL character; whatever follows it is dropped.
        const qsizetype nul = text.indexOf(QChar(0));
        return nul < 0 ? text : text.left(nul);
    } catch (...) {
        return sDefault;
    }
}

// Gives no sign of failure: an unknown location or a refused machine path saves nothing, and every
// exception is swallowed. The machine branch passes the file and group from machineLocation, so an
// item is addressed by the same split GetSettingEx reads with.
void clsUtilityTool::SaveSettingEx(ERegistryLocation eRegLoc, const QString &sAppName, const QString &sSection,
                                   const QString &sItemName, const QString &sItemValue)
{
    try {
        if (eRegLoc == CurrentUserLevel) {
            SettingsStore::saveSetting(sAppName, sSection, sItemName, sItemValue, SettingsStore::Scope::User);
        } else if (eRegLoc == LocalMachineLevel) {
            QString file, group;
            if (machineLocation(sAppName, sSection, file, group))
                SettingsStore::saveSetting(file, group, sItemName, sItemValue, SettingsStore::Scope::Machine);
        }
    } catch (...) {
    }
}

qint16 clsUtilityTool::GetMEMenuOpt(const QObjectList &MenuOpts, bool bDefToBaseIdx, qint16 IdxIfErr,
                                    bool bRaiseError)
{
    return selectionOrFallback<qint16>([&] { return firstOn(MenuOpts, menuChecked); },
                                       [&] { return firstIndex(MenuOpts); }, bDefToBaseIdx, IdxIfErr, bRaiseError);
}

// Checks the items whose Index matches and unchecks the rest. If none matches, the item that was
// checked before is checked again; bDefToBaseIdx matters only when there was none. With items 0, 1
// and 2, item 1 checked and Index 5, item 1 ends up checked and the error is raised, reaching the
// caller only with bRaiseError.
void clsUtilityTool::SetMEMenuOpt(const QObjectList &MenuOpts, qint16 Index, bool bDefToBaseIdx, bool bRaiseError)
{
    try {
        QObject *previous = nullptr;
        bool found = false;
        for (QObject *item : MenuOpts) {
            // Must be read before setMenuChecked overwrites the state, or there would be nothing
            // to restore. With several checked items the last one is remembered.
            if (menuChecked(item))
                previous = item;
            const bool match = indexOf(item) == Index;
            setMenuChecked(item, match);
            found = found || match;
        }
        if (found)
            return;
        if (previous)
            setMenuChecked(previous, true);
        else if (bDefToBaseIdx && !MenuOpts.isEmpty())
            setMenuChecked(MenuOpts.first(), true);
        modErrors::RaiseObjErrorEx(enuobeControlArrayElementDoesNotExist, toolsTitle,
                                   u"Control array element %1 does not exist."_s.arg(Index));
    } catch (const ZxError &) {
        if (bRaiseError)
            throw;
    }
}

qint16 clsUtilityTool::GetSelOpt(const QObjectList &Opts, bool bDefToBaseIdx, qint16 IdxIfErr, bool bRaiseError)
{
    return selectionOrFallback<qint16>([&] { return firstOn(Opts, optionValue); }, [&] { return firstIndex(Opts); },
                                       bDefToBaseIdx, IdxIfErr, bRaiseError);
}

// An index out of range, including -1, leaves an existing selection alone, so this cannot clear a
// list. Row 0 is chosen only when nothing is selected, the list has rows and bDefToBaseIdx is set.
// Errors from a null or unsuitable object reach the caller even without bRaiseError, as there is
// no handler here.
void clsUtilityTool::SetComboIndex(QObject *Combo, qint32 Index, bool bDefToBaseIdx, bool bRaiseError)
{
    const qint32 count = listCount(Combo);
    if (Index >= 0 && Index < count) {
        setListIndex(Combo, Index);
        return;
    }
    if (listIndex(Combo) < 0 && count > 0 && bDefToBaseIdx)
        setListIndex(Combo, 0);
    if (bRaiseError)
        throw ZxError(RuntimeErrors::SubscriptOutOfRange);
}

// The fallback is row 0 whatever the list holds. Unlike in SetComboIndex, a ZxError from a null or
// unsuitable object is caught by the template and becomes IdxIfErr, unless bRaiseError is set.
qint32 clsUtilityTool::GetComboIndex(QObject *Combo, bool bDefToBaseIdx, qint16 IdxIfErr, bool bRaiseError)
{
    const auto selected = [&]() -> std::optional<qint32> {
        const qint32 index = listIndex(Combo);
        return index >= 0 ? std::optional<qint32>(index) : std::nullopt;
    };
    return selectionOrFallback<qint32>(selected, [] { return 0; }, bDefToBaseIdx, IdxIfErr, bRaiseError);
}

// Changes the caller's string in place and also returns it. Only the first character is raised and
// the rest keeps its case: "ab CD" becomes "Ab CD".
QString clsUtilityTool::ProperCase(QString &s)
{
    if (s.isEmpty())
        return s;
    // A character outside the basic plane takes two QChars, and neither half has an upper case
    // alone, so the pair is joined, converted and split again.
    if (s.size() > 1 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate()) {
        const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(s.at(0), s.at(1)));
        if (QChar::requiresSurrogates(upper)) {
            s[0] = QChar::highSurrogate(upper);
            s[1] = QChar::lowSurrogate(upper);
        }
        return s;
    }
    s[0] = s.at(0).toUpper();
    return s;
}

// All four edges belong to the rectangle, so a point on the border shared by two adjacent
// rectangles hits both. A negative width or height never hits.
bool clsUtilityTool::HitTest(float Left, float Top, float Width, float Height, float X, float Y)
{
    const float right = Left + Width;
    const float bottom = Top + Height;
    return Left <= X && X <= right && Top <= Y && Y <= bottom;
}

// Scales the four edges, not a width and height: Left and Right by the horizontal factor, Top and
// Bottom by the vertical one. Each edge is rounded on its own.
RECT clsUtilityTool::ScaleRect(const RECT &Rec, qint16 FromScale, qint16 ToScale, QObject *Container)
{
    RECT r;
    r.Left = rounded(scale(Container, true, Rec.Left, FromScale, ToScale));
    r.Top = rounded(scale(Container, false, Rec.Top, FromScale, ToScale));
    r.Right = rounded(scale(Container, true, Rec.Right, FromScale, ToScale));
    r.Bottom = rounded(scale(Container, false, Rec.Bottom, FromScale, ToScale));
    return r;
}

// FromScale must name the unit the control's geometry is in, which is twips for a widget without a
// "Left" property. The position is relative to the control's parent; Container only supplies the
// scaling and does not shift the origin.
RECT clsUtilityTool::GetScaledRect(QObject *RectangularCtl, qint16 FromScale, qint16 ToScale, QObject *Container)
{
    const Geometry g = geometryOf(RectangularCtl);
    RECT r;
    r.Left = rounded(g.left);
    r.Top = rounded(g.top);
    r.Right = rounded(oRight(RectangularCtl));
    r.Bottom = rounded(oBottom(RectangularCtl));
    return ScaleRect(r, FromScale, ToScale, Container);
}

float clsUtilityTool::oBottom(QObject *obj)
{
    const Geometry g = geometryOf(obj);
    return float(g.top + g.height);
}

float clsUtilityTool::oRight(QObject *obj)
{
    const Geometry g = geometryOf(obj);
    return float(g.left + g.width);
}

// QPlainTextEdit does not derive from QTextEdit, so each needs its own branch. A null pointer or
// any other kind of object fails all the casts and is ignored.
void clsUtilityTool::SelectText(QObject *txt)
{
    if (auto *line = qobject_cast<QLineEdit *>(txt))
        line->setSelection(0, int(line->text().size()));
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(txt))
        plain->selectAll();
    else if (auto *rich = qobject_cast<QTextEdit *>(txt))
        rich->selectAll();
}

// Collects descendants at any depth named name_<digits> that have an Index property: "opt" finds
// "opt_0" and "opt_12" but not "opt_x" or "myopt_1". A null container gives an empty list. The
// pointers stay owned by their parents.
QObjectList clsUtilityTool::ControlArray(const QObject *container, const QString &name)
{
    QObjectList elements;
    if (!container)
        return elements;
    // Escaping keeps characters of the name that have a meaning in patterns literal.
    const QRegularExpression pattern(u"^"_s + QRegularExpression::escape(name) + u"_\\d+$"_s);
    for (QObject *o : container->findChildren<QObject *>(pattern))
        if (o->property("Index").isValid())
            elements << o;
    // Sorts by the numeric Index, since by name "opt_10" would come before "opt_2". Elements with
    // equal indexes keep the order in which they were found, and the first element serves as the
    // fallback for the selection getters.
    std::stable_sort(elements.begin(), elements.end(), [](const QObject *a, const QObject *b) {
        return a->property("Index").toInt() < b->property("Index").toInt();
    });
    return elements;
}
