/*
 * Tests how ShellOpen finds applications for a document and turns a desktop entry into a program
 * with arguments. The helpers write desktop entries, a MIME type and sample files below the data
 * and temporary folders, and mimeapps.list supplies defaults and removals. Command building is
 * checked on DesktopApp values filled in by hand, so it needs no entries on disk. Opening with the
 * desktop default is caught by a URL handler.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/ShellOpen.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

// QDesktopServices calls the handler by name through the meta-object system, so the class needs
// Q_OBJECT, a slot and the moc include at the end.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QUrl seen;
public Q_SLOTS:
    void open(const QUrl &u) { seen = u; }
};

namespace {

QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

// Returns void because ASSERT_TRUE needs that; a failed assertion leaves only this helper and not
// the calling test.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The id is both the file name and the id that ShellOpen reports; body continues the [Desktop
// Entry] group.
void desktopEntry(const QString &id, const QByteArray &body)
{
    write(dataHome() + u"/applications/"_s + id, "[Desktop Entry]\nType=Application\n" + body);
}

QStringList ids(const QList<ShellOpen::DesktopApp> &apps)
{
    QStringList out;
    for (const auto &a : apps)
        out.append(a.id);
    return out;
}

// The sandbox has no MIME database of the system, so the tests bring a type of their own.
void testMimeType()
{
    write(dataHome() + u"/mime/packages/pelmora-test.xml"_s,
          "<?xml version=\"1.0\"?>\n"
          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "  <mime-type type=\"text/x-pelmora-note\"><comment>note</comment><glob pattern=\"*.pnote\"/></mime-type>\n"
          "</mime-info>\n");
}

QString sampleFile(const QString &name)
{
    const QString p = QDir::tempPath() + u'/' + name;
    write(p, "hello\n");
    return p;
}

// Every test starts without associations of an earlier one.
class ShellOpenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only entries and associations are removed. The MIME package may stay, as testMimeType()
        // writes the same content each time.
        QDir(dataHome() + u"/applications"_s).removeRecursively();
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/mimeapps.list"_s);
    }
};

} // namespace

TEST_F(ShellOpenTest, NoAssociationMeansNoApplication)
{
    const QString file = sampleFile(u"notes.txt"_s);
    EXPECT_FALSE(ShellOpen::defaultApplication(file).has_value());
    EXPECT_TRUE(ShellOpen::applicationsFor(file).isEmpty());
}

TEST_F(ShellOpenTest, TheListedDefaultWinsAndEveryRunnableEntryIsOffered)
{
    testMimeType();
    const QString file = sampleFile(u"notes.pnote"_s);
    const QString type = ShellOpen::mimeTypeOf(file);
    // The entries below are registered for this type, so a failed MIME lookup must stop the test
    // here.
    ASSERT_EQ(type, u"text/x-pelmora-note"_s);
    const QByteArray t = type.toUtf8();
    desktopEntry(u"alpha.desktop"_s, "Name=Alpha\nExec=/bin/true %f\nMimeType=" + t + ";\n");
    // Beta names its program without a path, so it has to be found through PATH.
    desktopEntry(u"beta.desktop"_s, "Name=Beta\nExec=true --open %U\nMimeType=" + t + ";\n");
    desktopEntry(u"broken.desktop"_s, "Name=Broken\nExec=/no/such/program %f\nMimeType=" + t + ";\n");
    desktopEntry(u"hidden.desktop"_s, "Name=Hidden\nHidden=true\nExec=/bin/true\nMimeType=" + t + ";\n");
    write(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/mimeapps.list"_s,
          "[Default Applications]\n" + t + "=broken.desktop;beta.desktop;\n");

    const auto def = ShellOpen::defaultApplication(file);
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(def->id, u"beta.desktop"_s); // the broken default gives way
    EXPECT_EQ(def->name, u"Beta"_s);
    // The default comes first. Alpha follows because its own MimeType line claims the type, while
    // broken has no program to run and hidden is marked as such.
    EXPECT_EQ(ids(ShellOpen::applicationsFor(file)), (QStringList{u"beta.desktop"_s, u"alpha.desktop"_s}));
}

TEST_F(ShellOpenTest, RemovedAssociationsAreNotOffered)
{
    testMimeType();
    const QString file = sampleFile(u"notes.pnote"_s);
    const QByteArray t = ShellOpen::mimeTypeOf(file).toUtf8();
    ASSERT_EQ(t, "text/x-pelmora-note");
    desktopEntry(u"alpha.desktop"_s, "Exec=/bin/true %f\nMimeType=" + t + ";\n");
    // Alpha still claims the type in its own entry, so an empty result shows that the removal
    // takes precedence.
    write(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/mimeapps.list"_s,
          "[Removed Associations]\n" + t + "=alpha.desktop;\n");
    EXPECT_TRUE(ShellOpen::applicationsFor(file).isEmpty());
}

struct ExecCase
{
    const char *label;
    QString exec;
    QStringList args; // "FILE" and "URL" stand for the document
};
class ShellOpenCommand : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ShellOpenCommand, KeepsTheDocumentOneArgumentWithoutAShell)
{
    // A shell would split this name at the spaces and the semicolon and expand $(x), so any shell
    // step or careless splitting would change the argument list.
    const QString file = sampleFile(u"a b; rm -rf ~ $(x).jpg"_s);
    ShellOpen::DesktopApp app;
    app.name = u"Viewer"_s;
    app.exec = GetParam().exec;
    QString program;
    QStringList args;
    ASSERT_TRUE(ShellOpen::commandFor(app, file, program, args));
    EXPECT_EQ(program, u"/bin/true"_s);
    QStringList expected;
    // The placeholders are replaced here because the real path depends on the temporary folder.
    for (const QString &a : GetParam().args)
        expected.append(a == u"FILE"_s ? file : a == u"URL"_s ? QUrl::fromLocalFile(file).toString() : a);
    EXPECT_EQ(args, expected);
}

// In QuotedArgumentsAndName, the quotes keep "--title=%c x" together and %c becomes the name
// Viewer, giving --title=Viewer x; the escaped quote yields a"b, and %F becomes the file. A
// dropped code such as %d leaves no empty argument behind.
INSTANTIATE_TEST_SUITE_P(Cases, ShellOpenCommand, ::testing::Values(
    ExecCase{"FileCode", u"/bin/true %f"_s, {u"FILE"_s}},
    ExecCase{"UrlCode", u"/bin/true --new %U"_s, {u"--new"_s, u"URL"_s}},
    ExecCase{"QuotedArgumentsAndName", u"/bin/true \"--title=%c x\" \"a\\\"b\" %F"_s, {u"--title=Viewer x"_s, u"a\"b"_s, u"FILE"_s}},
    ExecCase{"NoCodeAppendsTheFile", u"/bin/true -v"_s, {u"-v"_s, u"FILE"_s}},
    ExecCase{"DeprecatedCodesAreDropped", u"/bin/true %d %f"_s, {u"FILE"_s}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ShellOpen, AnEntryWhoseProgramIsTheDocumentIsRefused)
{
    const QString file = sampleFile(u"run-me.sh"_s);
    // Made executable so that the refusal cannot be put down to a missing permission.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
    ShellOpen::DesktopApp app;
    // With %f in first place, the document itself would become the program.
    app.exec = u"%f --flag"_s;
    QString program;
    QStringList args;
    EXPECT_FALSE(ShellOpen::commandFor(app, file, program, args));
    EXPECT_FALSE(ShellOpen::startWith(app, file));
}

TEST(ShellOpen, OpenDefaultHandsTheFileToTheDesktop)
{
    UrlCatcher catcher;
    // Diverts file URLs to the catcher, so no real application is started.
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    const QString file = sampleFile(u"x.txt"_s);
    EXPECT_TRUE(ShellOpen::openDefault(file));
    // Unregistered while catcher still exists, so no handler is left pointing at a destroyed
    // object.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    EXPECT_EQ(catcher.seen, QUrl::fromLocalFile(file));
}

#include "tst_ShellOpen.moc"
