#pragma once

#include "core/common/Numbers.h"

#include <QString>
#include <QStringList>
#include <vector>

// The material usage chart 原材料使用直观图: per progress stage of a site and chosen material, the
// quantity used there (issued + delivered straight to use − returned), computed in memory.
namespace UsageChartStore {

inline constexpr int kMaxStages = 30;
inline constexpr int kMaxMaterials = 100;

struct Usage {
    QStringList stages;
    QStringList materials;
    std::vector<std::vector<Num::Decimal>> values; // [stage][material]; 0 where nothing was issued
};

// The use of each material (by 品名, every 规格 together) in each stage of the site, for the
// category "大材" (总量) or "零星材料" (数量). A material that was neither issued nor delivered
// in a stage shows 0 there, whatever came back. False with the reason on a database failure.
bool compute(const QString& site, const QString& category, const QStringList& stages,
             const QStringList& materials, Usage* usage, QString* error = nullptr);

} // namespace UsageChartStore
