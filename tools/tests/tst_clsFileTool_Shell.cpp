/*
 * Exercises the parts of clsFileTool that reach outside the program: help requests, opening a
 * document through the desktop, and key filters that beep when they refuse a character. Handlers
 * put in place for one test catch these effects: HelpRecorder answers help requests, BeepCounter
 * counts beeps, and an OpenedUrls object receives the URLs passed to QDesktopServices. The first
 * two put the previous handler back in their destructors, while the URL handler is unset by hand.
 * The SHOpenFile tests create the documents they need and go from a missing file, through an
 * unreadable and an unregistered one, to a document with an application.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FileFaults.h"
#include "platform/HelpService.h"
#include "platform/RuntimeErrors.h"
#include "platform/SystemBeep.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "tools/KeyFilters.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "tools/tests/FileToolTestSupport.h"

using namespace Qt::StringLiterals;
using FT = clsFileTool;
using modErrors::ObjError;

// QDesktopServices::setUrlHandler finds the slot by name through the meta-object, so the class
// needs Q_OBJECT and a slot called "open". That is also why the .moc file is included at the end
// of the source.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &u) { urls.append(u); }
};

namespace {

// ASSERT_TRUE needs a void function and returns from this helper only, so after a failed open the
// failure is recorded but the calling test carries on.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A document type of our own with one application registered for it (the sandbox has no desktop).
QString registeredDocument()
{
    // The variable must be set: with an empty value both paths below would start at the root
    // folder.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    write(data + u"/mime/packages/pelmora-test.xml"_s,
          "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "<mime-type type=\"application/x-pelmora-batch\"><glob pattern=\"*.pbatch\"/></mime-type>\n</mime-info>\n");
    // The MimeType line ties this entry to the type declared above, so job.pbatch is resolved in
    // two steps: *.pbatch to application/x-pelmora-batch, then that type to this entry.
    write(data + u"/applications/batchviewer.desktop"_s,
          "[Desktop Entry]\nType=Application\nName=Batch viewer\nExec=/bin/true %f\n"
          "MimeType=application/x-pelmora-batch;\n");
    const QString doc = QDir::tempPath() + u"/job.pbatch"_s;
    write(doc, "batch");
    return doc;
}

struct HelpRecorder
{
    HelpRecorder()
    {
        // The last request is held by HelpService and outlives a test, so a request left by an
        // earlier one would otherwise satisfy has_value().
        HelpService::clearLastRequest();
        previous = HelpService::setHandler([](const HelpService::Request &) { return true; });
    }
    ~HelpRecorder() { HelpService::setHandler(previous); }
    HelpService::Handler previous;
};

struct BeepCounter
{
    // The lambda holds this, so the counter must stay where it was built until the destructor puts
    // the old handler back.
    BeepCounter() { previous = SystemBeep::setHandler([this] { ++count; }); }
    ~BeepCounter() { SystemBeep::setHandler(previous); }
    int count = 0;
    SystemBeep::Handler previous;
};

} // namespace

TEST(ShowHelpForId, ShowsTheContextOfAGivenFileOnly)
{
    HelpRecorder rec;
    // The id 42 is the same in both calls, so the file name alone decides whether a request is
    // made.
    FT::ShowHelpForId(0, {}, 42);
    EXPECT_FALSE(HelpService::lastRequest().has_value());
    FT::ShowHelpForId(0, u"pelmora.chm"_s, 42);
    ASSERT_TRUE(HelpService::lastRequest().has_value());
    EXPECT_EQ(HelpService::lastRequest()->helpFile, u"pelmora.chm"_s);
    EXPECT_EQ(HelpService::lastRequest()->command, HH_HELP_CONTEXT);
    EXPECT_EQ(HelpService::lastRequest()->contextId, 42);
}

TEST(Html_Help, CloseAllClearsTheCallersDataEvenWithoutAFile)
{
    HelpRecorder rec;
    qint32 data = 7;
    // The variable is passed by reference and set to 0 although the empty file name keeps any
    // request from being made.
    FT::Html_Help(0, {}, HH_CLOSE_ALL, data);
    EXPECT_EQ(data, 0);
    EXPECT_FALSE(HelpService::lastRequest().has_value());
    data = 9;
    FT::Html_Help(0, u"pelmora.chm"_s, HH_DISPLAY_TOPIC, data);
    // The 9 travels on as the context id and stays in the variable, so the reset to 0 belongs to
    // HH_CLOSE_ALL and not to the other command.
    EXPECT_EQ(data, 9);
    ASSERT_TRUE(HelpService::lastRequest().has_value());
    EXPECT_EQ(HelpService::lastRequest()->command, HH_DISPLAY_TOPIC);
    EXPECT_EQ(HelpService::lastRequest()->contextId, 9);
}

TEST(SHOpenFile, MissingAndUnreadableFilesFailBeforeTheDesktopIsAsked)
{
    EXPECT_EQ(errorOf([] { FT::SHOpenFile(QDir::tempPath() + u"/none.jpg"_s); }), enuvbeFileNotFound);
    EXPECT_EQ(errorOf([] { FT::SHOpenFile({}); }), enuvbeFileNotFound);
    const QString doc = registeredDocument();
    // The document exists and has an application, so the refused read is the only reason left for
    // an error. It is written before this scope begins.
    FileFaults::Scope denied([](FileFaults::Op op, const QString &) { return op == FileFaults::Op::Read ? EACCES : 0; });
    EXPECT_EQ(errorOf([&] { FT::SHOpenFile(doc); }), enuvbePermissionDenied);
}

TEST(SHOpenFile, AnUnreadableFileIsDeniedToAnOrdinaryUser)
{
    const QString folder = QDir::tempPath() + u"/private"_s;
    QDir().mkpath(folder);
    write(folder + u"/secret.jpg"_s, "x");
    // The folder is opened up first and the file closed to its owner afterwards, so the other user
    // can reach the file and is stopped by its 0600 mode.
    OrdinaryUser::openUpForOthers(folder);
    ::chmod(QFile::encodeName(folder + u"/secret.jpg"_s).constData(), 0600);
    EXPECT_EQ(OrdinaryUser::run([&] { return errorOf([&] { FT::SHOpenFile(folder + u"/secret.jpg"_s); }); }),
              enuvbePermissionDenied);
}

TEST(SHOpenFile, ATypeWithoutApplicationGives5005WithoutDescription)
{
    const QString doc = QDir::tempPath() + u"/photo.xyz"_s;
    write(doc, "x");
    try {
        FT::SHOpenFile(doc);
        // Reached when nothing was thrown; without it a silent success would skip both checks and
        // pass.
        ADD_FAILURE() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), ObjError(enuobeNoAppAssociatedWithFileType));
        // No description of its own: the facility's standard text.
        EXPECT_EQ(e.description(), RuntimeErrors::standardText(e.number()));
    }
}

TEST(SHOpenFile, HandsARegisteredDocumentToTheDesktop)
{
    const QString doc = registeredDocument();
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    // errorOf gives 0 when the call raises nothing.
    EXPECT_EQ(errorOf([&] { FT::SHOpenFile(doc); }), 0);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(doc)});
}

TEST(SHOpenFile, AFailedStartNamesTheExtension)
{
    const QString doc = registeredDocument();
    OpenedUrls opened;
    // OpenedUrls has no such slot, so the call by name fails and openUrl returns false. The
    // application is registered all the same, which sets this case apart from a type without one:
    // the text names "pbatch", the extension without its dot.
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "noSuchSlot"); // the desktop refuses
    try {
        FT::SHOpenFile(doc);
        ADD_FAILURE() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), ObjError(enuobeUnExpectedError));
        EXPECT_TRUE(e.description().contains(u"registered to open 'pbatch' files."_s)) << e.description().toStdString();
    }
    QDesktopServices::unsetUrlHandler(u"file"_s);
}

// One key and the expected answer: passes means that the code comes back unchanged, otherwise it
// becomes 0 with one beep.
struct KeyCase
{
    const char *label;
    char16_t key;
    bool folder;
    bool passes;
};
class FileNameFilter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FileNameFilter, PassesOrSwallowsWithABeep)
{
    BeepCounter beeps;
    const KeyCase &c = GetParam();
    const qint16 code = qint16(c.key);
    // For 'a' the result must be 97 with no beep; for ':' in a plain name it must be 0 with one
    // beep.
    EXPECT_EQ(FT::FileNameFilter(code, c.folder), c.passes ? code : 0);
    EXPECT_EQ(beeps.count, c.passes ? 0 : 1);
}

// ':' and '/' appear twice because their answer depends on the folder flag. The backslash and the
// quote are tried with the flag on, where ':' and '/' pass.
INSTANTIATE_TEST_SUITE_P(Cases, FileNameFilter, ::testing::Values(
    KeyCase{"Letter", u'a', false, true},
    KeyCase{"Backspace", 8, false, true},
    KeyCase{"Colon", u':', false, false},
    KeyCase{"ColonInAFolderPath", u':', true, true},
    KeyCase{"SlashInAName", u'/', false, false},
    KeyCase{"SlashInAFolderPath", u'/', true, true},
    KeyCase{"BackslashEvenInAFolderPath", u'\\', true, false},
    KeyCase{"Star", u'*', false, false},
    KeyCase{"Quote", u'"', true, false},
    KeyCase{"Umlaut", u'\u00e4', false, true}),
    [](const auto &info) { return std::string(info.param.label); });

class NumericFilter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumericFilter, PassesDigitsAndSeparatorsOnly)
{
    BeepCounter beeps;
    const KeyCase &c = GetParam();
    const qint16 code = qint16(c.key);
    // The second argument says that negative numbers are allowed, so folder is negated: in
    // MinusWhenNotAllowed folder is true, the argument false, and '-' gives 0 and a beep.
    EXPECT_EQ(FT::NumericFilter(code, !c.folder), c.passes ? code : 0);
    EXPECT_EQ(beeps.count, c.passes ? 0 : 1);
}

// Here `folder` stands for "negative numbers refused".
INSTANTIATE_TEST_SUITE_P(Cases, NumericFilter, ::testing::Values(
    KeyCase{"Digit", u'7', false, true},
    KeyCase{"Comma", u',', false, true},
    KeyCase{"Dot", u'.', false, true},
    KeyCase{"Backspace", 8, true, true},
    KeyCase{"Minus", u'-', false, true},
    KeyCase{"MinusWhenNotAllowed", u'-', true, false},
    KeyCase{"Letter", u'e', false, false},
    KeyCase{"Space", u' ', false, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(KeyFilter, FiltersTypedCharactersButNotEditingKeysOrShortcuts)
{
    BeepCounter beeps;
    QLineEdit name;
    KeyFilter::install(&name, KeyFilter::FileName);
    // Of the eight characters typed, ':' and '?' are swallowed, which leaves "ab.jpg" and two
    // beeps.
    QTest::keyClicks(&name, u"a:b?.jpg"_s);
    EXPECT_EQ(name.text(), u"ab.jpg"_s);
    EXPECT_EQ(beeps.count, 2);
    // Starting from "ab.jpg" with the cursor at the end, Backspace drops the "g", Home goes to the
    // front and Delete drops the "a", which leaves "b.jp".
    QTest::keyClick(&name, Qt::Key_Backspace);
    QTest::keyClick(&name, Qt::Key_Home);
    QTest::keyClick(&name, Qt::Key_Delete);
    EXPECT_EQ(name.text(), u"b.jp"_s);
    QTest::keyClick(&name, Qt::Key_A, Qt::ControlModifier); // select all passes
    EXPECT_EQ(name.selectedText(), u"b.jp"_s);
    EXPECT_EQ(beeps.count, 2);

    QLineEdit folder;
    KeyFilter::install(&folder, KeyFilter::FolderName);
    QTest::keyClicks(&folder, u"/home/a:b"_s);
    EXPECT_EQ(folder.text(), u"/home/a:b"_s);

    QLineEdit number;
    KeyFilter::install(&number, KeyFilter::NumericNotNegative);
    // '-' and 'e' are dropped while the comma stays, so "-1e2,5" becomes "12,5".
    QTest::keyClicks(&number, u"-1e2,5"_s);
    EXPECT_EQ(number.text(), u"12,5"_s);
}

#include "tst_clsFileTool_Shell.moc"
