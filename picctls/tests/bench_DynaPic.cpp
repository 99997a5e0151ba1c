// Speed of showing and editing a large photograph in the picture control: a full repaint at a
// reduced zoom, a live crop step and a live scale step, each with its repaint.
#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "picctls/DynaPic.h"
#include "testsupport/ImageMakers.h"

namespace {

struct Scene
{
    QWidget container;
    DynaPic *pic = new DynaPic(&container);
    QImage canvas{1400, 1000, QImage::Format_ARGB32_Premultiplied};
    explicit Scene(float zoom)
    {
        container.resize(canvas.size());
        pic->setPicture(TestImages::photoLike(4000, 3000), zoom);
        pic->moveTwips(150, 150, pic->CtlWidth(), pic->CtlHeight());
        pic->show();
        paint();
    }
    void paint()
    {
        QPainter p(&canvas);
        pic->render(&p, pic->pos());
    }
};

void BM_RepaintAtQuarterZoom(benchmark::State &state)
{
    Scene s(0.25f);
    for (auto _ : state)
        s.paint();
}
BENCHMARK(BM_RepaintAtQuarterZoom)->Unit(benchmark::kMillisecond);

void BM_RepaintAtDoubleZoomClipped(benchmark::State &state)
{
    Scene s(2.0f); // far larger than the canvas: only the visible part is drawn
    for (auto _ : state)
        s.paint();
}
BENCHMARK(BM_RepaintAtDoubleZoomClipped)->Unit(benchmark::kMillisecond);

void BM_LiveCropStep(benchmark::State &state)
{
    Scene s(0.25f);
    s.pic->Navigate_Start(false);
    float sign = 1;
    for (auto _ : state) {
        float X = 150 * sign, Y = 0, W, H;
        s.pic->Navigate(X, Y, W, H, ocWest);
        s.paint();
        sign = -sign;
    }
}
BENCHMARK(BM_LiveCropStep)->Unit(benchmark::kMillisecond);

void BM_LiveScaleStep(benchmark::State &state)
{
    Scene s(0.25f);
    s.pic->Navigate_Start(false);
    float w = s.pic->CtlWidth();
    float step = -150;
    for (auto _ : state) {
        float X = w + step, Y = 0, W, H;
        s.pic->Navigate(X, Y, W, H, ocSouthEast);
        w = W;
        s.paint();
        step = -step;
    }
    float X = 0, Y = 0, W, H;
    s.pic->Navigate_End(X, Y, W, H);
}
BENCHMARK(BM_LiveScaleStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
