#pragma once

#include "documents/ListEntryForm.h"

class QComboBox;
class QLineEdit;

// 工资结算 (title "员工工资结算登记"): a person's wages at a site and department settled for the
// period since the last settlement; the store computes the figures again when it saves.
class SettlementForm : public ListEntryForm {
    Q_OBJECT
public:
    explicit SettlementForm(QWidget* parent = nullptr);

    // The figures of the settlement being entered, read from the database into its fields.
    bool refigure();

protected:
    void completeEntry() override;
    void startingEntry() override;
    void search() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void personChosen();

    // The entry's fields, taken once from their declaration by column.
    QLineEdit* m_number = nullptr;  // 编号
    QComboBox* m_site = nullptr;    // 工地名称
    QComboBox* m_trade = nullptr;   // 部门
    QComboBox* m_person = nullptr;  // 姓名
    QLineEdit* m_date = nullptr;    // 结算日期
    QLineEdit* m_base = nullptr;    // 基本工资
    QLineEdit* m_debt = nullptr;    // 欠款金额
    QLineEdit* m_days = nullptr;    // 出勤天数
    QLineEdit* m_due = nullptr;     // 应付金额
    QLineEdit* m_paid = nullptr;    // 已付金额
    QLineEdit* m_deduct = nullptr;  // 结算扣款
    QLineEdit* m_reward = nullptr;  // 结算奖励
    QLineEdit* m_amount = nullptr;  // 结算金额
    QLineEdit* m_words = nullptr;   // 大写
    QLineEdit* m_bank = nullptr;    // 银行
    QLineEdit* m_account = nullptr; // 银行帐号
    QLineEdit* m_bill = nullptr;    // 票据号码
    QLineEdit* m_handler = nullptr; // 经办人
    QLineEdit* m_remark = nullptr;  // 备注
    QString m_wageType;
};
