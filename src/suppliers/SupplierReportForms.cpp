/*
 * Two dialogs collect the conditions of a report, let SupplierReportStore fill a print table and
 * show it under a report name. Both run() methods take the same path: period() must accept the
 * dates, then the store is asked, then its table and error text go together to showReport(). The
 * payments dialog also has a staff or supplier choice, which decides the names offered, the query
 * and the report.
 */
#include "suppliers/SupplierReportForms.h"

#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/documents/ListStore.h"
#include "core/suppliers/SupplierReportStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/ReportConditions.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

using namespace ReportConditions;

SettlementReportForm::SettlementReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("供应商结算明细报表"));
    InputFilters::escapeKeepsTyping(this);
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

// Names are taken as the boxes show them. When period() returns false the run ends before the
// store is asked.
void SettlementReportForm::run() {
    QString start, end, err;
    if (!period(m_from, m_to, &start, &end)) return;
    const std::optional<PrintTable> n = SupplierReportStore::fillSettlements(
        m_supplier->currentText(), m_site->currentText(), start, end, &err);
    // An empty result is not tested here; it is passed on with the error text.
    showReport(this, n, err, QStringLiteral("gysjsmx"), start, end);
}

// Neither radio button starts checked, so run() has to ask for a choice. Both have the dialog as
// parent, which makes them exclude each other.
PaymentRecordsForm::PaymentRecordsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("付款记录报表"));
    InputFilters::escapeKeepsTyping(this);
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
    // The three lists are filled by eventFilter() when a box gains focus, not here.
    for (QComboBox* c : {m_name, m_department, m_site})
        c->installEventFilter(this);
    // clicked is not emitted by setChecked(), so code that preselects a kind has to use click()
    // for modeChosen() to run.
    connect(m_staff, &QRadioButton::clicked, this, [this] { modeChosen(); });
    connect(m_suppliers, &QRadioButton::clicked, this, [this] { modeChosen(); });
}

// The department is a condition for staff only, and the name box serves both kinds under a
// changing label.
void PaymentRecordsForm::modeChosen() {
    m_department->setEnabled(m_staff->isChecked());
    m_nameLabel->setText(m_staff->isChecked() ? QStringLiteral("姓名") : QStringLiteral("供应商名称"));
}

// Refilling on each focus makes the names follow the radio button checked at that moment; with
// neither checked, suppliers are offered. The text is saved first and put back afterwards, so that
// refilling does not lose what was typed. The event still goes on to the base class.
bool PaymentRecordsForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        auto* c = qobject_cast<QComboBox*>(watched);
        const QString shown = c ? c->currentText() : QString();
        if (c == m_name)
            FillCombo(c, m_staff->isChecked() ? ListStore::staffAsStored() : ListStore::suppliers());
        else if (c == m_department)
            FillCombo(c, ListStore::tradesAsStored());
        else if (c == m_site)
            FillCombo(c, ListStore::sites());
        if (c) c->setEditText(shown);
    }
    return QDialog::eventFilter(watched, e);
}

void PaymentRecordsForm::run() {
    // Past this test an unchecked m_staff can only mean suppliers, so one bool is enough for the
    // rest.
    if (!m_staff->isChecked() && !m_suppliers->isChecked()) {
        Prompt::message(QStringLiteral("请选择要查询的类别！"));
        return;
    }
    QString start, end, err;
    if (!period(m_from, m_to, &start, &end)) return;
    const bool staff = m_staff->isChecked();
    const std::optional<PrintTable> n = SupplierReportStore::fillPayments(
        staff, m_name->currentText(), m_department->currentText(), m_site->currentText(), start, end, &err);
    showReport(this, n, err, staff ? QStringLiteral("gzmx") : QStringLiteral("gysfkmx01"), start, end);
}
