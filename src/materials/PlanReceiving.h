#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// How far a purchase plan (the rows of 采购计划表 under one 编号) has been received. The
// receipts and direct deliveries that name the plan count against it, material by material
// (品名 + 规格): a material's planned quantity is the sum over all the plan's lines of it.
//
//   const PlanCounting bulk = PlanCounting::bulk();   // 材料入库表 + 大材直进直出表, 总量
//   if (auto open = PlanReceiving::openLines(no, bulk)) for (const PlanLine& l : *open) ...
struct PlanLine {
    QString name, grade, unit, subCategory; // of the material's first plan line
    double planned = 0;
    double received = 0;
    double price = 0; // 计划单价 of the first plan line
    double remaining() const;
};

struct PlanCounting {
    QString category;                            // 物资类别 of the plans
    QList<QPair<QString, QString>> receivedFrom; // table, quantity column
    static PlanCounting bulk();
    static PlanCounting sundry(); // 零星材料入库表 + 零星材料直进直出表, 数量
};

namespace PlanReceiving {

// The plan numbers of the category, for the plan box.
QStringList planNumbers(const PlanCounting& counting);
bool exists(const QString& planNo, const PlanCounting& counting);
// The site of the plan's first line.
QString site(const QString& planNo);

// Every material of the plan with what has been received against it, in the order of the
// plan's lines; the rows of document `excludeNo` in table `excludeTable` are not counted
// (a document being saved again). nullopt on a database error.
std::optional<QList<PlanLine>> lines(const QString& planNo, const PlanCounting& counting,
                                     const QString& excludeTable = {}, const QString& excludeNo = {});
// The materials that are still open (remaining above 0).
std::optional<QList<PlanLine>> openLines(const QString& planNo, const PlanCounting& counting);

} // namespace PlanReceiving
