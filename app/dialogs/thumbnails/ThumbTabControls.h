#pragma once
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <array>

#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "miscctls/SmallCombo.h"
#include "platform/StepRunner.h"
#include "tools/clsUtilityTool.h"

// The thumbnail controls that both tabs of the preview show: one set for the current image, one for
// the stored defaults.
namespace ThumbTabControls {

// An element of a control array: name_index with its "Index" property.
template <typename W> W *element(W *w, const char *name, int index)
{
    w->setObjectName(QString::fromLatin1(name) + u'_' + QString::number(index));
    w->setProperty("Index", index);
    return w;
}

struct Set
{
    QCheckBox *thumbNail = nullptr;
    std::array<QRadioButton *, 3> selSize{};
    SmallCombo *subSample = nullptr;
    QCheckBox *progressive = nullptr;
    QSlider *compIdx = nullptr;
};

// Each step on its own: a value the controls cannot show leaves that control as it was.
inline void fromSettings(const Set &c, abiImageSettings &settings)
{
    ignoreErrors([&] { c.selSize.at(settings.ThumbNailSelSize())->setChecked(true); });
    ignoreErrors([&] { clsUtilityTool::SetComboIndex(c.subSample, settings.ThumbNailSubSample(), true, false); });
    c.progressive->setChecked(settings.ThumbNailProgressive());
    c.compIdx->setValue(settings.ThumbNailCompIdx());
    c.thumbNail->setChecked(settings.ThumbNail());
}

// The size stays when no option is chosen; no sub-sampling choice reads as 0.
inline void toSettings(const Set &c, abiImageSettings &settings)
{
    for (int i = 0; i < 3; ++i)
        if (c.selSize[i]->isChecked()) {
            settings.setThumbNailSelSize(qint16(i));
            break;
        }
    settings.setThumbNailSubSample(qint16(clsUtilityTool::GetComboIndex(c.subSample, true, 0, false)));
    settings.setThumbNailProgressive(c.progressive->isChecked());
    settings.setThumbNailCompIdx(qint16(c.compIdx->value()));
    settings.setThumbNail(c.thumbNail->isChecked());
}

// "[Lum: 20 - Chrom: 22]" for the slider's index.
inline QString levelText(const clsCompFactors &factors, qint16 index)
{
    return QStringLiteral("[Lum: %1 - Chrom: %2]").arg(factors.LumFactor(index)).arg(factors.ChromFactor(index));
}

} // namespace ThumbTabControls
