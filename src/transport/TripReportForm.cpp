#include "transport/TripReportForm.h"

#include "app/AppContext.h"
#include "common/Clock.h"
#include "common/ComboBoxes.h"
#include "common/DateUtil.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/SearchStore.h"
#include "transport/TripStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TripReportForm::TripReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("运力明细报表"));
    setWindowTitle(QStringLiteral("运力明细报表"));
    auto* g = new QGridLayout(this);
    const struct {
        const char* label;
        ChooserMode mode;
        const char* caption;
    } boxes[] = {{"工地名称", ChooserMode::Site, "工地选取"}, {"运输商", ChooserMode::Carrier, "供应商选取"}};
    for (int i = 0; i < 2; ++i) {
        QComboBox* c = m_cmb[i] = new QComboBox(this);
        c->setObjectName(QStringLiteral("Cmb(%1)").arg(i));
        c->setEditable(true);
        auto* pick = DialogWidgets::button(QStringLiteral("cmd(%1)").arg(i), QStringLiteral("…"), this);
        g->addWidget(new QLabel(QString::fromUtf8(boxes[i].label), this), i, 0);
        g->addWidget(c, i, 1);
        g->addWidget(pick, i, 2);
        // the chooser closed without a pick leaves the box empty
        connect(pick, &QPushButton::clicked, this, [c, mode = boxes[i].mode, caption = boxes[i].caption] {
            const auto p = GeneralChooser::choose(mode, {QString::fromUtf8(caption)});
            c->setEditText(p ? p->name : QString());
        });
    }
    m_cmb[0]->installEventFilter(this);
    for (int i = 0; i < 2; ++i) {
        QLineEdit* t = m_txt[i] = new QLineEdit(DateUtil::shortDate(Clock::today()), this);
        t->setObjectName(QStringLiteral("Txt(%1)").arg(i));
        g->addWidget(new QLabel(i == 0 ? QStringLiteral("开始日期") : QStringLiteral("结束日期"), this),
                     2 + i, 0);
        g->addWidget(t, 2 + i, 1);
        g->addWidget(DialogWidgets::datePickButton(QStringLiteral("Command1(%1)").arg(i), t, this), 2 + i, 2);
    }
    auto* ok = DialogWidgets::button(QStringLiteral("cmd1(1)"), QStringLiteral("确定"), this);
    auto* quit = DialogWidgets::button(QStringLiteral("cmd1(0)"), QStringLiteral("退出"), this);
    g->addWidget(ok, 4, 1);
    g->addWidget(quit, 4, 2);
    connect(ok, &QPushButton::clicked, this, &TripReportForm::run);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    InputFilters::focusColourAll(this);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
}

bool TripReportForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_cmb[0] && DialogWidgets::entersBox(e))
        ComboBoxes::replaceItems(m_cmb[0], SearchStore::sites());
    return QDialog::eventFilter(watched, e);
}

bool TripReportForm::run() {
    const QString failed = QStringLiteral("建立查询表失败，请稍后再试！");
    QString dates[2];
    for (int i = 0; i < 2; ++i) {
        const QString typed = m_txt[i]->text().trimmed();
        dates[i] = DateUtil::toDbDate(typed);
        if (!typed.isEmpty() && dates[i].isEmpty()) {
            Prompt::failure(failed, InputFilters::dateMessage());
            m_txt[i]->setFocus();
            return false;
        }
    }
    QString err;
    const int n =
        TripStore::fillReport(m_cmb[0]->currentText(), m_cmb[1]->currentText(), dates[0], dates[1], &err);
    if (n < 0) {
        Prompt::failure(failed, err);
        return false;
    }
    if (n == 0) {
        Prompt::warning(QStringLiteral("对不起，没有您要查找的记录！"));
        return false;
    }
    return OpenReport(
        QStringLiteral("ylmx"),
        ReportFormulas()
            .add(QStringLiteral("Tjrq"), QStringLiteral("统计日期：%1至%2").arg(dates[0], dates[1]))
            .add(QStringLiteral("CreatePerson"), app().currentUser.personName),
        ReportOptions().parent(this));
}
