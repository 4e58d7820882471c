#pragma once

// The movements the stock query tests read: bulk cement received twice, delivered straight to
// use, issued to two stages and returned (through the document stores), a loss and a stocktake
// of it (rows, as their forms are not there yet), and sundry nails received, issued and lent.

#include "FormDriver.h"
#include "Workbooks.h"

#include "common/Excel.h"
#include "core/common/SpreadsheetReader.h"
#include "core/documents/DocStore.h"
#include "core/documents/RegisterStore.h"
#include "core/materials/BulkIssueStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/materials/BulkReturnStore.h"
#include "core/materials/DirectDeliveryStore.h"

namespace StockFixture {

using namespace FormSteps;

inline const QString kSite = QStringLiteral("一号工地");
inline const QString kCement = QStringLiteral("水泥"), kGrade = QStringLiteral("P.O42.5");
inline const QString kNail = QStringLiteral("铁钉"), kNailGrade = QStringLiteral("5cm");

inline QVariantMap map(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values)
        m.insert(QString::fromUtf8(k), v);
    return m;
}

// The header and a cement line of a receipt or direct delivery from 宏达砂石场 to the site.
inline QVariantMap purchaseHeader(const QString& date) {
    return map({{"日期", date},
                {"姓名", QStringLiteral("宏达砂石场")},
                {"备注", QString()},
                {"付款标志", QStringLiteral("未付")},
                {"工地名称", kSite},
                {"采购人", QStringLiteral("李四")},
                {"计划编号", QString()},
                {"付款方式", QStringLiteral("现金")},
                {"银行", QString()},
                {"银行帐号", QString()},
                {"原始单号", QString()}});
}
inline QVariantMap purchaseLine(int trucks, double qty, double price) {
    return map({{"品名", kCement},
                {"规格", kGrade},
                {"数量", trucks},
                {"车牌号", QString()},
                {"吨位", qty / trucks},
                {"总量", qty},
                {"单位", QStringLiteral("吨")},
                {"单价", price},
                {"金额", qty * price},
                {"类别2", QStringLiteral("地材")}});
}

inline void receive(const QString& no, const QString& date, double qty, double price) {
    DocRecord d;
    d.no = no;
    d.header = purchaseHeader(date);
    d.lines << purchaseLine(2, qty, price);
    const DocOutcome r = DocStore::save(BulkReceiptStore::docSpec(), d, true);
    QVERIFY2(bool(r), qPrintable(r.message));
}

inline void deliver(const QString& no, const QString& date, double qty, double price) {
    DocRecord d;
    d.no = no;
    d.header = purchaseHeader(date);
    d.header.insert(map({{"施工单位", QStringLiteral("张氏班组")},
                         {"领料人", QStringLiteral("张大")},
                         {"进度标志", QStringLiteral("基础")}}));
    d.lines << purchaseLine(1, qty, price);
    const DocOutcome r =
        DocStore::save(DirectDeliveryStore::docSpec([](const QString&) { return false; }), d, true);
    QVERIFY2(bool(r), qPrintable(r.message));
}

inline void issue(const QString& no, const QString& date, const QString& stage, double qty, double price) {
    DocRecord d;
    d.no = no;
    d.header = map({{"日期", date},
                    {"工地名称", kSite},
                    {"承包商名称", QStringLiteral("张氏班组")},
                    {"进度标志", stage},
                    {"提货人姓名", QStringLiteral("张大")},
                    {"备注", QString()}});
    d.lines << map({{"类别2", QStringLiteral("地材")},
                    {"品名", kCement},
                    {"规格", kGrade},
                    {"单位", QStringLiteral("吨")},
                    {"总量", qty},
                    {"单价", price},
                    {"金额", qty * price}});
    const DocOutcome r = DocStore::save(BulkIssueStore::docSpec(), d, true);
    QVERIFY2(bool(r), qPrintable(r.message));
}

inline void giveBack(const QString& no, const QString& date, const QString& stage, double qty) {
    const DocOutcome r =
        RegisterStore::saveNew(BulkReturnStore::docSpec(), {map({{"编号", no},
                                                                 {"日期", date},
                                                                 {"工地名称", kSite},
                                                                 {"承包商名称", QStringLiteral("张氏班组")},
                                                                 {"品名", kCement},
                                                                 {"规格", kGrade},
                                                                 {"数量", 1},
                                                                 {"总量", qty},
                                                                 {"进度标志", stage},
                                                                 {"提货人姓名", QStringLiteral("张大")},
                                                                 {"备注", QString()},
                                                                 {"单位", QStringLiteral("吨")},
                                                                 {"类别2", QStringLiteral("地材")}})});
    QVERIFY2(bool(r), qPrintable(r.message));
}

