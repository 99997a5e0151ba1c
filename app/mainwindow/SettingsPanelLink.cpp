#include "app/mainwindow/SettingsPanelLink.h"

#include <QWidget>

#include "platform/Twips.h"

using namespace Qt::StringLiterals;

namespace {

SettingsPanelLink::Factory &factory()
{
    // Built on the first call, so the factory can be set at any point of start-up, whatever the
    // order of static objects.
    static SettingsPanelLink::Factory f;
    return f;
}

// A blank panel of the real one's width that keeps what it is told.
class StandInSettingsPanel final : public SettingsPanelLink
{
public:
    explicit StandInSettingsPanel(QWidget *parent)
        : m_widget(new QWidget(parent))
    {
        m_widget->setObjectName(u"ctlBatchSettings"_s);
        // The width is in twips, 1440 to the inch: at 96 dpi 3900 twips make 260 pixels.
        m_widget->resize(Twips::toPixelsX(3900), 400);
    }

    QWidget *widget() const override { return m_widget; }
    SettingsPanelEvents &events() override { return m_events; }
    void setClsOptions(clsOptions *) override {}
    abiImageSettings *CurrentSettings() override { return nullptr; }
    // Clears the flag directly, so no UndoEnabled goes out here, unlike in
    // setEnableApplyAndCancel().
    void SettingsForNewImage(abiImageSettings &) override { m_EnableApplyAndCancel = false; }
    bool SettingsEnabled() const override { return m_SettingsEnabled; }
    void setSettingsEnabled(bool v) override { m_SettingsEnabled = v; }
    bool DefTabCtlsEnabled() const override { return m_DefTabCtlsEnabled; }
    void setDefTabCtlsEnabled(bool v) override { m_DefTabCtlsEnabled = v; }
    bool EnableApplyAndCancel() const override { return m_EnableApplyAndCancel; }
    void setEnableApplyAndCancel(bool v) override
    {
        m_EnableApplyAndCancel = v;
        // Sent on each call, also when the value stays the same.
        Q_EMIT m_events.UndoEnabled(v);
    }
    bool EnableApplyAndCancelDef() const override { return m_EnableApplyAndCancelDef; }
    void setEnableApplyAndCancelDef(bool v) override { m_EnableApplyAndCancelDef = v; }
    bool DefaultsAreDirty() const override { return false; }
    bool EnableTNPreview() const override { return m_EnableTNPreview; }
    void setEnableTNPreview(bool v) override { m_EnableTNPreview = v; }
    void setSelectedTab(qint16) override {}
    bool PeekEnabled() const override { return m_PeekEnabled; }
    void setPeekEnabled(bool v) override { m_PeekEnabled = v; }
    bool Hide() const override { return m_Hide; }
    void setHide(bool v) override
    {
        m_Hide = v;
        // The widget changes first, so receivers of HideChanged find it already hidden or shown.
        m_widget->setVisible(!v);
        Q_EMIT m_events.HideChanged(v);
    }
    void SetScrollAction() override {}

private:
    QWidget *m_widget;
    SettingsPanelEvents m_events;
    bool m_SettingsEnabled = true;
    bool m_DefTabCtlsEnabled = true;
    bool m_EnableApplyAndCancel = false;
    bool m_EnableApplyAndCancelDef = false;
    bool m_EnableTNPreview = true;
    bool m_Hide = false;
    bool m_PeekEnabled = false;
};

} // namespace

void SettingsPanelLink::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<SettingsPanelLink> SettingsPanelLink::create(QWidget *parent)
{
    if (factory())
        if (auto panel = factory()(parent))
            return panel;
    return std::make_unique<StandInSettingsPanel>(parent);
}
