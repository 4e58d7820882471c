#pragma once

// A receipt form of the bulk receipt's pattern driven as a user drives it: toolbar buttons,
// header fields, the chooser and picker buttons, the overlay editors of the line grid.

#include "FormDriver.h"

#include "common/FlexGridEditors.h"

#include <QPushButton>

template <class Form> struct ReceiptFormDriver : DocFormDriver<Form> {
    using DocFormDriver<Form>::DocFormDriver;
    using DocFormDriver<Form>::env;

    void chooseSite(const QString& name) { this->chooseWith(QStringLiteral("cmdgd"), name); }
    void chooseSupplier(const QString& name) { this->chooseWith(QStringLiteral("CmdGys"), name); }
    void flag(const QString& f) { FormSteps::chooseItem(this->cmb(2), f); }
    void method(const QString& m) {
        FormSteps::chooseItem(this->template w<QComboBox>(QStringLiteral("CmbFkFs")), m);
    }
    void buyer(const QString& name) { this->cmb(3)->setEditText(name); }

    // 添加 and a header: site, supplier, flag, buyer.
    void start(const QString& supplier, const QString& flagText = QStringLiteral("未付"),
               const QString& site = QStringLiteral("一号工地"),
               const QString& buyerName = QStringLiteral("李四")) {
        this->press(QStringLiteral("添加"));
        if (!site.isEmpty()) chooseSite(site);
        if (!supplier.isEmpty()) chooseSupplier(supplier);
        flag(flagText);
        buyer(buyerName);
    }

    // 查找: the search dialog asked for one receipt, or for the receipts of a day.
    void find(const QString& no, const QString& day = {}) {
        env.dialogs.then([no, day](QDialog* dlg) {
            dlg->findChild<QComboBox*>(QStringLiteral("Cmb(0)"))->setEditText(no);
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(1)"))->setText(day);
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(2)"))->setText(day);
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"))->click();
            return dlg->result();
        });
        this->press(QStringLiteral("查找"));
    }
};
