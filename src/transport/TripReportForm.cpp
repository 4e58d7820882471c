/*
 * Asks for a site, a carrier and two dates and prints the trips that match. The constructor builds
 * the inputs and sets both dates to today. run() turns the dates into their stored form, lets the
 * store fill the table and opens the report only if there is something to print. The dialog stays
 * open afterwards, so another selection can follow.
 */
#include "transport/TripReportForm.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/dialogs/SearchStore.h"
#include "core/transport/TripStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "documents/FormParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TripReportForm::TripReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("运力明细报表"));
    InputFilters::escapeKeepsTyping(this);
    setWindowTitle(QStringLiteral("运力明细报表"));
    auto* g = new QGridLayout(this);
    // Returns the action behind a pick button, titled with its own caption.
    const auto chooser = [](ChooserMode mode, const QString& caption) {
        return GeneralChooser::pickerFor(mode, {caption});
    };
    // i gives both name and row: Txt(0) stands in row 2, Txt(1) in row 3. run() finds the boxes by
    // these names, so the numbering must stay.
    const auto day = [](int i, const QString& label) {
        return HeaderField{.name = QStringLiteral("Txt(%1)").arg(i),
                           .kind = HeaderField::Kind::Date,
                           .label = label,
                           .row = 2 + i,
                           .button = QStringLiteral("Command1(%1)").arg(i),
                           .buttonText = QStringLiteral("..."),
                           .buttonTakesFocus = true};
    };
    // The site list is read from the store; the carrier has no such list and gets its name from
    // the chooser button or by typing.
    m_fields.build(this, g,
                   {{.name = QStringLiteral("Cmb(0)"),
                     .kind = HeaderField::Kind::Combo,
                     .label = QStringLiteral("工地名称"),
                     .button = QStringLiteral("cmd(0)"),
                     .choose = chooser(ChooserMode::Site, QStringLiteral("工地选取")),
                     .fill = [] { return std::optional(SearchStore::sites()); },
                     .buttonTakesFocus = true},
                    {.name = QStringLiteral("Cmb(1)"),
                     .kind = HeaderField::Kind::Combo,
                     .label = QStringLiteral("运输商"),
                     .row = 1,
                     .button = QStringLiteral("cmd(1)"),
                     .choose = chooser(ChooserMode::Carrier, QStringLiteral("供应商选取")),
                     .buttonTakesFocus = true},
                    day(0, QStringLiteral("开始日期")),
                    day(1, QStringLiteral("结束日期"))});
    // An untouched form therefore reports today alone.
    for (const char* name : {"Txt(0)", "Txt(1)"})
        m_fields.line(QString::fromLatin1(name))->setText(DateUtil::shortDate(Clock::today()));
    auto* ok = DialogWidgets::button(QStringLiteral("cmd1(1)"), QStringLiteral("确定"), this);
    auto* quit = DialogWidgets::button(QStringLiteral("cmd1(0)"), QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    g->addLayout(buttons, 4, 0, 1, 2);
    // The result of run() is not used here; a refusal has already told the user the reason.
    connect(ok, &QPushButton::clicked, this, &TripReportForm::run);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    InputFilters::focusColourAll(this);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
}

// Returns false for an unreadable date or when there is nothing to print, otherwise whatever
// OpenReport() gives.
bool TripReportForm::run() {
    const QString failed = QStringLiteral("建立查询表失败，请稍后再试！");
    QString dates[2];
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = m_fields.line(QStringLiteral("Txt(%1)").arg(i));
        const QString typed = box->text().trimmed();
        dates[i] = DateUtil::toDbDate(typed);
        // An empty conversion of a filled box means the text is no date. An empty box is allowed
        // and passes on as an empty date. The first wrong date stops the run with the cursor in
        // its box, so the second is not looked at until the first is right.
        if (!typed.isEmpty() && dates[i].isEmpty()) {
            Prompt::failure(failed, InputFilters::dateMessageFor(box));
            box->setFocus();
            return false;
        }
    }
    QString err;
    const std::optional<PrintTable> n = TripStore::fillReport(
        FieldAccess::text(m_fields.widget(QStringLiteral("Cmb(0)"))),
        FieldAccess::text(m_fields.widget(QStringLiteral("Cmb(1)"))), dates[0], dates[1], &err);
    // Must stay ahead of the report: n may be empty, and *n below needs a table.
    if (!FormParts::reportRowsFound(n, err)) return false;
    // The heading's period is made from the converted dates, the same ones the rows were selected
    // by, not from the typed text.
    return OpenReport(QStringLiteral("ylmx"), *n,
                      ReportFormulas()
                          .add(QStringLiteral("Tjrq"), DateUtil::periodText(dates[0], dates[1]))
                          .add(QStringLiteral("CreatePerson"), app().currentUser.personName),
                      ReportOptions().parent(this));
}
