/*
 * Supports tests of the material reports along two paths, both fed by the rows that prepareMonth
 * inserts. For the store alone, request builds the input of a run and renderText turns the outcome
 * into searchable text. For the whole form, ReportDriver creates it by name and shows it, and its
 * run method presses a button and reads the preview. The two paths share only the test database,
 * so the rows have to be in before either runs.
 */
#pragma once

// A month of material documents (June 2014, with a line either side of it) in every movement
// table the material reports read, and the master rows their lists need.

#include "FormDriver.h"

#include "common/Report.h"
#include "core/reports/MaterialReportDefs.h"
#include "core/reports/MaterialReportStore.h"
#include "documents/FormRegistry.h"

#include <QTest>
#include <memory>

namespace ReportsFixture {

using FormSteps::exec;

// Movement rows hold site, supplier, contractor and person as text, so renaming a master row here
// means changing that text in them too.
inline void prepareMonth() {
    using namespace FormSteps;
    addSite(1, QStringLiteral("一号工地"));
    addSite(2, QStringLiteral("二号工地"));
    // Contractor numbers start again at each site: both rows are number 1, and only the site
    // number tells them apart. The 提货人 rows below do the same one level down.
    exec(QStringLiteral("INSERT INTO 承包商 (工地编号, 承包商编号, 承包商名称) VALUES (1, 1, '张氏班组'), "
                        "(2, 1, '李氏班组')"));
    exec(QStringLiteral("INSERT INTO 提货人 (工地编号, 承包商编号, 提货人编号, 提货人姓名) VALUES "
                        "(1, 1, 1, '张大'), (2, 1, 1, '李大')"));
    // Goods go out either to a contractor with its 提货人 or to a trade with a staff member: CK003
    // names 钢筋工 in the contractor column and 李四 as the person.
    exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '钢筋工'), (2, '木工')"));
    addStaff(1, QStringLiteral("李四"), QStringLiteral("钢筋工"));
    addStaff(2, QStringLiteral("王五"), QStringLiteral("木工"));
    // Numbers 4 and 5 share a name, so 重名商行 in JC004 and ZJ002 cannot be traced back to one
    // supplier number.
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, '宏达建材', '10000'), "
                        "(2, '顺风砂石', '10000'), (4, '重名商行', '10000'), (5, '重名商行', '10000'), "
                        "(6, '五金商店', '01000')"));
    // At these prices JC002 comes to 30 × 40 = 1200 and JC003 to 10 × 300 = 3000, while JC001 has
    // its own 310 against the 300 here.
    addSupplierPrice(1, QStringLiteral("水泥"), QStringLiteral("325#"), 300);
    addSupplierPrice(2, QStringLiteral("黄砂"), QStringLiteral("中砂"), 40);
    addSupplierPrice(4, QStringLiteral("石子"), QStringLiteral("碎石"), 50);

    // Bulk receipts: a price kept (its 金额 rounded by hand), two priced from the list, one whose
    // supplier's name is not one supplier's.
    exec(QStringLiteral("INSERT INTO 材料入库表 (编号, 姓名, 日期, 品名, 规格, 数量, 总量, 付款标志, 单价, "
                        "金额, 单位, 工地名称, "
                        "采购人, 制单人, 类别2) VALUES "
                        "('JC001', '宏达建材', '2014-06-03', '水泥', '325#', 2, 20, '已付', 310, 6250, '吨', "
                        "'一号工地', '李四', 'vorel', '水泥类'),"
                        "('JC002', '顺风砂石', '2014-06-05', '黄砂', '中砂', 3, 30, '未付', 0, 0, '立方', "
                        "'一号工地', '王五', 'vorel', '地材'),"
                        "('JC003', '宏达建材', '2014-06-10', '水泥', '325#', 1, 10, '未付', NULL, NULL, "
                        "'吨', '二号工地', '李四', 'vorel', '水泥类'),"
                        "('JC004', '重名商行', '2014-06-12', '石子', '碎石', 1, 15, '未付', 0, 0, '立方', "
                        "'二号工地', '王五', 'vorel', '地材'),"
                        "('JC005', '宏达建材', '2014-05-28', '水泥', '325#', 1, 10, '已付', 300, 3000, '吨', "
                        "'一号工地', '李四', 'vorel', '水泥类'),"
                        "('JC006', '顺风砂石', '2014-07-01', '黄砂', '中砂', 1, 10, '已付', 40, 400, '立方', "
                        "'一号工地', '王五', 'vorel', '地材')"));
    // Unpriced rows come as both 0 and NULL. ZJ004 has a list price, 10 × 300 = 3000; ZJ002 has
    // the shared supplier name, and ZJ003 a 品名 without a list price.
    exec(QStringLiteral("INSERT INTO 大材直进直出表 (编号, 姓名, 日期, 品名, 规格, 数量, 总量, 付款标志, "
                        "单价, 金额, 单位, 工地名称, "
                        "采购人, 制单人, 施工单位, 领料人, 类别2) VALUES "
                        "('ZJ001', '顺风砂石', '2014-06-04', '黄砂', '中砂', 2, 20, '已付', 40, 800, '立方', "
                        "'一号工地', '王五', 'vorel', '张氏班组', '张大', '地材'),"
                        "('ZJ002', '重名商行', '2014-06-08', '石子', '碎石', 1, 12, '未付', 0, 0, '立方', "
                        "'二号工地', '李四', 'vorel', '钢筋工', '李四', '地材'),"
                        "('ZJ003', '宏达建材', '2014-06-09', '砖', '标准砖', 1, 1000, '未付', NULL, NULL, "
                        "'块', '一号工地', '李四', 'vorel', '张氏班组', '张大', '砖类'),"
                        "('ZJ004', '宏达建材', '2014-06-20', '水泥', '325#', 1, 10, '未付', 0, 0, '吨', "
                        "'二号工地', '李四', 'vorel', '李氏班组', '李大', '水泥类'),"
                        "('ZJ005', '宏达建材', '2014-07-02', '水泥', '325#', 1, 10, '已付', 300, 3000, '吨', "
                        "'二号工地', '李四', 'vorel', '李氏班组', '李大', '水泥类')"));
    // 总量 carries the quantity issued and 数量 is 0. CK001 and CK002 differ only in number, day,
    // remark and quantity, so grouped together they give 8 + 2 = 10 吨 and 2440 + 610 = 3050.
    exec(QStringLiteral("INSERT INTO 材料出库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 数量, 总量, "
                        "提货人姓名, 备注, 单位, "
                        "类别2, 单价, 金额) VALUES "
                        "('CK001', '2014-06-06', '一号工地', '张氏班组', '水泥', '325#', 0, 8, '张大', "
                        "'基础', '吨', '水泥类', 305, 2440),"
                        "('CK002', '2014-06-07', '一号工地', '张氏班组', '水泥', '325#', 0, 2, '张大', NULL, "
                        "'吨', '水泥类', 305, 610),"
                        "('CK003', '2014-06-11', '一号工地', '钢筋工', '黄砂', '中砂', 0, 5, '李四', NULL, "
                        "'立方', '地材', 40, 200),"
                        "('CK004', '2014-06-15', '二号工地', '李氏班组', '水泥', '325#', 0, 6, '李大', NULL, "
                        "'吨', '水泥类', 300, 1800),"
                        "('CK005', '2014-05-30', '二号工地', '李氏班组', '水泥', '325#', 0, 1, '李大', NULL, "
                        "'吨', '水泥类', 300, 300)"));
    // TK001 and TK002 return 1.5 + 0.5 = 2 of the 10 吨 from CK001 and CK002, leaving 8; TK003
    // returns 1 of CK004's 6, leaving 5.
    exec(QStringLiteral(
        "INSERT INTO 材料退库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 数量, 总量, 提货人姓名, 单位, "
        "类别2) VALUES "
        "('TK001', '2014-06-16', '一号工地', '张氏班组', '水泥', '325#', 0, 1.5, '张大', '吨', '水泥类'),"
        "('TK002', '2014-06-18', '一号工地', '张氏班组', '水泥', '325#', 0, 0.5, '张大', '吨', '水泥类'),"
        "('TK003', '2014-06-19', '二号工地', '李氏班组', '水泥', '325#', 0, 1, '李大', '吨', '水泥类'),"
        "('TK004', '2014-07-03', '二号工地', '李氏班组', '水泥', '325#', 0, 1, '李大', '吨', '水泥类')"));

    // Sundry materials: no forms enter them yet, so their lines are written here.
    exec(QStringLiteral("INSERT INTO 零星材料入库表 (编号, 日期, 品名, 规格, 数量, 单价, 金额, 经手人, "
                        "制单人, 付款标志, 库房编号, "
                        "姓名, 单位, 工地名称, 类别2) VALUES "
                        "('LR001', '2014-06-01', '铁钉', '2寸', 10, 5, 50, '王五', 'vorel', '已付', 1, "
                        "'五金商店', '公斤', '一号工地', '五金'),"
                        "('LR002', '2014-06-12', '铁钉', '2寸', 6, 5.5, 33, '王五', 'vorel', '未付', 1, "
                        "'五金商店', '公斤', '一号工地', '五金'),"
                        "('LR003', '2014-06-13', '铁丝', '8#', 3, 7, 21, '李四', 'vorel', '未付', 1, "
                        "'五金商店', '公斤', '二号工地', '五金'),"
                        "('LR004', '2014-07-01', '铁丝', '8#', 1, 7, 7, '李四', 'vorel', '未付', 1, "
                        "'五金商店', '公斤', '二号工地', '五金')"));
    // Sundry quantities stand in 数量, with no 总量. 经手人 is the receiving person here, such as 张大, but
    // a staff member in the receipts above.
    exec(QStringLiteral("INSERT INTO 零星材料出库表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 工地名称, "
                        "承包商名称, 库房编号, "
                        "单位, 类别2, 单价, 金额) VALUES "
                        "('LC001', '2014-06-14', '铁钉', '2寸', 4, '张大', 'vorel', '一号工地', '张氏班组', "
                        "1, '公斤', '五金', 5, 20),"
                        "('LC002', '2014-06-21', '铁钉', '2寸', 2, '李四', 'vorel', '一号工地', '钢筋工', 1, "
                        "'公斤', '五金', 5, 10),"
                        "('LC003', '2014-06-22', '铁丝', '8#', 1, '李大', 'vorel', '二号工地', '李氏班组', "
                        "1, '公斤', '五金', 7, 7)"));
    // LT001 returns 1 of LC001's 4 公斤, leaving 3. LT002 falls on the last day of June, as LR001
    // falls on the first, so a range without its end days would lose them.
    exec(QStringLiteral("INSERT INTO 零星材料退库表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 工地名称, "
                        "承包商名称, 库房编号, "
                        "单位, 类别2) VALUES "
                        "('LT001', '2014-06-23', '铁钉', '2寸', 1, '张大', 'vorel', '一号工地', '张氏班组', "
                        "1, '公斤', '五金'),"
                        "('LT002', '2014-06-30', '铁丝', '8#', 0.5, '李大', 'vorel', '二号工地', '李氏班组', "
                        "1, '公斤', '五金')"));
    // LZ001 and LZ002 are the same paint at one price, 60 + 30 = 90 together, but differ in
    // payment mark and in the kind of receiver.
    exec(QStringLiteral("INSERT INTO 零星材料直进直出表 (编号, 日期, 品名, 规格, 数量, 单价, 金额, 经手人, "
                        "制单人, 付款标志, 库房编号, "
                        "姓名, 单位, 工地名称, 施工单位, 领料人, 类别2) VALUES "
                        "('LZ001', '2014-06-25', '油漆', '白色', 2, 30, 60, '王五', 'vorel', '已付', 1, "
                        "'五金商店', '桶', '一号工地', '张氏班组', '张大', '涂料'),"
                        "('LZ002', '2014-06-26', '油漆', '白色', 1, 30, 30, '王五', 'vorel', '未付', 1, "
                        "'五金商店', '桶', '一号工地', '木工', '王五', '涂料'),"
                        "('LZ003', '2014-06-30', '胶水', '大桶', 1, 12.5, 12.5, '李四', 'vorel', '未付', 1, "
                        "'五金商店', '桶', '二号工地', '李氏班组', '李大', '涂料')"));
}

