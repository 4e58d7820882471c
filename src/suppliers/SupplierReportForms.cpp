#include "suppliers/SupplierReportForms.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/GeneralChooser.h"
#include "suppliers/SupplierReportStore.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

namespace {

QComboBox* box(QGridLayout* g, const QString& name, const QString& label, int row,
               QLabel** labelOut = nullptr) {
    auto* c = new QComboBox(g->parentWidget());
    c->setObjectName(name);
    c->setEditable(true);
    auto* l = new QLabel(label, g->parentWidget());
    if (labelOut) *labelOut = l;
    g->addWidget(l, row, 0);
    g->addWidget(c, row, 1);
    return c;
}

// A chooser button beside a box: the pick, or an empty box when closed without one.
void chooserButton(QGridLayout* g, const QString& name, QComboBox* target, ChooserMode mode,
                   const QString& caption, int row) {
    auto* b = new QPushButton(QStringLiteral("…"), g->parentWidget());
    b->setObjectName(name);
    b->setAutoDefault(false);
    g->addWidget(b, row, 2);
    QObject::connect(b, &QPushButton::clicked, target, [target, mode, caption] {
        const auto p = GeneralChooser::choose(mode, {caption});
        target->setEditText(p ? p->name : QString());
    });
}

// The two date boxes (today at opening) with their calendar buttons, and 确定 / 退出.
void periodAndButtons(QDialog* form, QGridLayout* g, int row, QLineEdit** from, QLineEdit** to,
                      const std::function<void()>& run) {
    const QString today = DateUtil::shortDate(Clock::today());
    for (int i = 0; i < 2; ++i) {
        auto* t = new QLineEdit(today, form);
        t->setObjectName(QStringLiteral("Txt(%1)").arg(i + 1));
        g->addWidget(new QLabel(i == 0 ? QStringLiteral("开始日期") : QStringLiteral("结束日期"), form),
                     row + i, 0);
        g->addWidget(t, row + i, 1);
        g->addWidget(DialogWidgets::datePickButton(QStringLiteral("Command1(%1)").arg(i), t, form), row + i,
                     2);
        *(i == 0 ? from : to) = t;
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), form);
    ok->setObjectName(QStringLiteral("cmd(0)"));
    auto* quit = new QPushButton(QStringLiteral("退出"), form);
    quit->setObjectName(QStringLiteral("cmd(1)"));
    for (QPushButton* b : {ok, quit})
        b->setAutoDefault(false);
    g->addWidget(ok, row + 2, 1);
    g->addWidget(quit, row + 2, 2);
    QObject::connect(ok, &QPushButton::clicked, form, run);
    QObject::connect(quit, &QPushButton::clicked, form, &QDialog::reject);
    InputFilters::focusColourAll(form);
    InputFilters::enterAsTab(form);
    InputFilters::escapeKeepsForm(form);
}

// The checked period, "yyyy-MM-dd" (empty for a blank box); false after the date message.
bool period(QLineEdit* from, QLineEdit* to, QString* start, QString* end) {
    for (QLineEdit* b : {from, to})
        if (!b->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(b)) return false;
    *start = DateUtil::toDbDate(from->text().trimmed());
    *end = DateUtil::toDbDate(to->text().trimmed());
    return true;
}

// The report over the rows copied, with its period; the no-data message when none were.
void showReport(QDialog* form, int rows, const QString& error, const QString& report, const QString& start,
                const QString& end) {
    if (rows < 0) {
        Prompt::failure(QStringLiteral("没有符合条件的数据！！"), error);
        return;
    }
    if (rows == 0) {
        Prompt::message(QStringLiteral("没有符合条件的数据！！"));
        return;
    }
    OpenReport(
        report,
        ReportFormulas().add(QStringLiteral("Tjrq"), QStringLiteral("统计日期：%1至%2").arg(start, end)),
        ReportOptions().parent(form));
}

} // namespace