// Cement: received 10 at 10 and 20 at 13 (average 12), 5 delivered at 12 to 基础, 12 issued to
// 基础 and 6.5 to 主体 at 12, 2.5 returned from 基础: 14 in stock worth 168. A loss of 1 and a
// stocktake to 13.5 (and a sundry loss of the same name, another category). Nails: 100 received
// for 300, 40 issued for 120, lent 10 (2 back) and 5 (none back).
inline void scriptedSequence() {
    addReceivingSite(true);
    exec(QStringLiteral("INSERT INTO 工程进度表 (工地编号, 进度编号, 进度标志) VALUES (1, 2, '主体')"));
    exec(QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (1, '一号库')"));
    setStock(kCement, kGrade, 0, 0);
    exec(QStringLiteral("UPDATE 材料规格表 SET 库房编号 = 1 WHERE 品名 = ? AND 规格 = ?"), {kCement, kGrade});
    receive(QStringLiteral("DR140620001"), QStringLiteral("2014-06-20"), 10, 10);
    receive(QStringLiteral("DR140621001"), QStringLiteral("2014-06-21"), 20, 13);
    deliver(QStringLiteral("DZJ140622001"), QStringLiteral("2014-06-22"), 5, 12);
    issue(QStringLiteral("DC140623001"), QStringLiteral("2014-06-23"), QStringLiteral("基础"), 12, 12);
    issue(QStringLiteral("DC140624001"), QStringLiteral("2014-06-24"), QStringLiteral("主体"), 6.5, 12);
    giveBack(QStringLiteral("TK140625001"), QStringLiteral("2014-06-25"), QStringLiteral("基础"), 2.5);
    exec(
        QStringLiteral(
            "INSERT INTO 材料报损表 (编号, 日期, 工地名称, 类别, 品名, 规格, 单位, 数量, 单价, 金额, 报损人) "
            "VALUES ('BS140626001', '2014-06-26', ?, '大材', ?, ?, '吨', 1, 12, 12, '王五'), "
            "('BS140626002', '2014-06-26', ?, '零星材料', ?, ?, '吨', 9, 1, 9, '王五')"),
        {kSite, kCement, kGrade, kSite, kCement, kGrade});
    exec(QStringLiteral(
             "INSERT INTO 盘点表 (编号, 日期, 类别, 品名, 规格, 单位, 原数量, 现数量, 盘点人, 制单人) "
             "VALUES ('PD140627001', '2014-06-27', '大材', ?, ?, '吨', 14, 13.5, '王五', 'vorel')"),
         {kCement, kGrade});

    exec(QStringLiteral(
             "INSERT INTO 零星材料入库表 (编号, 日期, 品名, 规格, 数量, 单价, 金额, 经手人, 制单人, "
             "付款标志, 库房编号, 姓名, 单位, 工地名称, 类别2) VALUES ('LR140620001', '2014-06-20', ?, ?, "
             "100, 3, 300, '李四', 'vorel', '未付', 0, '五金店', '个', ?, '五金')"),
         {kNail, kNailGrade, kSite});
    exec(QStringLiteral(
             "INSERT INTO 零星材料出库表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 进度标志, 工地名称, "
             "承包商名称, 库房编号, 单位, 类别2, 单价, 金额) VALUES ('LC140623001', '2014-06-23', ?, ?, 40, "
             "'张大', 'vorel', '基础', ?, '张氏班组', 0, '个', '五金', 3, 120)"),
         {kNail, kNailGrade, kSite});
    exec(QStringLiteral(
             "INSERT INTO 借用表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 归还标志, 工地名称, "
             "承包商名称, "
             "库房编号, 归还人, 归还日期, 已还数量, 单位) VALUES "
             "('JY140624001', '2014-06-24', ?, ?, 10, '张大', 'vorel', '部分归还', ?, '张氏班组', 0, '张大', "
             "'2014-06-28', 2, '个'), "
             "('JY140624002', '2014-06-24', ?, ?, 5, '张大', 'vorel', '未还', ?, '张氏班组', 0, NULL, NULL, "
             "NULL, '个')"),
         {kNail, kNailGrade, kSite, kNail, kNailGrade, kSite});
    setStock(kNail, kNailGrade, 60, 3, QStringLiteral("个"), QStringLiteral("零星材料"));
    exec(QStringLiteral(
             "INSERT INTO 材料品名表 (编号, 类别, 品名, 类别2) VALUES (1000, '零星材料', ?, '五金')"),
         {kNail});
}

// The action of a form's Toolbar1 with that caption, triggered.
inline void press(QWidget* form, const QString& caption) {
    auto* a = form->findChild<QAction*>(caption);
    QVERIFY2(a, qPrintable(caption));
    QVERIFY2(a->isEnabled(), qPrintable(caption + QStringLiteral(" disabled")));
    a->trigger();
}

// The grid exported through the form's export and read back cell by cell, with what each holds.
inline SpreadsheetReader::CellRows exportedCells(TestEnv& env, QWidget* form, const QString& caption) {
    const QString path = env.path(QStringLiteral("导出.xlsx"));
    Excel::setExportPathChooser([path](QWidget*) { return path; });
    press(form, caption);
    Excel::setExportPathChooser({});
    return readBookCells(path);
}

// The grid exported through the form's export (the path given for the save dialog) and read
// back, row by row as the grid holds them: its header row first.
inline QList<QStringList> exportedRows(TestEnv& env, QWidget* form, const QString& caption) {
    const QString path = env.path(QStringLiteral("导出.xlsx"));
    Excel::setExportPathChooser([path](QWidget*) { return path; });
    press(form, caption);
    Excel::setExportPathChooser({});
    Sheet sheet;
    SpreadsheetReader book;
    if (!book.open(path) || !book.readSheet(QStringLiteral("结果"), &sheet)) qWarning() << book.error();
    QList<QStringList> rows;
    if (sheet.isEmpty()) return rows;
    rows << sheet.header;
    for (const SheetRow& r : sheet.rows)
        rows << r.cells;
    return rows;
}

// The cells of a grid row, trailing empty cells dropped.
inline QStringList rowCells(FlexGrid* g, int r) {
    QStringList cells;
    for (int c = 0; c < g->cols(); ++c)
        cells << g->textMatrix(r, c);
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}
inline QString rowText(FlexGrid* g, int r) {
    return rowCells(g, r).join(QLatin1Char('|'));
}

// A grid's every row, fixed rows included.
inline QList<QStringList> gridCells(FlexGrid* g) {
    QList<QStringList> out;
    for (int r = 0; r < g->rows(); ++r)
        out << rowCells(g, r);
    return out;
}

} // namespace StockFixture
