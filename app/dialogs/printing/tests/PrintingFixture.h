#pragma once
#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <gtest/gtest.h>

#include "app/core/tests/AppWindowsFixture.h"
#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "platform/SettingsStore.h"
#include "testsupport/MessageBoxAnswers.h"

// The program with no printer installed unless a test installs its own: each test printer prints to a
// PDF file of the test's temporary folder. The set-up dialogs are answered by the test.
class PrintingFixture : public AppWindowsFixture
{
protected:
    void SetUp() override
    {
        AppWindowsFixture::SetUp();
        folder = QDir::tempPath() + QStringLiteral("/print/");
        ASSERT_TRUE(QDir().mkpath(folder));
        CurrentPrinter::instance().resetForTests();
        CurrentPrinter::instance().setPrintersForTests(QList<CurrentPrinter::TestPrinter>{});
        CurrentPrinter::instance().SelectFile({});
    }
    void TearDown() override
    {
        clsPrintDialog::setDialogRunnerForTests({});
        CurrentPrinter::instance().resetForTests();
        AppWindowsFixture::TearDown();
    }

    static CurrentPrinter &printer() { return CurrentPrinter::instance(); }
    QString pdf(const QString &name) const { return folder + name + QStringLiteral(".pdf"); }
    // Installs the printers (each printing to pdf(name)) and makes the first one current.
    void install(const QStringList &names)
    {
        QList<CurrentPrinter::TestPrinter> list;
        for (const QString &n : names)
            list << CurrentPrinter::TestPrinter{n, pdf(n)};
        printer().setPrintersForTests(list);
        ASSERT_TRUE(printer().SelectPrinter(names.first()));
    }
    // Paper of the size with strips the printer cannot reach, in inches.
    static void setPaper(double widthIn, double heightIn, QMarginsF stripsIn)
    {
        const QPageSize size(QSizeF(widthIn, heightIn), QPageSize::Inch, QString(), QPageSize::ExactMatch);
        ASSERT_TRUE(printer().Printer().setPageLayout(QPageLayout(size, QPageLayout::Portrait, stripsIn, QPageLayout::Inch)));
    }
    static QString stored(const QString &key)
    {
        return SettingsStore::getSetting(SettingsStore::programTitle(), QStringLiteral("PrintDialog"), key, QStringLiteral("<none>"));
    }

    QString folder;
};
