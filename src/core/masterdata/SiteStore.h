#pragma once

#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"

#include <QList>
#include <QString>
#include <optional>

struct DocField;

// The four site tables: 工地名称 (the sites with their budgets), 承包商 (each site's
// contractors), 提货人 (each contractor's pick-up persons) and 工程进度表 (each site's
// progress stages). Only these tables hold the numbers; every other table names a site,
// contractor, person or stage by text. Lists answer the cells in the register's column order.
//
//   if (const StoreOutcome r = SiteStore::addContractor(site, SiteStore::nextContractorNo(site), name); !r)
//   ...
namespace SiteStore {

struct Site {
    int no = 0;
    QString name;
    int floors = 0;
    QString structure;
    std::optional<Num::Decimal> area; // none for a stored NULL; a save writes none as 0
    QString address;
    QString startDate; // "yyyy-MM-dd" or a date text the date helpers read
    QString endDate;
    Num::Decimal budget;
    Num::Decimal materialBudget;
    Num::Decimal labourBudget;
    Num::Decimal machineBudget;
    Num::Decimal otherBudget;
};

// A contractor, a pick-up person or a stage: its number within its list, and its name.
struct Named {
    int no = 0;
    QString name;
};

// What a site's figures hold: its budgets are money, its 建筑面积 a number as held.
const QList<DocField>& fields();

// All sites by 工地编号, or those whose name begins with `prefix`; dates as shortDate shows them
// (a stored text no date helper reads as it is), budgets of a stored NULL 0.
QList<Site> sites(bool* ok = nullptr, QString* error = nullptr);
QList<Site> sitesNamed(const QString& prefix, bool* ok = nullptr, QString* error = nullptr);
// Contractors by number, pick-up persons in table order, stages by number.
QList<Named> contractors(int siteNo, bool* ok = nullptr, QString* error = nullptr);
QList<Named> pickupPersons(int siteNo, int contractorNo, bool* ok = nullptr, QString* error = nullptr);
QList<Named> stages(int siteNo, bool* ok = nullptr, QString* error = nullptr);

// The largest number of the list plus one (1 for an empty list).
int nextSiteNo();
int nextContractorNo(int siteNo);
int nextPickupNo(int siteNo, int contractorNo);
int nextStageNo(int siteNo);

bool siteExists(int siteNo);

// A site is refused under a number in use and under a name another site bears; its name
// cannot change while other tables name it. Texts are stored trimmed, dates in stored form.
StoreOutcome addSite(const Site& s);
StoreOutcome updateSite(const Site& s);

// The lists under a site need a site that exists (and, for a pick-up person, a contractor
// of that site); a new row is refused under a number the site (contractor) already holds.
StoreOutcome addContractor(int siteNo, int no, const QString& name);
StoreOutcome renameContractor(int siteNo, int no, const QString& name);
// The contractor and its pick-up persons, in one transaction.
StoreOutcome deleteContractor(int siteNo, int no);

// A name the contractor already has is refused ("对不起次领料人已经设置，请重新设置！").
StoreOutcome addPickup(int siteNo, int contractorNo, int no, const QString& name);
StoreOutcome renamePickup(int siteNo, int contractorNo, int no, const QString& name);
StoreOutcome deletePickup(int siteNo, int contractorNo, int no);
bool pickupNamed(int siteNo, int contractorNo, const QString& name);

StoreOutcome addStage(int siteNo, int no, const QString& name);
StoreOutcome renameStage(int siteNo, int no, const QString& name);
StoreOutcome deleteStage(int siteNo, int no);

inline const QString kNoSite = QStringLiteral("请先在工地设置中选择工地！");
inline const QString kNoContractor = QStringLiteral("请先在施工单位设置中选择施工单位！");
inline const QString kSiteNameTaken = QStringLiteral("该工地名称已经存在，请重新输入！");
inline const QString kNumberTaken = QStringLiteral("该编号已经存在，请重新添加！");
inline const QString kPickupTaken = QStringLiteral("对不起次领料人已经设置，请重新设置！");
inline const QString kMissing = QStringLiteral("没有找到要修改或删除的记录");

} // namespace SiteStore
