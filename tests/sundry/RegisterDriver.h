#pragma once

#include "ExportCheck.h"
#include "FormDriver.h"
#include "TestEnv.h"

#include "common/FlexGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

// The sundry registers driven as a user drives them: the fields filled box by box (each list
// opened as the user enters it), 确认 with the answer to the continue question, 查找 through
// the search dialog.
namespace SundryRegisters {

using namespace FormSteps;

inline const QString kSundry = QStringLiteral("零星材料");

// The site of addReceivingSite, nails (10 @ 2) and wire (20 @ 1) in sundry stock, both in the
// sundry product names.
inline void prepare() {
    addReceivingSite(true);
    setStock(QStringLiteral("铁钉"), QStringLiteral("50mm"), 10, 2, QStringLiteral("公斤"), kSundry);
    setStock(QStringLiteral("铁丝"), QStringLiteral("8#"), 20, 1, QStringLiteral("公斤"), kSundry);
    exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (901, '零星材料', '铁钉'), "
                        "(902, '零星材料', '铁丝')"));
}

inline QVariant sundryStock(const QString& column, const QString& name) {
    return Sql::scalar(
        QStringLiteral("SELECT %1 FROM 材料规格表 WHERE 类别 = '零星材料' AND 品名 = ?").arg(column), {name});
}
inline double qtyOf(const QString& name) {
    return sundryStock(QStringLiteral("数量"), name).toDouble();
}
inline double priceOf(const QString& name) {
    return sundryStock(QStringLiteral("单位平均价格"), name).toDouble();
}

inline QStringList itemsOf(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

template <class Form> struct RegisterDriver : FormDriver<Form> {
    using FormDriver<Form>::FormDriver;
    using FormDriver<Form>::cmb;
    using FormDriver<Form>::txt;
    using FormDriver<Form>::w;

    FlexGrid* list() { return this->template w<FlexGrid>(QStringLiteral("MSH")); }
    // One record typed into the fields; the department and receiver chosen from their lists.
    void enter(const QString& name, const QString& grade, const QString& qty) {
        cmb(0)->setFocus();
        cmb(0)->setEditText(name);
        cmb(1)->setFocus();
        chooseItem(cmb(1), grade);
        txt(2)->setFocus();
        if (!qty.isNull()) txt(2)->setText(qty); // a null quantity keeps what the box proposed
        cmb(3)->setFocus();
        cmb(3)->setEditText(QStringLiteral("一号工地"));
        cmb(4)->setFocus();
        chooseItem(cmb(4), QStringLiteral("张氏班组"));
        cmb(5)->setFocus();
        chooseItem(cmb(5), QStringLiteral("张大"));
        if (cmb(2)->isHidden()) return; // no progress stage (a hidden box of its own)
        cmb(2)->setFocus();
        chooseItem(cmb(2), QStringLiteral("基础"));
    }
    void confirm(bool more) {
        if (more)
            this->env.prompts.yes();
        else
            this->env.prompts.no();
        click(w(QStringLiteral("Cmd(3)")));
    }
    // A new list of the records "品名/规格/数量", saved.
    void saveList(const QStringList& items) {
        this->press(QStringLiteral("添加"));
        for (int i = 0; i < items.size(); ++i) {
            const QStringList p = items.at(i).split(QLatin1Char('/'));
            enter(p[0], p[1], p[2]);
            confirm(i + 1 < items.size());
        }
        this->save();
    }
    // 查找 with the dialog's fields set by `fill`, searched once, then closed.
    void find(const std::function<void(QDialog*)>& fill = {}) {
        this->env.dialogs.then([fill](QDialog* dlg) {
            if (fill) fill(dlg);
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd1(0)"))->click();
            return int(QDialog::Rejected);
        });
        this->press(QStringLiteral("查找"));
    }
    void clickRow(int r) { clickCell(list(), r, 1); }
    // A new list of nails typed record by record ("规格/数量", the grade 00010 in stock too), then
    // exported through 导出 before it is saved and read back against the list: its 序号 and 数量
    // numbers adding up to the list's, its codes and dates text as the list shows them.
    void exportReadsBack(const QStringList& records) {
        setStock(QStringLiteral("铁钉"), QStringLiteral("00010"), 100000, 2, QStringLiteral("公斤"), kSundry);
        const QString path = this->env.path(QStringLiteral("导出.xlsx"));
        this->press(QStringLiteral("添加"));
        for (int i = 0; i < records.size(); ++i) {
            const QStringList p = records.at(i).split(QLatin1Char('/'));
            enter(QStringLiteral("铁钉"), p[0], p[1]);
            confirm(i + 1 < records.size());
        }
        exportTo(path, [this] { click(w(QStringLiteral("Cmd(5)"))); });
        const FlexGrid& shown = *list();
        QCOMPARE(shown.rows(), int(records.size()) + 1);
        const ExportCheck read = expectExport(path, shown, {"序号", "数量"}, {"数量"});
        QCOMPARE(read.text(1, gridColumn(shown, QStringLiteral("规格"))), QStringLiteral("00010"));
        QCOMPARE(read.text(1, gridColumn(shown, QStringLiteral("日期"))), QStringLiteral("2014-07-01"));
    }
};

} // namespace SundryRegisters
