#pragma once

#include "documents/ListEntryForm.h"

class QComboBox;
class QLineEdit;

// 工资表登记 (title "员工工资支取登记"): wage payments, one 工资表 row each, entered into the list
// and saved together, each with its row in the money ledger.
class WageForm : public ListEntryForm {
    Q_OBJECT
public:
    explicit WageForm(QWidget* parent = nullptr);

    // What entering the fields derives: the person's figures, the days, the amount and its words.
    void personChosen();
    bool takeDays();
    void computeAmount();

protected:
    void completeEntry() override;
    void startingEntry() override;
    void search() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setDaysEnabled(bool on);

    // The entry's fields, taken once from their declaration by column.
    QComboBox* m_site = nullptr;    // 工地名称
    QComboBox* m_person = nullptr;  // 姓名
    QComboBox* m_trade = nullptr;   // 类别
    QComboBox* m_year = nullptr;    // 应付年份
    QComboBox* m_month = nullptr;   // 应付月份
    QComboBox* m_payWay = nullptr;  // 付款方式
    QLineEdit* m_repaid = nullptr;  // 借款归还
    QLineEdit* m_base = nullptr;    // 基本工资
    QLineEdit* m_days = nullptr;    // 天数
    QLineEdit* m_bonus = nullptr;   // 奖金
    QLineEdit* m_deduct = nullptr;  // 扣款
    QLineEdit* m_amount = nullptr;  // 支取金额
    QLineEdit* m_words = nullptr;   // 大写
    QLineEdit* m_bank = nullptr;    // 银行
    QLineEdit* m_account = nullptr; // 银行帐号
    QLineEdit* m_bill = nullptr;    // 票据号码
    QLineEdit* m_remark = nullptr;  // 备注
};
