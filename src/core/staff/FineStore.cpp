/*
 * Describes the fine document of 罚款表 as a DocSpec: its fields, its cash book entry and the steps
 * that keep staff debt in line. The payment way decides where a fine counts: cash goes to the cash
 * book, a deduction becomes debt of the person. saved adds that debt and takenBack adds the same
 * amount negated, so the two must apply the same test and amount.
 */
#include "core/staff/FineStore.h"

#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/db/StaffBalance.h"
#include "core/documents/MoneyLedgerStore.h"

#include <QSqlQuery>

namespace FineStore {

namespace {

// Whatever is not cash counts as a deduction, an empty text included.
bool isDeduction(const QString& payWay) {
    return payWay.trimmed() != kCash;
}

DocSpec makeSpec() {
    DocSpec s;
    s.table = QStringLiteral("罚款表");
    s.kind = DocKind::Fine;
    s.maker = QStringLiteral("经办人");
    s.order = QString();
    const auto field = [](const char* column, FieldType type = FieldType::Text, const char* label = "") {
        DocField f;
        f.column = QString::fromUtf8(column);
        f.type = type;
        f.label = QString::fromUtf8(label);
        return f;
    };
    using T = FieldType;
    s.header = {field("编号"),
                field("工地名称"),
                field("部门"),
                field("姓名", T::Text, "被罚款人"),
                field("备注", T::Text, "罚款事由"),
                DocField::money(QStringLiteral("金额"), QStringLiteral("罚款金额")),
                field("大写"),
                field("付款方式", T::Text, "罚款支付方式"),
                field("日期", T::Date, "罚款日期"),
                field("经办人", T::Text, "经办制单人")};

    s.wordsColumn = QStringLiteral("大写");
    s.wordsAmount = QStringLiteral("金额");

    // A cash fine is money received into the cash book.
    LedgerPolicy& l = s.ledger;
    l.enabled = true;
    // One column serves both as the flag that a fine was paid and as its payment method.
    l.flag = l.method = QStringLiteral("付款方式");
    l.paidValue = l.cash = kCash;
    l.bank = l.account = QString();
    l.site = QStringLiteral("工地名称");
    l.date = QStringLiteral("日期");
    l.credit = false;
    // One summary for a new fine and a re-saved one: an unchanged re-save rewrites its row as it was.
    l.adjust = [](const DocRecord& doc, bool, MoneyLedger::Entry& e) {
        // The same figure goes into the debit and the summary, which reads 员工, the name, 罚款: and
        // the amount.
        const Num::Decimal amount = Num::Decimal::of(doc.header.value(QStringLiteral("金额")));
        e.debit = amount;
        e.method = QStringLiteral("现金");
        e.account = QStringLiteral("无");
        e.summary = QStringLiteral("员工") + doc.text(QStringLiteral("姓名")) + QStringLiteral("罚款:") +
                    amount.text();
    };

    // The two ways are all there is: the debt and the outstanding balance must read a fine alike.
    s.check = [](const DocRecord& doc) {
        return payWays().contains(doc.text(QStringLiteral("付款方式")))
                   ? QString()
                   : QStringLiteral("罚款支付方式只能是“现金现付”或“工资或结算扣款”！");
    };
    s.saved = [](const DocRecord& doc, QString* error) {
        // A cash fine leaves no debt, so there is nothing to add and the step succeeds.
        if (!isDeduction(doc.text(QStringLiteral("付款方式")))) return true;
        return AddStaffDebt(doc.text(QStringLiteral("部门")), doc.text(QStringLiteral("姓名")),
                            Num::Decimal::of(doc.header.value(QStringLiteral("金额"))), error);
    };
    // Works from the stored row, not from a document in hand, so it must run while that row still
    // holds the old amount and payment way.
    s.takenBack = [](const QString& no, QString* error) {
        bool ok = false;
        QSqlQuery q = Sql::query(
            QStringLiteral("SELECT 部门, 姓名, 金额, 付款方式 FROM 罚款表 WHERE 编号 = ?"), {no}, &ok, error);
        if (!ok) return false;
        // No row under this number means no debt to undo, which is a success.
        if (!q.next()) return true;
        const RowReader r(q);
        if (!isDeduction(r.text(QStringLiteral("付款方式")))) return true;
        // The negated amount cancels what saved added: a deduction of 50 is taken back as -50.
        return AddStaffDebt(r.text(QStringLiteral("部门")), r.text(QStringLiteral("姓名")),
                            -r.number(QStringLiteral("金额")), error);
    };
    return s;
}

} // namespace

QStringList payWays() {
    return {kCash, kDeduction};
}

const DocSpec& docSpec() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const DocSpec s = makeSpec();
    return s;
}

} // namespace FineStore
