// The engine's PrintImage: the display control's picture, processed by the engine, printed to a PDF.
#include "app/core/modSubMain.h"
#include "app/dialogs/enginedialogs/tests/EngineRig.h"
#include "app/dialogs/printing/modPrintImage.h"
#include "app/dialogs/printing/tests/PrintingFixture.h"
#include "app/model/abiImageSettings.h"

using namespace Qt::StringLiterals;

namespace {

class EnginePrinting : public PrintingFixture
{
protected:
    void SetUp() override
    {
        PrintingFixture::SetUp();
        // The printer has to be there before clsPrintDialog is made, as Initialized() is required
        // to hold right after.
        install({u"Laser"_s});
        options = std::make_unique<clsPrintDialog>();
        ASSERT_TRUE(options->Initialized());
        options->setPageTextOpt(clsPrintDialog::PageHeaderText_pto);
        rig = std::make_unique<EngineRig>();
        abiImageSettings &s = rig->settings();
        rig->image.setFirstTime(false); // a first visit would take the input's size as the manual one
        s.setResize(true), s.setResizeSelSize(3), s.setResizeWidthManual(160), s.setResizeHeightManual(120);
        ASSERT_EQ(rig->engine.EditAll(rig->image, true), 0);
    }
    void TearDown() override
    {
        // The rig must go while the application object still exists, hence before the base class
        // tears down.
        rig.reset();
        PrintingFixture::TearDown();
    }
    qint32 print(bool bBatch, bool bLastPage, const QString &outName = {})
    {
        return rig->engine.PrintImage(rig->display, rig->image, *options, bBatch, bLastPage, outName);
    }

    std::unique_ptr<clsPrintDialog> options;
    std::unique_ptr<EngineRig> rig;
};

TEST_F(EnginePrinting, PrintsTheProcessedPictureUnderItsHeader)
{
    options->setPageTextFlg(clsPrintDialog::InFileName_ptf | clsPrintDialog::OutFileName_ptf |
                            clsPrintDialog::ImageSize_ptf);
    // With this unit the header gives the picture's size in pixels, as the text expected below
    // does.
    prefs().setUOM(3);
    ASSERT_EQ(print(false, true, u"photo_web.jpg"_s), 0);
    EXPECT_FALSE(printer().JobOpen());
    // In twips, 15 to a pixel at 96 dpi (1440 / 96): 160 x 120 pixels make 2400 x 1800.
    EXPECT_EQ(rig->display.PrintWidth(), 160 * 15); // the processed picture at its screen size
    EXPECT_EQ(rig->display.PrintHeight(), 120 * 15);
    const QList<QImage> pages = renderPages(pdf(u"Laser"_s), 24);
    EXPECT_EQ(pages.size(), 1);
    EXPECT_TRUE(pageText(pdf(u"Laser"_s), 1).contains(u"(In: photo.jpg) (Out: photo_web.jpg) (160w x 120h Pixels)"_s))
        << pageText(pdf(u"Laser"_s), 1).toStdString();
}

TEST_F(EnginePrinting, ARangeKeepsItsJobOpenUntilTheLastPage)
{
    options->setPageTextFlg(clsPrintDialog::FileSize_pft);
    {
        // The inner block ends the guard before the PDF is read.
        PrintJobGuard job;
        // Not the last page, so the job stays open and the next call adds its page to the same
        // document; the PDF then has two pages.
        ASSERT_EQ(print(true, false), 0);
        EXPECT_TRUE(printer().JobOpen());
        ASSERT_EQ(print(true, true), 0);
        EXPECT_FALSE(printer().JobOpen());
    }
    EXPECT_EQ(renderPages(pdf(u"Laser"_s), 24).size(), 2);
    // The size is the header's first part; its leading blank is not text on the page.
    const QString size = u"(%1k)"_s.arg(qRound(rig->image.NewFileSize() / 1000.0));
    // The header counts 1000 bytes to a kilobyte, unlike the preview panel's 1024: 12600 bytes are
    // looked for as (13k). Reading page 2 shows that the header is printed on later pages too.
    EXPECT_TRUE(pageText(pdf(u"Laser"_s), 2).contains(size)) << pageText(pdf(u"Laser"_s), 2).toStdString();
}

TEST_F(EnginePrinting, AnEmptyDisplayFailsAsAPrintingError)
{
    rig->display.setPicture(QImage());
    // The failure must come back as a return code and leave no job open behind it.
    EXPECT_EQ(print(false, true), modSubMain::MakeAppErrNo(47, 18));
    EXPECT_FALSE(printer().JobOpen());
}

} // namespace
