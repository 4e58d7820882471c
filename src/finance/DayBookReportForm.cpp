/*
 * One condition dialog serves three reports, and the kind given to the constructor decides which
 * controls exist and what run does with them. The site box and the two dates are built for each
 * kind, the radio buttons for Movements alone, and the account box for each kind but CashDetail.
 * Where they are not built, m_opt and m_account stay null, so run goes by the kind or tests the
 * pointer first. run checks the dates, has BankStore or DayBook fill a print table with the
 * matching rows, and opens the template of that kind over it.
 */
#include "finance/DayBookReportForm.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/finance/BankStore.h"
#include "core/finance/DayBookStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/GeneralChooser.h"
#include "documents/DayBookFrame.h"
#include "documents/FormParts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

// BankDetail breaks out to the return at the end, so each path yields a name. With no default
// case, a compiler can warn when a new Kind is added and not handled here.
QString DayBookReportForm::nameOf(Kind k) {
    switch (k) {
    case Kind::Movements:
        return QStringLiteral("银行存取款报表");
    case Kind::CashDetail:
        return QStringLiteral("现金日记账明细报表");
    case Kind::BankDetail:
        break;
    }
    return QStringLiteral("银行日记账明细报表");
}

DayBookReportForm::DayBookReportForm(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
    setObjectName(nameOf(kind));
    InputFilters::escapeKeepsTyping(this);
    setWindowTitle(nameOf(kind));
    auto* g = new QGridLayout(this);
    // The next free row of the layout. It is raised by the last widget placed in a row, so the
    // optional rows leave no gaps when they are absent.
    int row = 0;
    m_site = new QComboBox(this);
    m_site->setObjectName(QStringLiteral("cmb(0)"));
    // The movements report takes a site from the list only; the day-book reports take a typed one.
    m_site->setEditable(kind != Kind::Movements);
    m_site->setMinimumWidth(200);
    DayBookFrame::refillOnEntry(m_site, DayBookFrame::siteNames);
    g->addWidget(new QLabel(QStringLiteral("工地名称"), this), row, 0);
    g->addWidget(m_site, row++, 1);
    if (kind == Kind::Movements) {
        auto* kinds = new QHBoxLayout;
        const QStringList captions{QStringLiteral("全部"), QStringLiteral("取款"), QStringLiteral("存款")};
        for (int i = 0; i < 3; ++i) {
            m_opt[i] = new QRadioButton(captions[i], this);
            m_opt[i]->setObjectName(QStringLiteral("Opt(%1)").arg(i + 1));
            kinds->addWidget(m_opt[i]);
        }
        // Checked from the start, so an untouched form asks for both withdrawals and deposits.
        m_opt[0]->setChecked(true);
        g->addLayout(kinds, row++, 1);
    }
    if (kind != Kind::CashDetail) {
        m_account = new QLineEdit(this);
        m_account->setObjectName(kind == Kind::Movements ? QStringLiteral("Txtzh")
                                                         : QStringLiteral("Txt(2)"));
        auto* pick = new QToolButton(this);
        pick->setObjectName(kind == Kind::Movements ? QStringLiteral("CmdJsGys") : QStringLiteral("Cmdyhzh"));
        pick->setText(QStringLiteral("…"));
        connect(pick, &QToolButton::clicked, this, [this] {
            GeneralChooser::withPick(
                ChooserMode::BankAccount, [this](const ChooserPick& p) { m_account->setText(p.no); }, {},
                this);
        });
        g->addWidget(new QLabel(QStringLiteral("银行账号"), this), row, 0);
        g->addWidget(m_account, row, 1);
        g->addWidget(pick, row++, 2);
    }
    const QStringList dateLabels{QStringLiteral("开始日期"), QStringLiteral("结束日期")};
    for (int i = 0; i < 2; ++i) {
        // Both ends start as today, so an untouched form covers a single day.
        m_dates[i] = new QLineEdit(DateUtil::shortDate(Clock::today()), this);
        m_dates[i]->setObjectName(QStringLiteral("Txt(%1)").arg(i));
        g->addWidget(new QLabel(dateLabels[i], this), row, 0);
        g->addWidget(m_dates[i], row, 1);
        g->addWidget(DialogWidgets::datePickButton(QStringLiteral("Command1(%1)").arg(i), m_dates[i], this),
                     row++, 2);
    }
    auto* ok = DialogWidgets::button(QStringLiteral("cmd"), QStringLiteral("确定"), this);
    auto* quit = DialogWidgets::button(QStringLiteral("cmd1"), QStringLiteral("退出"), this);
    g->addWidget(ok, row, 1);
    g->addWidget(quit, row, 2);
    connect(ok, &QPushButton::clicked, this, &DayBookReportForm::run);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    InputFilters::focusColourAll(this);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
}

void DayBookReportForm::run() {
    // The deposits report cannot build its table over a date that names no day.
    for (QLineEdit* box : m_dates) {
        const QString text = box->text().trimmed();
        // A blank date is let through unchecked, at either end of the period and for each kind.
        if (text.isEmpty()) continue;
        if (m_kind == Kind::Movements && !DateUtil::parseDate(text)) {
            Prompt::failure(QStringLiteral("建立查询表失败，请稍后再试！"), {},
                            QCoreApplication::applicationName());
            return;
        }
        if (!InputFilters::DateTextCheck(box)) return;
    }
    const QString from = DateUtil::toDbDate(m_dates[0]->text().trimmed());
    const QString to = DateUtil::toDbDate(m_dates[1]->text().trimmed());
    // A site of blanks is a condition on the empty site name; an account of blanks is none on
    // the day-book report.
    const QString site = m_site->currentText();
    QString err;
    std::optional<PrintTable> n;
    if (m_kind == Kind::Movements) {
        // The number follows the order of the buttons: 1 for 取款, 2 for 存款, and 0 for 全部 when
        // neither of those is checked. Only this branch may read m_opt, which is null for the
        // other kinds.
        const int kind = m_opt[1]->isChecked() ? 1 : m_opt[2]->isChecked() ? 2 : 0;
        n = BankStore::fillReport(site, kind, m_account->text(), from, to, &err);
    } else {
        // m_account is null on the cash report, which therefore passes an empty account number.
        n = DayBook::fillDetailReport(m_kind == Kind::CashDetail ? DayBook::Book::Cash : DayBook::Book::Bank,
                                      site, m_account ? m_account->text().trimmed() : QString(), from, to,
                                      &err);
    }
    // n is dereferenced below, so nothing may get past this point without a table.
    if (!FormParts::reportRowsFound(n, err)) return;
    ReportFormulas f;
    // The period is printed in the form toDbDate gives the dates, not as the user typed them.
    f.add(QStringLiteral("Tjrq"), QStringLiteral("统计日期：%1至%2").arg(from, to));
    f.add(QStringLiteral("CreatePerson"), app().currentUser.personName);
    const QString name = m_kind == Kind::Movements    ? QStringLiteral("BankBB")
                         : m_kind == Kind::CashDetail ? QStringLiteral("XjrjzMx")
                                                      : QStringLiteral("YhrjzMx");
    OpenReport(name, *n, f, ReportOptions().parent(this));
}
