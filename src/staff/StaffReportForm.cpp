/*
 * Asks for the conditions of a staff report and prints the result. The constructor builds the
 * boxes into m_fields and ties the buttons to run(), which reads them back by name or column, has
 * StaffStore fill a report table and opens the report on it. run() stops with false at the first
 * step that fails, so no report opens on a refused date, a failed query or an empty result.
 */
#include "staff/StaffReportForm.h"

#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/DateUtil.h"
#include "core/documents/ListStore.h"
#include "core/staff/StaffStore.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

StaffReportForm::StaffReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmTy"));
    InputFilters::escapeKeepsTyping(this);
    setWindowTitle(QStringLiteral("员工报表"));
    using K = HeaderField::Kind;
    // Both date boxes share column 2 and differ in row, name, label and button; run() finds them
    // again by these names.
    const auto day = [](const char* name, const char* label, int row, const char* button) {
        return HeaderField{.name = QString::fromUtf8(name),
                           .kind = K::Date,
                           .label = QString::fromUtf8(label),
                           .row = row,
                           .col = 2,
                           .button = QString::fromUtf8(button)};
    };
    auto* grid = new QGridLayout;
    m_fields.build(this, grid,
                   {{.column = QStringLiteral("工种"),
                     .name = QStringLiteral("Cmb(0)"),
                     .kind = K::Combo,
                     .label = QStringLiteral("部门"),
                     .fill = ListStore::trades},
                    day("Txt(2)", "到岗开始日期", 0, "Command1(0)"),
                    {.column = QStringLiteral("工资类型"),
                     .name = QStringLiteral("Cmb(1)"),
                     .kind = K::Combo,
                     .label = QStringLiteral("工资类型"),
                     .row = 1,
                     .items = {QStringLiteral("日工资"), QStringLiteral("月工资"), QStringLiteral("年工资")}},
                    day("Txt(3)", "到岗结束日期", 1, "Command1(1)")});
    m_fields.clear();

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Command3"));
    // A QPushButton in a QDialog is auto-default unless told otherwise, and Enter would press it,
    // while enterAsTab below uses Enter to move on.
    for (QPushButton* b : {ok, quit})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &StaffReportForm::run);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    FormSize::fitOnScreen(this, QSize(520, 140));
}

bool StaffReportForm::run() {
    QLineEdit* from = m_fields.line(QStringLiteral("Txt(2)"));
    QLineEdit* to = m_fields.line(QStringLiteral("Txt(3)"));
    // An empty date passes unchecked; text that DateTextCheck refuses ends the run before a table
    // is made.
    for (QLineEdit* t : {from, to})
        if (!t->text().isEmpty() && !InputFilters::DateTextCheck(t)) return false;
    QString err;
    // The combos are looked up by column and the dates by box name. No value here means the table
    // could not be made, with the reason in err; a table of 0 rows is a separate case below.
    const auto n =
        StaffStore::makeReportTable(FieldAccess::text(m_fields.ofColumn(QStringLiteral("工种"))),
                                    FieldAccess::text(m_fields.ofColumn(QStringLiteral("工资类型"))),
                                    FormParts::dbDate(from), FormParts::dbDate(to), &err);
    if (!n) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    if (n->rows == 0) {
        Prompt::message(QStringLiteral("对不起，没有您要查询的结果！"));
        return false;
    }
    return OpenReport(QStringLiteral("YGmx"), *n, {}, ReportOptions().parent(this));
}
