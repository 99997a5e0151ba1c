/*
 * Checks what the user typed and reports the first problem in a message box unless the caller asks
 * for quiet. Paths go through pathProblem, which returns a message or nothing; numbers go through
 * readNumber, which returns a value or nothing. The public functions turn that into true or false,
 * and some also write back through their reference parameters.
 */
#include "app/core/modSubMain.h"

#include <cmath>

#include <QLocale>

#include "app/core/NumberFormat.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

void showCritical(const QString &prompt, const QString &title)
{
    MessageBoxService::msgBox(prompt, MsgBox::vbCritical | MsgBox::vbOKOnly, title);
}

// The reason why path is no usable folder path, or nothing. A check that raises counts as failed.
std::optional<QString> pathProblem(const QString &path)
{
    if (path.trimmed().isEmpty())
        return u"Please enter or select a path name."_s;
    // Each check must return true when the path passes, which is why the PathIsTooLong result is
    // negated below.
    const auto failed = [](auto check) {
        try {
            return !check();
        } catch (const ZxError &) {
            return true;
        }
    };
    // The order decides which message appears, as the first failure ends the function. The device
    // check comes last, when the path is known to start with a slash.
    if (failed([&] { return !clsFileTool::PathIsTooLong(path); }))
        return u"The path is too long. The maximum length is %1 characters."_s.arg(clsFileTool::TypedPathLimit);
    if (failed([&] { return clsFileTool::PathNameIsValid(path, false, false); }))
        return u"The path name is not valid."_s;
    if (!path.startsWith(u'/'))
        return u"Please enter a 'Full Path' (ex. /FolderName/)."_s;
    if (failed([&] { return clsFileTool::IsDeviceAvailable(path); })) {
        // Name the volume when one holds the path, else the folder as typed.
        const QString root = clsFileTool::GetRoot(path, false);
        const QString volume = root.isEmpty() ? clsFileTool::UnPreparePath(path, true)
                                              : clsFileTool::UnPreparePath(root, true);
        return u"The "_s + volume + u" drive is not valid."_s;
    }
    return std::nullopt;
}

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    // Reading by locale can accept texts such as "inf" or "nan", which have no place in a range,
    // so they count as no number.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

namespace modSubMain {

// Title and prompt are also outputs: a title of "?" is replaced by the program's title, and prompt
// holds the message even when bQuiet suppresses the box. After success, prompt keeps just the
// quoted path.
bool ValidatePathEntry(const QString &path, QString &title, bool bUnused, bool bQuiet, QString &prompt)
{
    Q_UNUSED(bUnused)
    if (title == u"?"_s)
        title = SettingsStore::programTitle();
    prompt = path.isEmpty() ? QString() : u"'"_s + path + u"'\r\n\r\n"_s;
    const std::optional<QString> problem = pathProblem(path);
    if (!problem)
        return true;
    // A path of blanks would show as empty quotes, so the message stands without them.
    if (path.trimmed().isEmpty())
        prompt = *problem;
    else
        prompt += *problem;
    if (!bQuiet)
        showCritical(prompt, title);
    return false;
}

bool ValidateNumeric(const QString &text, const QString &title)
{
    try {
        if (readNumber(text))
            return true;
        showCritical(u"Please enter a numeric value."_s, title);
    } catch (const ZxError &e) {
        showCritical(e.description() + u" ("_s + QString::number(e.number()) + u")"_s, title);
    }
    return false;
}

bool ValidateRange(const QVariant &value, float min, float max, const QString &units, const QString &title,
                   QString &numberFormat, bool bQuiet)
{
    if (numberFormat == u"-1"_s)
        numberFormat = u"0.00"_s;
    QVariant v = value;
    // A control may be passed instead of a value; its "text" property is then checked like typed
    // text.
    if (QObject *box = value.value<QObject *>())
        v = box->property("text");
    std::optional<double> number;
    if (v.typeId() == QMetaType::QString)
        number = readNumber(v.toString());
    else if (v.canConvert<double>() && v.isValid())
        number = v.toDouble();
    // Both limits are inside the range. Text that is no number leaves number empty and fails like
    // a value outside it.
    if (number && *number >= double(min) && *number <= double(max))
        return true;
    if (!bQuiet)
        showCritical(u"Please enter a number between "_s + NumberFormat::format(min, numberFormat) + u" and "_s
                         + NumberFormat::format(max, numberFormat) + u" "_s + units + u"."_s,
                     title);
    return false;
}

bool ValidateRange(const QVariant &value, float min, float max, const QString &units, const QString &title,
                   const QString &numberFormat, bool bQuiet)
{
    // The non-const copy selects the overload above; passing numberFormat itself would call this
    // function again without end. A "-1" replaced there changes the copy, not the caller's string.
    QString format = numberFormat;
    return ValidateRange(value, min, max, units, title, format, bQuiet);
}

} // namespace modSubMain
