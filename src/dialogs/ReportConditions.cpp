/*
 * Supplies the parts from which report condition forms are put together and the steps that follow
 * 确定. A form places its boxes and chooser buttons in a grid and adds the period rows with the two
 * buttons; its `run` callback then checks the period, reads its rows and passes them to
 * showReport. No state is kept here: the widgets belong to the form, and the grid must already be
 * installed on a widget, since that widget becomes their parent.
 */
#include "dialogs/ReportConditions.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "dialogs/DialogWidgets.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace ReportConditions {

QComboBox* box(QGridLayout* g, const QString& name, const QString& label, int row, QLabel** labelOut) {
    auto* c = new QComboBox(g->parentWidget());
    c->setObjectName(name);
    c->setEditable(true);
    auto* l = new QLabel(label, g->parentWidget());
    if (labelOut) *labelOut = l;
    g->addWidget(l, row, 0);
    g->addWidget(c, row, 1);
    return c;
}

// `target` is the context of the connection, so the click handler is dropped if the box is
// destroyed before the button.
void chooserButton(QGridLayout* g, const QString& name, QComboBox* target, ChooserMode mode,
                   const QString& caption, int row) {
    auto* b = new QPushButton(QStringLiteral("…"), g->parentWidget());
    b->setObjectName(name);
    // In a QDialog an auto-default button can be pressed by Enter from another field, which would
    // open the chooser by accident.
    b->setAutoDefault(false);
    g->addWidget(b, row, 2);
    QObject::connect(b, &QPushButton::clicked, target,
                     [target, mode, caption] { GeneralChooser::pickInto(mode, target, {caption}); });
}

// Takes three grid rows: the dates at `row` and `row + 1`, the buttons at `row + 2`. Both `from`
// and `to` are written without a check and must not be null.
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

// A blank date is left out of the check and means an open end. `start` and `end` are written only
// after both boxes pass, so on false they keep their former values.
bool period(QLineEdit* from, QLineEdit* to, QString* start, QString* end) {
    for (QLineEdit* b : {from, to})
        if (!b->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(b)) return false;
    *start = DateUtil::toDbDate(from->text().trimmed());
    *end = DateUtil::toDbDate(to->text().trimmed());
    return true;
}

void showReport(QDialog* form, const std::optional<PrintTable>& rows, const QString& error,
                const QString& report, const QString& start, const QString& end) {
    // nullopt and zero rows open with the same words, but only the first carries the error detail.
    if (!rows) {
        Prompt::failure(QStringLiteral("没有符合条件的数据！！"), error);
        return;
    }
    if (rows->rows == 0) {
        Prompt::message(QStringLiteral("没有符合条件的数据！！"));
        return;
    }
    OpenReport(report, *rows, ReportFormulas().add(QStringLiteral("Tjrq"), DateUtil::periodText(start, end)),
               ReportOptions().parent(form));
}

} // namespace ReportConditions
