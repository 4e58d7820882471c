#pragma once

#include <QString>
#include <QStringList>

// The lists the material forms offer for a site: its departments (the site's contractors, then
// the trades), the persons who draw or return material for a department (the contractor's
// pick-up persons, then the staff of that trade) and its progress stages.
namespace SiteLists {

QStringList sites();
// 工地编号 of the site; 0 when there is none.
int siteNo(const QString& site);
// Without `trades`: the site's contractors only.
QStringList departments(int siteNo, bool trades = true);
// 承包商编号 of the department at the site; 0 for a trade or an unknown name.
int contractorNo(int siteNo, const QString& department);
// Without `staff`: the contractor's pick-up persons only.
QStringList persons(int siteNo, int contractorNo, const QString& department, bool staff = true);
QStringList progressStages(const QString& site);

} // namespace SiteLists
