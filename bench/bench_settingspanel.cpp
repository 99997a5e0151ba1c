// The settings panel's own share of the work on the picture path: refilling the three quality lists
// after the compression table changed, and a slider step from the key event to SettingChange (the
// host here does nothing with the report). Run: build/bin/bench_settingspanel
// The settings are kept in a temporary home, never the user's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/settingspanel/PanelControls.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "miscctls/SmallCombo.h"
#include "platform/Twips.h"
#include "testsupport/SandboxHome.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a settings panel on its own options object and times work on it with Google Benchmark.
// One benchmark refills the quality lists and lets the event loop deliver the paints that follow;
// the others send key events to a slider, whose reports a connected handler adds up in sink. Each
// benchmark makes a new Panel, so no widget state passes between them. main has to set up the
// home, the platform and the application before a Panel can exist.
struct Panel
{
    Panel()
    {
        options = std::make_unique<clsOptions>();
        panel = std::make_unique<ctlBatchSettings>();
        panel->setclsOptions(*options);
        panel->show();
        QCoreApplication::processEvents();
        // The lambda captures this, so a Panel must stay at its address. With the panel as context
        // object, the connection ends when the widget is destroyed.
        QObject::connect(panel.get(), &ctlBatchSettings::SettingChange, panel.get(),
                         [this](abiImageSettings &s, qint32 &) { sink += s.BrightnessLevel() + s.CompressQIdxManual(); });
    }
    void modes(int colour, int compress)
    {
        options->Preferences()->setScrollActionColor(qint16(colour));
        options->Preferences()->setScrollActionCompress(qint16(compress));
        panel->SetScrollAction();
        panel->setSettingsEnabled(true);
    }
    // Declared before panel, so it is destroyed after the widget that was given a reference to it.
    std::unique_ptr<clsOptions> options;
    std::unique_ptr<ctlBatchSettings> panel;
    qint64 sink = 0;
};

// Counts the paints of one quality list.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_RefillQualityLists(benchmark::State &state)
{
    Panel p;
    p.panel->setSelectedTab(2);
    auto *list = p.panel->findChild<SmallCombo *>(u"scbDefCompressLevel_0"_s);
    PaintCounter counter;
    // findChildren searches the whole subtree but leaves out the list itself, so one refill may
    // count several paints, one for each child painted.
    for (QWidget *w : list->findChildren<QWidget *>())
        w->installEventFilter(&counter);
    QCoreApplication::processEvents();
    int refills = 0;
    // The events left over from the tab change were delivered just above; their paints must not
    // count as refills.
    counter.paints = 0;
    for (auto _ : state) {
        p.panel->UpdateCompFactorsInUI();
        QCoreApplication::processEvents();
        ++refills;
    }
    state.counters["paints_per_refill"] = refills ? double(counter.paints) / refills : 0;
}
BENCHMARK(BM_RefillQualityLists)->Unit(benchmark::kMillisecond);

void sliderSteps(benchmark::State &state, const char *name, int colourMode, int compressMode)
{
    Panel p;
    p.modes(colourMode, compressMode);
    auto *slider = p.panel->findChild<PanelSlider *>(QString::fromLatin1(name));
    slider->setFocus();
    int step = 0;
    for (auto _ : state) {
        // Steps 0 to 19 go right, 20 to 39 left, 40 right again, so a long run does not keep
        // pushing against one end of the range.
        const Qt::Key key = (step++ / 20) % 2 ? Qt::Key_Left : Qt::Key_Right;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(slider, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(slider, &up);
    }
    benchmark::DoNotOptimize(p.sink);
}

void BM_LevelSliderStepAfterScrolling(benchmark::State &state)
{
    sliderSteps(state, "sldBrightnessLevel", 1, 1);
}
BENCHMARK(BM_LevelSliderStepAfterScrolling)->Unit(benchmark::kMicrosecond);

void BM_LevelSliderStepWhileScrolling(benchmark::State &state)
{
    sliderSteps(state, "sldBrightnessLevel", 0, 0);
}
BENCHMARK(BM_LevelSliderStepWhileScrolling)->Unit(benchmark::kMicrosecond);

void BM_CompressSliderStepAfterScrolling(benchmark::State &state)
{
    sliderSteps(state, "sldCompressQIdxManual", 1, 1);
}
BENCHMARK(BM_CompressSliderStepAfterScrolling)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    const auto home = sandboxHome();
    // A platform chosen by the caller wins. This must come before QApplication, whose constructor
    // loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Twips::setDpiOverride(96);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
