// The test programs' main: every test process gets a fresh sandbox for its home, configuration, data,
// cache and temporary folders, and an offscreen QApplication at 96 dpi.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Twips.h"
#include "testsupport/SandboxHome.h"
#include "testsupport/TestSetUp.h"

namespace {

void (*&testSetUp())()
{
    static void (*setUp)() = nullptr;
    return setUp;
}

} // namespace

void registerTestSetUp(void (*setUp)())
{
    testSetUp() = setUp;
}

void runTestSetUp()
{
    if (testSetUp())
        testSetUp()();
}

int main(int argc, char **argv)
{
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/pelmora-test-XXXXXX"));
    if (!sandbox.isValid()) {
        std::fprintf(stderr, "cannot create the test sandbox\n");
        return 2;
    }
    // Traversable by others, so a test that drops to an ordinary user can reach folders it opens up.
    ::chmod(QFile::encodeName(sandbox.path()).constData(), 0711);
    const QString root = sandbox.path();
    SandboxHome::pointInto(root, true);
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QStringLiteral("/usr-share")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/etc-xdg")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    qputenv("LC_ALL", "C.UTF-8");

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    Twips::setDpiOverride(96);

    for (auto loc : {QStandardPaths::HomeLocation, QStandardPaths::AppDataLocation, QStandardPaths::CacheLocation,
                     QStandardPaths::GenericConfigLocation, QStandardPaths::TempLocation}) {
        const QString p = QStandardPaths::writableLocation(loc);
        if (!p.startsWith(root)) {
            std::fprintf(stderr, "standard location %s lies outside the sandbox\n", qPrintable(p));
            return 2;
        }
    }

    runTestSetUp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
