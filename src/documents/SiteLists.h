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
QStringList departments(int siteNo);
// 承包商编号 of the department at the site; 0 for a trade or an unknown name.
int contractorNo(int siteNo, const QString& department);
QStringList persons(int siteNo, int contractorNo, const QString& department);
QStringList progressStages(const QString& site);

} // namespace SiteLists
