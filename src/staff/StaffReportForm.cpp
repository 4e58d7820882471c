#include "staff/StaffReportForm.h"

#include "common/DatePicker.h"
#include "common/DateUtil.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "documents/FormParts.h"
#include "documents/ListStore.h"
#include "staff/StaffParts.h"
#include "staff/StaffStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

StaffReportForm::StaffReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmTy"));
    setWindowTitle(QStringLiteral("员工报表"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        m_cmb[i] = StaffParts::comboBox(QStringLiteral("Cmb(%1)").arg(i), this);
        m_txt[i] = new QLineEdit(this);
        m_txt[i]->setObjectName(QStringLiteral("Txt(%1)").arg(i + 2));
        QToolButton* pick = FormParts::pickButton(QStringLiteral("Command1(%1)").arg(i), this);
        connect(pick, &QToolButton::clicked, this, [this, i] { DatePickerDialog::pickInto(m_txt[i], this); });
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("部门") : QStringLiteral("工资类型"), this), i, 0);
        grid->addWidget(m_cmb[i], i, 1);
        grid->addWidget(
            new QLabel(i == 0 ? QStringLiteral("到岗开始日期") : QStringLiteral("到岗结束日期"), this), i, 2);
        grid->addWidget(FormParts::withButton(m_txt[i], pick, this), i, 3);
    }
    m_cmb[1]->addItems({QStringLiteral("日工资"), QStringLiteral("月工资"), QStringLiteral("年工资")});
    m_cmb[1]->setEditText(QString());
    StaffParts::fillOnFocus(m_cmb[0], ListStore::trades);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Command3"));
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
    for (QLineEdit* t : m_txt)
        if (!t->text().isEmpty() && !InputFilters::DateTextCheck(t)) return false;
    QString err;
    const auto n =
        StaffStore::makeReportTable(m_cmb[0]->currentText(), m_cmb[1]->currentText(),
                                    StaffParts::dbDate(m_txt[0]), StaffParts::dbDate(m_txt[1]), &err);
    if (!n) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    if (*n == 0) {
        Prompt::message(QStringLiteral("对不起，没有您要查询的结果！"));
        return false;
    }
    return OpenReport(QStringLiteral("YGmx"), {}, ReportOptions().parent(this));
}
