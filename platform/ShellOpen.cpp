/*
 * Finds the installed applications that can open a file, builds their command lines and starts
 * them. The file's MIME types and the mimeapps.list files give an ordered list of ids, and resolve
 * loads the entry behind each id and keeps it when commandFor can build a command from it.
 * defaultApplication stops at the first such entry, while applicationsFor collects them all in the
 * same order. startWith builds the command again just before the launch. openDefault goes past
 * this lookup and leaves the choice to Qt.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/RegularFile.h"

using namespace Qt::StringLiterals;

namespace ShellOpen {
namespace {

QStringList envDirs(const char *var, const QString &fallback)
{
    const QString v = qEnvironmentVariable(var);
    QStringList out;
    // An unset and an empty variable both take the fallback, while a value of colons alone gives
    // an empty list.
    for (const QString &d : (v.isEmpty() ? fallback : v).split(u':', Qt::SkipEmptyParts))
        out.append(d);
    return out;
}

QString envHome(const char *var, const QString &fallback)
{
    const QString v = qEnvironmentVariable(var);
    // The fallback is joined straight to the home path, so it must begin with a slash.
    return v.isEmpty() ? QDir::homePath() + fallback : v;
}

QStringList dataDirs()
{
    return QStringList{envHome("XDG_DATA_HOME", u"/.local/share"_s)}
        + envDirs("XDG_DATA_DIRS", u"/usr/local/share:/usr/share"_s);
}

// The mimeapps.list files in order of precedence.
QStringList mimeAppsLists()
{
    QStringList desktops;
    // File names use the lower-case desktop name: with X:Y each folder gives x-mimeapps.list,
    // y-mimeapps.list and then mimeapps.list.
    for (const QString &d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops.append(d.toLower());
    QStringList dirs = QStringList{envHome("XDG_CONFIG_HOME", u"/.config"_s)}
        + envDirs("XDG_CONFIG_DIRS", u"/etc/xdg"_s);
    for (const QString &d : dataDirs())
        dirs.append(d + u"/applications"_s);
    QStringList out;
    for (const QString &dir : dirs) {
        for (const QString &desk : desktops)
            out.append(dir + u'/' + desk + u"-mimeapps.list"_s);
        out.append(dir + u"/mimeapps.list"_s);
    }
    return out;
}

// Value unescaping of desktop entries: \s \n \t \r \\.
QString unescapeValue(const QString &v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // An unknown escape loses its backslash and keeps the character, which also turns a
        // doubled backslash into one. A lone backslash at the end is kept.
        if (v[i] == u'\\' && i + 1 < v.size()) {
            const QChar c = v[++i];
            out += c == u's' ? u' ' : c == u'n' ? u'\n' : c == u't' ? u'\t' : c == u'r' ? u'\r' : c;
        } else {
            out += v[i];
        }
    }
    return out;
}

using Group = QHash<QString, QString>;

// The groups of an INI-like file of the desktop formats (keys kept as written, no Qt INI escaping).
QHash<QString, Group> readGroups(const QString &path)
{
    QHash<QString, Group> groups;
    // Desktop entries lie in folders other programs write to; a real one is small.
    RegularFile::Reader f(path);
    QByteArray bytes;
    // A failed read looks like a file without groups, so callers need no error path for missing
    // files.
    if (!f.readAll(bytes, 1 << 20))
        return groups;
    QString current;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without a key and lines that come before the first group header.
        if (eq <= 0 || current.isEmpty())
            continue;
        Group &g = groups[current];
        const QString key = line.left(eq).trimmed();
        // The first value of a key wins, also when its group header appears twice. A key such as
        // Name[de] is stored under that full spelling and does not replace Name.
        if (!g.contains(key))
            g.insert(key, line.mid(eq + 1).trimmed());
    }
    return groups;
}

QStringList listValue(const QString &v)
{
    return v.split(u';', Qt::SkipEmptyParts);
}

// The installed desktop entries by id; an earlier data folder hides the same id in a later one.
QHash<QString, QString> installedEntries()
{
    QHash<QString, QString> byId;
    for (const QString &d : dataDirs()) {
        const QString base = d + u"/applications"_s;
        QDirIterator it(base, {u"*.desktop"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The id is the path below the applications folder with slashes turned into dashes:
            // sub/app.desktop becomes sub-app.desktop.
            QString id = file.mid(base.size() + 1);
            id.replace(u'/', u'-');
            if (!byId.contains(id))
                byId.insert(id, file);
        }
    }
    return byId;
}

std::optional<DesktopApp> loadEntry(const QString &id, const QString &file)
{
    const Group g = readGroups(file).value(u"Desktop Entry"_s);
    if (g.value(u"Type"_s) != u"Application"_s || g.value(u"Hidden"_s) == u"true"_s)
        return std::nullopt;
    DesktopApp app;
    app.id = id;
    app.desktopFile = file;
    app.name = unescapeValue(g.value(u"Name"_s, id));
    app.exec = unescapeValue(g.value(u"Exec"_s));
    app.icon = unescapeValue(g.value(u"Icon"_s));
    if (app.exec.isEmpty())
        return std::nullopt;
    const QString tryExec = unescapeValue(g.value(u"TryExec"_s));
    // TryExec may be a bare name, searched for in PATH, or a path; the entry is dropped only when
    // both tests fail.
    if (!tryExec.isEmpty() && QStandardPaths::findExecutable(tryExec).isEmpty() && !QFileInfo(tryExec).isExecutable())
        return std::nullopt;
    return app;
}

// Splits an Exec value into arguments by the desktop-entry quoting rules.
QStringList splitExec(const QString &exec, bool &ok)
{
    QStringList args;
    QString cur;
    bool inQuotes = false, have = false;
    ok = true;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            // Within quotes a backslash escapes only these four characters; before another one it
            // is an ordinary character.
            if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1])) {
                cur += exec[++i];
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            // Remembers that quotes were seen, so that "" survives as an empty argument although
            // cur is empty.
            have = true;
        } else if (c == u' ' || c == u'\t') {
            if (have || !cur.isEmpty())
                args.append(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
        }
    }
    // The arguments are returned even after an unclosed quote, so the caller must check ok.
    if (inQuotes)
        ok = false;
    if (have || !cur.isEmpty())
        args.append(cur);
    return args;
}

QStringList typeAndParents(const QString &filePath)
{
    const QMimeType t = QMimeDatabase().mimeTypeForFile(filePath);
    // The order sets the ranking: candidateIds finishes one type before the next, so applications
    // for the file's own type come ahead of those for a parent type.
    QStringList out{t.name()};
    out += t.aliases();
    out += t.allAncestors();
    return out;
}

// Ids in order: the defaults, the added associations, the entries that name the type.
QStringList candidateIds(const QString &filePath)
{
    const QStringList types = typeAndParents(filePath);
    QList<QHash<QString, Group>> lists;
    for (const QString &f : mimeAppsLists())
        lists.append(readGroups(f));
    // Gathered before the loop because added and named ids are filtered against it. Defaults are
    // not filtered, so an explicit default outlives a removal.
    QStringList removed;
    for (const auto &l : lists)
        for (const QString &t : types)
            removed += listValue(l.value(u"Removed Associations"_s).value(t));
    QStringList ids;
    // An id keeps its first position, so the order of the add calls below is the order of
    // preference.
    auto add = [&](const QStringList &more) {
        for (const QString &id : more)
            if (!ids.contains(id))
                ids.append(id);
    };
    const QHash<QString, QString> installed = installedEntries();
    for (const QString &t : types) {
        for (const auto &l : lists)
            add(listValue(l.value(u"Default Applications"_s).value(t)));
        for (const auto &l : lists) {
            QStringList added = listValue(l.value(u"Added Associations"_s).value(t));
            added.removeIf([&](const QString &id) { return removed.contains(id); });
            add(added);
        }
        QStringList named;
        for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
            const Group g = readGroups(it.value()).value(u"Desktop Entry"_s);
            if (listValue(g.value(u"MimeType"_s)).contains(t) && !removed.contains(it.key()))
                named.append(it.key());
        }
        // QHash has no fixed iteration order; sorting keeps the result the same from run to run.
        named.sort();
        add(named);
    }
    return ids;
}

QList<DesktopApp> resolve(const QStringList &ids, const QString &filePath, bool firstOnly)
{
    const QHash<QString, QString> installed = installedEntries();
    QList<DesktopApp> out;
    for (const QString &id : ids) {
        const QString file = installed.value(id);
        // The association lists can name applications that are not installed.
        if (file.isEmpty())
            continue;
        const auto app = loadEntry(id, file);
        QString program;
        QStringList args;
        // commandFor serves only as a test here; program and args are discarded.
        if (!app || !commandFor(*app, filePath, program, args))
            continue;
        out.append(*app);
        if (firstOnly)
            break;
    }
    return out;
}

} // namespace

QString mimeTypeOf(const QString &filePath)
{
    return QMimeDatabase().mimeTypeForFile(filePath).name();
}

std::optional<DesktopApp> defaultApplication(const QString &filePath)
{
    // A default that cannot run gives way to the next application that can, as desktops do.
    const QList<DesktopApp> apps = resolve(candidateIds(filePath), filePath, true);
    if (apps.isEmpty())
        return std::nullopt;
    return apps.first();
}

QList<DesktopApp> applicationsFor(const QString &filePath)
{
    return resolve(candidateIds(filePath), filePath, false);
}

bool commandFor(const DesktopApp &app, const QString &filePath, QString &program, QStringList &arguments)
{
    bool ok = false;
    const QStringList parts = splitExec(app.exec, ok);
    // The program itself must be named: an entry whose program is a field code would run the document.
    if (!ok || parts.isEmpty() || parts.first().startsWith(u'%'))
        return false;
    // An absolute path starts with a slash, so a file called -v cannot be taken for an option, and
    // the file URL below is complete.
    const QString file = QFileInfo(filePath).absoluteFilePath();
    QStringList args;
    bool fileGiven = false;
    for (const QString &part : parts) {
        // The value was split before the path goes in, so a path with spaces stays one argument:
        // view %f with /tmp/a b.txt gives view and /tmp/a b.txt.
        if (part == u"%f"_s || part == u"%F"_s) {
            args.append(file);
            fileGiven = true;
        } else if (part == u"%u"_s || part == u"%U"_s) {
            args.append(QUrl::fromLocalFile(file).toString());
            fileGiven = true;
        } else if (part == u"%i"_s) {
            // This code becomes two arguments, or none when the entry has no icon.
            if (!app.icon.isEmpty())
                args << u"--icon"_s << app.icon;
        } else {
            // Field codes inside an argument: only %c, %k and %% keep a meaning; the rest are dropped.
            QString a;
            // A single pass keeps escaped codes literal: %%c first yields % and then a plain c,
            // not the name. A lone % at the end is kept.
            for (qsizetype i = 0; i < part.size(); ++i) {
                if (part[i] == u'%' && i + 1 < part.size()) {
                    const QChar c = part[++i];
                    if (c == u'%')
                        a += u'%';
                    else if (c == u'c')
                        a += app.name;
                    else if (c == u'k')
                        a += app.desktopFile;
                } else {
                    a += part[i];
                }
            }
            // An argument that held nothing but dropped codes disappears, while one written as ""
            // stays.
            if (!a.isEmpty() || part.isEmpty())
                args.append(a);
        }
    }
    if (!fileGiven)
        args.append(file);
    // The first part does not begin with %, so it has left an argument of its own, and the front
    // of args is the program and not the document.
    QString exe = args.takeFirst();
    if (!exe.contains(u'/'))
        exe = QStandardPaths::findExecutable(exe);
    if (exe.isEmpty() || !QFileInfo(exe).isExecutable())
        return false;
    // The outputs are assigned only on success; a false return leaves the caller's variables as
    // they were.
    program = exe;
    arguments = args;
    return true;
}

bool startWith(const DesktopApp &app, const QString &filePath)
{
    QString program;
    QStringList args;
    if (!commandFor(app, filePath, program, args))
        return false;
    // True means that the process was started, not that it could open the document.
    return QProcess::startDetached(program, args);
}

bool openDefault(const QString &filePath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()));
}

} // namespace ShellOpen