// The default dates span the whole of June, written as yyyy-MM-dd like the dates in the movement
// rows.
inline MaterialReportStore::Request request(const QString& form, int mode = 0, int view = 0,
                                            const QString& start = QStringLiteral("2014-06-01"),
                                            const QString& end = QStringLiteral("2014-06-30")) {
    MaterialReportStore::Request r;
    // The lookup's result is taken as it is, so form has to be a name that find knows.
    r.def = MaterialReports::find(form);
    r.mode = mode;
    r.view = view;
    r.startDate = start;
    r.endDate = end;
    r.maker = QStringLiteral("vorel");
    return r;
}

// The report of a ready run, rendered to text through the report engine (pages joined).
inline QString renderText(const MaterialReportStore::Outcome& o) {
    Report report;
    // A step that fails returns its name and the engine's reason as the text, so a test looking
    // for report content shows the cause, and no later step runs.
    if (!report.load(o.templateName)) return QStringLiteral("load failed: ") + report.errorReason();
    if (!report.setTable(o.table)) return QStringLiteral("table failed: ") + report.errorReason();
    ReportFormulas f;
    for (const auto& [name, value] : o.formulas)
        f.add(name, value);
    report.setFormulas(f);
    if (!report.render()) return QStringLiteral("render failed: ") + report.errorReason();
    return report.text();
}

