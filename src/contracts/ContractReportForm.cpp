/*
 * Asks for a site, a contract and a period and prints one kind of subcontract report for them. The
 * kind given at construction decides the window title, the rows gathered and the report opened.
 * run() checks the typed dates, has the store gather the rows and opens the report when there are
 * some. Entering the contract box narrows its list to the site already given.
 */
#include "contracts/ContractReportForm.h"

#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/DateUtil.h"
#include "core/contracts/ContractStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/GeneralChooser.h"
#include "documents/FormParts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

ContractReportForm::ContractReportForm(int kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
    setObjectName(QStringLiteral("合同报表"));
    InputFilters::escapeKeepsTyping(this);
    // An unknown kind still opens the form under the general title, but run() then ends without a
    // report.
    const auto k = ContractStore::reportKind(m_kind);
    setWindowTitle(k ? k->caption : QStringLiteral("合同报表"));
    auto* g = new QGridLayout(this);
    m_site = new QComboBox(this);
    m_site->setObjectName(QStringLiteral("Cmbgd"));
    m_site->setEditable(true);
    auto* siteButton = new QPushButton(QStringLiteral("…"), this);
    siteButton->setObjectName(QStringLiteral("cmdgd"));
    siteButton->setAutoDefault(false);
    m_contract = new QComboBox(this);
    m_contract->setObjectName(QStringLiteral("Cmb"));
    m_contract->setEditable(true);
    m_contract->installEventFilter(this);
    FillCombo(m_contract, ContractStore::contractNumbers());
    // Filling an empty combo box selects its first item, so the text is blanked to start with no
    // contract chosen.
    m_contract->setEditText(QString());
    m_from = new QLineEdit(this);
    m_from->setObjectName(QStringLiteral("Txt(1)"));
    m_to = new QLineEdit(this);
    m_to->setObjectName(QStringLiteral("Txt(2)"));
    auto* find = new QPushButton(QStringLiteral("查询"), this);
    find->setObjectName(QStringLiteral("Command2"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Command3"));
    // Buttons in a dialog are auto-default, and Enter would press one of them; here Enter is to
    // move on to the next box.
    for (QPushButton* b : {find, quit})
        b->setAutoDefault(false);

    g->addWidget(new QLabel(QStringLiteral("工地名称"), this), 0, 0);
    g->addWidget(m_site, 0, 1);
    g->addWidget(siteButton, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("合同编号"), this), 1, 0);
    g->addWidget(m_contract, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("开始日期"), this), 2, 0);
    g->addWidget(m_from, 2, 1);
    g->addWidget(DialogWidgets::datePickButton(QStringLiteral("Command1(0)"), m_from, this), 2, 2);
    g->addWidget(new QLabel(QStringLiteral("结束日期"), this), 3, 0);
    g->addWidget(m_to, 3, 1);
    g->addWidget(DialogWidgets::datePickButton(QStringLiteral("Command1(1)"), m_to, this), 3, 2);
    g->addWidget(find, 4, 1);
    g->addWidget(quit, 4, 2);

    connect(siteButton, &QPushButton::clicked, this,
            [this] { GeneralChooser::pickInto(ChooserMode::Site, m_site); });
    connect(find, &QPushButton::clicked, this, &ContractReportForm::run);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    InputFilters::focusColourAll(this);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
}

// Looks on without consuming the event: it goes to the base class whether or not the list was
// refilled.
bool ContractReportForm::eventFilter(QObject* watched, QEvent* event) {
    // With a site given, the contract list holds that site's contracts.
    if (watched == m_contract && InputFilters::enteredNotFromList(event) &&
        !m_site->currentText().trimmed().isEmpty()) {
        // Refilling replaces the text in the box, so what the user had typed is put aside and
        // written back.
        const QString typed = m_contract->currentText();
        FillCombo(m_contract, ContractStore::contractsOfSite(m_site->currentText().trimmed()));
        m_contract->setEditText(typed);
    }
    return QDialog::eventFilter(watched, event);
}

void ContractReportForm::run() {
    // A blank date is allowed and leaves that end of the period open to the store. A filled one
    // must pass the check, and the first that fails ends the run before the second is looked at.
    for (QLineEdit* box : {m_from, m_to})
        if (!box->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(box)) return;
    const auto k = ContractStore::reportKind(m_kind);
    if (!k) return;
    QString err;
    // Site and contract may be blank too, and are handed over as they stand in the boxes.
    const std::optional<PrintTable> n = ContractStore::fillReport(
        m_kind, m_site->currentText(), m_contract->currentText(),
        DateUtil::toDbDate(m_from->text().trimmed()), DateUtil::toDbDate(m_to->text().trimmed()), &err);
    // Past this point `n` holds a table, which is why it can be dereferenced below.
    if (!FormParts::reportRowsFound(n, err)) return;
    ReportFormulas formulas;
    // The dates are converted exactly as for fillReport(), so the period printed is the one the
    // rows were asked for.
    formulas.add(QStringLiteral("Tjrq"), DateUtil::periodText(DateUtil::toDbDate(m_from->text().trimmed()),
                                                              DateUtil::toDbDate(m_to->text().trimmed())));
    formulas.add(QStringLiteral("ZBR"), app().currentUser.personName);
    OpenReport(k->report, *n, formulas, ReportOptions().parent(this));
}
