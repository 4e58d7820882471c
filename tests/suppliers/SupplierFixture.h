#pragma once

// The supplier tests' helpers: rows of the tables the settlement reads, and 供应商管理 driven
// as a user drives it.

#include "FormDriver.h"

#include "Typing.h"

#include "documents/ContractFormParts.h"
#include "suppliers/SupplierForm.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>

namespace SupplierFixture {

using FormSteps::count;
using FormSteps::exec;
using FormSteps::queryRows;

inline void addSupplier(int no, const QString& name, const QString& flags, double limit = 100) {
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别, 付款限额) VALUES (?, ?, ?, ?)"),
         {no, name, flags, limit});
}

inline void addPrice(int supplier, int no, const QString& name, const QString& grade, double price) {
    exec(QStringLiteral(
             "INSERT INTO 材料价格表 (编号, 供应商编号, 品名, 规格, 单位平均价格) VALUES (?, ?, ?, ?, ?)"),
         {no, supplier, name, grade, price});
}

// A delivery row of one of the four delivery tables.
inline void addDelivery(const QString& table, const QString& no, const QString& supplier, const QString& site,
                        const QString& name, double qty, double amount,
                        const QString& flag = QStringLiteral("未付")) {
    const bool bulk = !table.startsWith(QStringLiteral("零星"));
    exec(QStringLiteral("INSERT INTO %1 (编号, 日期, 姓名, 品名, 规格, 数量, %2 金额, 付款标志, 工地名称) "
                        "VALUES (?, '2014-06-01', ?, ?, '标准', ?, %3 ?, ?, ?)")
             .arg(table, bulk ? QStringLiteral("总量,") : QString(), bulk ? QStringLiteral("?,") : QString()),
         bulk ? QVariantList{no, supplier, name, qty, qty, amount, flag, site}
              : QVariantList{no, supplier, name, qty, amount, flag, site});
}

inline void addRental(const QString& firm, const QString& site, const QString& date, const QString& kind,
                      double qty, double rent) {
    exec(QStringLiteral(
             "INSERT INTO 租赁明细表 (编号, 日期, 业务类型, 姓名, 品名, 规格, 总量, 日租金, 工地名称) "
             "VALUES ('ZL', ?, ?, ?, '钢管', '6m', ?, ?, ?)"),
         {date, kind, firm, qty, rent, site});
}

// 供应商管理 shown and active.
struct SupplierDriver {
    TestEnv& env;
    SupplierForm form;
    explicit SupplierDriver(TestEnv& e) : env(e) {
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowActive(&form)) qWarning("form not active");
    }
    template <class T = QWidget> T* w(const QString& name) {
        T* x = form.findChild<T*>(name);
        if (!x) qWarning("no %s", qPrintable(name));
        return x;
    }
    QLineEdit* line(const QString& name) { return w<QLineEdit>(name); }
    QComboBox* combo(const QString& name) { return w<QComboBox>(name); }
    FlexGrid* grid(const QString& name) { return w<FlexGrid>(name); }
    void press(const QString& bar, int button) {
        QAction* a = ContractParts::button(w<QToolBar>(bar), button);
        QVERIFY2(a && a->isEnabled(), qPrintable(bar + QString::number(button)));
        a->trigger();
    }
    void type(const QString& name, const QString& text) { typeInto(line(name), text); }
    // An entry of a combo's list chosen after entering it.
    void choose(const QString& name, const QString& entry) {
        QComboBox* c = combo(name);
        c->setFocus(Qt::MouseFocusReason);
        const int i = c->findText(entry);
        QVERIFY2(i >= 0, qPrintable(name + QLatin1Char('/') + entry));
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    void tick(const QString& kinds) {
        auto* l = w<QListWidget>(QStringLiteral("List1"));
        for (int k = 0; k < 5; ++k)
            l->item(k)->setCheckState(kinds.mid(k, 1) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
    }
    // 添加, the name and categories typed, 保存 answering No to another entry.
    void addSupplier(const QString& name, const QString& kinds) {
        press(QStringLiteral("TobarGYSH"), 1);
        type(QStringLiteral("Txt(1)"), name);
        tick(kinds);
        env.prompts.no();
        press(QStringLiteral("TobarGYSH"), 4);
    }
};

} // namespace SupplierFixture