// A report form shown and active, as the menu opens it.
struct ReportDriver {
    // Held by reference: the TestEnv has to outlive the driver.
    TestEnv& env;
    // Created without a parent, so the driver alone owns the form and destroys it with itself.
    std::unique_ptr<QDialog> form;

    ReportDriver(TestEnv& e, const QString& name)
        : env(e), form(FormRegistry::instance().create(name, nullptr)) {
        form->show();
        // Qt gives keyboard focus only inside the active window, and enter depends on focus.
        QApplication::setActiveWindow(form.get());
        // A timeout only warns; the test goes on, and steps that need focus may then fail.
        if (!QTest::qWaitForWindowActive(form.get())) qWarning("form not active");
    }
    // Gives null when no child has both this object name and type T.
    template <class T = QWidget> T* w(const QString& name) { return form->findChild<T*>(name); }
    QComboBox* box(const QString& name) { return w<QComboBox>(name); }
    QLineEdit* date(int i) { return w<QLineEdit>(QStringLiteral("Txt(%1)").arg(i)); }
    void enter(QComboBox* b) {
        // Setting focus on a box that already has it sends no event, so focus goes to the form
        // first and the box then receives a fresh focus-in.
        form->setFocus();
        b->setFocus(Qt::TabFocusReason);
    }
    // Reads the entries as they stand now, in index order, so call it after whatever fills the
    // box.
    QStringList items(QComboBox* b) {
        QStringList out;
        for (int i = 0; i < b->count(); ++i)
            out << b->itemText(i);
        return out;
    }
    // The run button pressed; the preview's template and text.
    QString run(const QString& button, QString* text = nullptr) {
        QString name, shown;
        // Queued before the click, because name and shown are read as soon as the click returns:
        // the preview has to open and be answered within it.
        env.dialogs.then(FormSteps::previewRead(&name, &shown));
        FormSteps::click(w(button));
        if (text) *text = shown;
        return name;
    }
};

} // namespace ReportsFixture
