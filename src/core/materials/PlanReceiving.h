#pragma once

#include "core/common/Numbers.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// How far a purchase plan (the rows of 采购计划表 under one 编号) has been received. The
// receipts and direct deliveries that name the plan count against it, material by material
// (品名 + 规格): a material's planned quantity is the sum over all the plan's lines of it.
//
//   const PlanCounting bulk = PlanCounting::bulk();   // 材料入库表 + 大材直进直出表, 总量
//   if (auto open = PlanReceiving::openLines(no, bulk)) for (const PlanLine& l : *open) ...
struct PlanLine {
    QString name, grade, unit, subCategory; // of the material's first plan line
    Num::Decimal planned;
    Num::Decimal received;
    Num::Decimal price; // 计划单价 of the first plan line
    Num::Decimal remaining() const { return planned - received; }
};

struct PlanCounting {
    QString category;                            // 物资类别 of the plans
    QList<QPair<QString, QString>> receivedFrom; // table, quantity column
    static PlanCounting bulk();
    static PlanCounting sundry(); // 零星材料入库表 + 零星材料直进直出表, 数量
};

// A material a document takes beyond what its plan still has open.
struct PlanOverrun {
    QString name, grade;
    Num::Decimal taken;     // the document's lines of the material together
    Num::Decimal remaining; // what the plan has open, never below 0
};

// How a document's lines fit the plan it names, checked in this order: a plan is named, it
// exists in the category, it can be read, every line's material is in it; then the materials
// taken beyond what is open, in the order the document first names them.
struct PlanFit {
    enum Problem { Fits, NoPlan, UnknownPlan, ReadFailed, OutsidePlan };
    Problem problem = Fits;
    int line = -1; // the first line outside the plan (0-based)
    QList<PlanOverrun> overruns;
};

namespace PlanReceiving {

// The plan numbers of the category, for the plan box.
QStringList planNumbers(const PlanCounting& counting);
bool exists(const QString& planNo, const PlanCounting& counting);
// The site of the plan's first line.
QString site(const QString& planNo);
// The plan's 品名 without repeats sorted by name, and the 规格 of one of them in the plan's
// order, for the line boxes; nullopt when they cannot be read.
std::optional<QStringList> productNames(const QString& planNo);
std::optional<QStringList> grades(const QString& planNo, const QString& name);

// Every material of the plan with what has been received against it, in the order of the
// plan's lines; the rows of document `excludeNo` in table `excludeTable` are not counted
// (a document being saved again). nullopt on a database error.
std::optional<QList<PlanLine>> lines(const QString& planNo, const PlanCounting& counting,
                                     const QString& excludeTable = {}, const QString& excludeNo = {});
// The materials that are still open (remaining above 0).
std::optional<QList<PlanLine>> openLines(const QString& planNo, const PlanCounting& counting);

// The fit of `lines` (品名, 规格 and the quantity in `qtyColumn`) to the plan; the rows of
// document `excludeNo` in `excludeTable` are not counted (the document being saved again).
PlanFit fit(const QString& planNo, const PlanCounting& counting, const QList<QVariantMap>& lines,
            const QString& qtyColumn, const QString& excludeTable = {}, const QString& excludeNo = {});

} // namespace PlanReceiving
