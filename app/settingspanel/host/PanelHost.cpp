// A small window around the settings panel, for looking at it under a display:
//   PelmoraPanelHost [--tab 1|2] [--scroll TWIPS] [--uom 3|5|7] [--height TWIPS] [--enabled]
// It loads the user's stored options, as the program does, and shows the panel at its design width.
#include <QApplication>
#include <QCommandLineParser>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "platform/Twips.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption tab(u"tab"_s, u"Tab to select, 1 or 2."_s, u"n"_s, u"1"_s);
    const QCommandLineOption scroll(u"scroll"_s, u"Scroll value in twips."_s, u"twips"_s, u"0"_s);
    const QCommandLineOption unit(u"uom"_s, u"Unit of measure: 3 pixels, 5 inches, 7 cm."_s, u"code"_s);
    const QCommandLineOption height(u"height"_s, u"Panel height in twips."_s, u"twips"_s);
    const QCommandLineOption enabled(u"enabled"_s, u"Act as with an open batch."_s);
    parser.addOptions({tab, scroll, unit, height, enabled});
    parser.addHelpOption();
    parser.process(app);

    clsOptions options;
    if (parser.isSet(unit))
        options.Preferences()->setUOM(parser.value(unit).toInt());

    QWidget window;
    window.setWindowTitle(u"Image Settings"_s);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new ctlBatchSettings(&window);
    layout->addWidget(panel);
    panel->setclsOptions(options);
    panel->setSettingsEnabled(parser.isSet(enabled));
    const double h = parser.isSet(height) ? parser.value(height).toDouble() : ctlBatchSettings::DesignHeight;
    window.resize(Twips::toPixelsX(ctlBatchSettings::DesignWidth), Twips::toPixelsY(h));
    window.show();
    panel->setSelectedTab(qint16(parser.value(tab).toInt()));
    if (auto *bar = panel->findChild<QScrollBar *>(u"vsbBatchSettings"_s))
        bar->setValue(parser.value(scroll).toInt());
    return app.exec();
}