SettlementReportForm::SettlementReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("供应商结算明细报表"));
    setWindowTitle(QStringLiteral("供应商结算明细报表"));
    auto* g = new QGridLayout(this);
    m_supplier = box(g, QStringLiteral("Cmbgys"), QStringLiteral("供应商名称"), 0);
    // Every supplier is settled here, not only those of sundry materials.
    chooserButton(g, QStringLiteral("Cmdgys"), m_supplier, ChooserMode::AnySupplier,
                  QStringLiteral("供应商选取"), 0);
    m_site = box(g, QStringLiteral("CmbGd"), QStringLiteral("工地名称"), 1);
    chooserButton(g, QStringLiteral("cmdgd"), m_site, ChooserMode::Site, QStringLiteral("工地选取"), 1);
    periodAndButtons(this, g, 2, &m_from, &m_to, [this] { run(); });
}

void SettlementReportForm::run() {
    QString start, end, err;
    if (!period(m_from, m_to, &start, &end)) return;
    const int n = SupplierReportStore::fillSettlements(m_supplier->currentText(), m_site->currentText(),
                                                       start, end, &err);
    showReport(this, n, err, QStringLiteral("gysjsmx"), start, end);
}

PaymentRecordsForm::PaymentRecordsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("付款记录报表"));
    setWindowTitle(QStringLiteral("付款报表"));
    auto* g = new QGridLayout(this);
    m_staff = new QRadioButton(QStringLiteral("员工"), this);
    m_staff->setObjectName(QStringLiteral("Option1"));
    m_suppliers = new QRadioButton(QStringLiteral("供应商"), this);
    m_suppliers->setObjectName(QStringLiteral("Option2"));
    g->addWidget(new QLabel(QStringLiteral("类别"), this), 0, 0);
    g->addWidget(m_staff, 0, 1);
    g->addWidget(m_suppliers, 0, 2);
    m_name = box(g, QStringLiteral("Cmbxm"), QStringLiteral("姓名"), 1, &m_nameLabel);
    m_nameLabel->setObjectName(QStringLiteral("Label1(0)"));
    m_department = box(g, QStringLiteral("Combo1"), QStringLiteral("部门"), 2);
    m_site = box(g, QStringLiteral("Combo2"), QStringLiteral("工地名称"), 3);
    // The site button picks a site (the person picker it once opened wrote nothing back).
    chooserButton(g, QStringLiteral("cmdgd"), m_site, ChooserMode::Site, QStringLiteral("工地选取"), 3);
    periodAndButtons(this, g, 4, &m_from, &m_to, [this] { run(); });
    for (QComboBox* c : {m_name, m_department, m_site})
        c->installEventFilter(this);
    connect(m_staff, &QRadioButton::clicked, this, [this] { modeChosen(); });
    connect(m_suppliers, &QRadioButton::clicked, this, [this] { modeChosen(); });
}

void PaymentRecordsForm::modeChosen() {
    m_department->setEnabled(m_staff->isChecked());
    m_nameLabel->setText(m_staff->isChecked() ? QStringLiteral("姓名") : QStringLiteral("供应商名称"));
}

bool PaymentRecordsForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        auto* c = qobject_cast<QComboBox*>(watched);
        const QString shown = c ? c->currentText() : QString();
        if (c == m_name)
            FillCombo(c, m_staff->isChecked() ? QStringLiteral("SELECT 姓名 FROM 员工表")
                                              : QStringLiteral("SELECT 供应商名称 FROM 原材料供应商"));
        else if (c == m_department)
            FillCombo(c, QStringLiteral("SELECT 名称 FROM 工种"));
        else if (c == m_site)
            FillCombo(c, QStringLiteral("SELECT 工地名称 FROM 工地名称"));
        if (c) c->setEditText(shown);
    }
    return QDialog::eventFilter(watched, e);
}

void PaymentRecordsForm::run() {
    if (!m_staff->isChecked() && !m_suppliers->isChecked()) {
        Prompt::message(QStringLiteral("请选择要查询的类别！"));
        return;
    }
    QString start, end, err;
    if (!period(m_from, m_to, &start, &end)) return;
    const bool staff = m_staff->isChecked();
    const int n = SupplierReportStore::fillPayments(staff, m_name->currentText(), m_department->currentText(),
                                                    m_site->currentText(), start, end, &err);
    showReport(this, n, err, staff ? QStringLiteral("gzmx") : QStringLiteral("gysfkmx01"), start, end);
}
