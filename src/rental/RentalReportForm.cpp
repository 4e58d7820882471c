/*
 * Shows one dialog for three rental reports, with the kind fixed at construction deciding which
 * date boxes exist and which path the OK button takes. Detail and statistics share runRent, which
 * checks the boxes, fills a RentStore::Request, has RentalReportStore compute the rent and passes
 * the print table and its formulas to OpenReport. The balance goes through runBalance, which needs
 * no request and accepts blank dates. A failed check shows its message and returns false, leaving
 * the dialog open for a correction.
 */
#include "rental/RentalReportForm.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/rental/RentalReportStore.h"
#include "core/rental/RentalStore.h"
#include "documents/FormRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ReportKind = RentalReportForm::Kind;

// The name is registry key and object name, and for two of the kinds the window title. Balance
// leaves the switch and is returned at the end, so the function has a result on every path.
QString nameOf(ReportKind k) {
    switch (k) {
    case ReportKind::Detail:
        return QStringLiteral("租赁材料明细报表");
    case ReportKind::Statistics:
        return QStringLiteral("租赁材料统计报表");
    case ReportKind::Balance:
        break;
    }
    return QStringLiteral("租赁材料结余清单报表");
}

// A date box as the request takes it: nullopt when blank; false after the date message.
bool dateOf(QLineEdit* box, std::optional<QDate>* out) {
    // Cleared first, so neither a blank box nor a bad date leaves an older value behind. Blank
    // counts as success and the caller decides what it means: runRent insists on an end date,
    // runBalance falls back to today.
    out->reset();
    if (box->text().trimmed().isEmpty()) return true;
    if (!InputFilters::DateTextCheck(box)) return false;
    *out = DateUtil::parseDate(box->text().trimmed());
    return true;
}

// An open bound becomes empty text, so a period without a start prints with nothing before 至.
QString shownDate(const std::optional<QDate>& d) {
    return d ? DateUtil::shortDate(*d) : QString();
}

} // namespace

// The kind is captured by value, because the factory runs long after the loop variable is gone.
void RentalReportForm::registerAll(FormRegistry& registry) {
    for (ReportKind k : {ReportKind::Detail, ReportKind::Statistics, ReportKind::Balance})
        registry.add(nameOf(k), [k](QWidget* parent) -> QDialog* { return new RentalReportForm(k, parent); });
}

// Builds the fields in several steps into one m_fields, then looks the boxes up by name. A kind
// that lacks a box has no pointer for it, so code using m_start, m_days or the discount boxes has
// to be limited to the kinds that show them.
RentalReportForm::RentalReportForm(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
    setObjectName(nameOf(kind));
    InputFilters::escapeKeepsTyping(this);
    setWindowTitle(kind == Kind::Detail ? QStringLiteral("租赁材料报表明细") : nameOf(kind));
    auto* g = new QGridLayout(this);
    const auto combo = [](const QString& name, const QString& label, const QStringList& items, int row) {
        return HeaderField{
            .name = name, .kind = HeaderField::Kind::Combo, .label = label, .row = row, .items = items};
    };
    m_fields.build(this, g,
                   {combo(QStringLiteral("Combo1"), QStringLiteral("租赁商"), RentalStore::firms(), 0),
                    combo(QStringLiteral("CmbGd"), QStringLiteral("工地名称"), RentalStore::sites(), 1)});
    m_firm = m_fields.combo(QStringLiteral("Combo1"));
    m_site = m_fields.combo(QStringLiteral("CmbGd"));
    // Adding items makes the first one current, so both boxes are blanked to avoid preselecting a
    // firm or a site.
    for (QComboBox* c : {m_firm, m_site})
        c->setEditText(QString());

    // The date boxes: their frame, labels and which of them the kind shows.
    struct Box {
        int index;
        QString label;
    };
    // With a title the boxes go into a group box with its own grid, counted from row 0; without
    // one they go straight into the dialog's grid from the given row. The size of days before each
    // append is the offset, so the untitled balance boxes land in rows 2 and 3.
    const auto frame = [this, g](const QString& title, const QList<Box>& boxes, int row) {
        QList<HeaderField> days;
        for (const Box& b : boxes)
            days << HeaderField{.name = QStringLiteral("Txt(%1)").arg(b.index),
                                .kind = HeaderField::Kind::Date,
                                .label = b.label,
                                .row = (title.isEmpty() ? row : 0) + int(days.size()),
                                .button = QStringLiteral("Command1(%1)").arg(b.index),
                                .buttonText = QStringLiteral("..."),
                                .buttonTakesFocus = true};
        if (title.isEmpty()) {
            m_fields.build(this, g, days);
            return;
        }
        auto* f = new QGroupBox(title, this);
        g->addWidget(f, row, 0, 1, 2);
        m_fields.build(f, new QGridLayout(f), days);
    };
    const QString start = QStringLiteral("开始日期"), end = QStringLiteral("结束日期");
    // The index becomes part of the box name. Index 1 is the end date in all three kinds, which is
    // why m_end can be used without asking for the kind.
    if (kind == Kind::Detail) frame(QStringLiteral("结算时间段"), {{0, start}, {1, end}}, 2);
    if (kind == Kind::Statistics) frame(QString(), {{1, QStringLiteral("结算日期")}}, 2);
    if (kind == Kind::Balance) frame(QString(), {{0, start}, {1, end}}, 2);
    // The next free grid row. The balance has used 2 and 3, so its buttons go to row 4. The others
    // have used row 2; the discount frame takes 3, the days box 4 and the buttons 5.
    int row = kind == Kind::Balance ? 4 : 3;
    if (kind != Kind::Balance) {
        frame(QStringLiteral("优惠时间段"), {{2, start}, {3, end}}, row++);
        m_fields.build(this, g,
                       {{.name = QStringLiteral("Text1"),
                         .label = QStringLiteral("优惠天数"),
                         .row = row++,
                         .readOnly = true}});
        m_days = m_fields.line(QStringLiteral("Text1"));
        // Keeps the read-only box out of the Tab order while its text can still be clicked and
        // copied.
        m_days->setFocusPolicy(Qt::ClickFocus);
    }
    m_start = m_fields.line(QStringLiteral("Txt(0)")); // none on the statistics
    m_end = m_fields.line(QStringLiteral("Txt(1)"));
    m_discountStart = m_fields.line(QStringLiteral("Txt(2)")); // none on the balance
    m_discountEnd = m_fields.line(QStringLiteral("Txt(3)"));
    m_end->setText(DateUtil::shortDate(Clock::today()));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmd"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("cmd1"));
    // Otherwise Enter in a date box could press a button of the dialog, while here it is meant to
    // move to the next box.
    for (QPushButton* b : {ok, quit})
        b->setAutoDefault(false);
    g->addWidget(ok, row, 1);
    g->addWidget(quit, row, 2);
    connect(ok, &QPushButton::clicked, this, &RentalReportForm::run);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    InputFilters::focusColourAll(this);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
}

// The result says whether a report was opened; the dialog stays open either way.
bool RentalReportForm::run() {
    return m_kind == Kind::Balance ? runBalance() : runRent();
}

// Checks run from cheap to costly: the discount pair, the dates themselves, their order, and only
// then the store. Each stop shows its own message, so the user sees one problem at a time.
bool RentalReportForm::runRent() {
    const bool detail = m_kind == Kind::Detail;
    QLineEdit *ds = m_discountStart, *de = m_discountEnd;
    // The discount period is given whole or not at all. The order check further down depends on
    // this, as it reads the discount end whenever there is a start.
    if (!de->text().trimmed().isEmpty() && ds->text().trimmed().isEmpty()) {
        Prompt::message(
            QStringLiteral("优惠的开始日期不能为空，请选择或输入优惠的开始日期,格式为：yyyy-mm-dd"));
        return false;
    }
    if (!ds->text().trimmed().isEmpty() && de->text().trimmed().isEmpty()) {
        Prompt::message(
            QStringLiteral("优惠的结束日期不能为空，请选择或输入优惠的结束日期,格式为：yyyy-mm-dd"));
        return false;
    }
    RentStore::Request r;
    using Request = RentStore::Request;
    // Member pointers let one loop copy both trimmed box texts into their request fields.
    for (const auto& [box, text] : {std::pair{m_firm, &Request::firm}, std::pair{m_site, &Request::site}})
        r.*text = box->currentText().trimmed();
    std::optional<QDate> end;
    // Evaluation stops at the first bad date, so only one message appears. The start is read for
    // the detail alone, as the statistics have no such box; their r.start stays unset.
    if ((detail && !dateOf(m_start, &r.start)) || !dateOf(m_end, &end) || !dateOf(ds, &r.discountStart) ||
        !dateOf(de, &r.discountEnd))
        return false;
    // Every movement is charged up to the settlement end: there is no rent without one.
    if (!end) {
        m_end->setFocus();
        Prompt::message(QStringLiteral("日期不能为空！"));
        return false;
    }
    r.end = *end;
    // Only a start after the end is refused, so a period of a single day passes. Without a start
    // there is nothing to compare.
    if (r.start && *r.start > r.end) {
        Prompt::message(QStringLiteral("结算时间段中：开始日期不能大于结束日期，请检查！"));
        return false;
    }
    if (r.discountStart && *r.discountStart > *r.discountEnd) {
        Prompt::message(QStringLiteral("优惠时间段中：开始日期不能大于结束日期，请检查！"));
        return false;
    }
    const RentStore::Result rent =
        detail ? RentalReportStore::fillDetail(r) : RentalReportStore::fillStatistics(r);
    if (!rent.ok) {
        Prompt::failure(QStringLiteral("打印数据出错！"), rent.error);
        return false;
    }
    // Set before the test for rows, so the days box matches the latest request even when nothing
    // is found. Without a discount window it shows 0.
    m_days->setText(QString::number(rent.window ? rent.window->length : 0));
    if (rent.rows.isEmpty()) {
        Prompt::warning(QStringLiteral("对不起，没有您要查找的记录！"));
        return false;
    }
    ReportFormulas f;
    f.add(QStringLiteral("xm"), r.firm);
    // The detail prints its period, the statistics only the settlement end.
    f.add(QStringLiteral("jsrq"), detail ? QStringLiteral("结算日期段：") + shownDate(r.start) +
                                               QStringLiteral("至") + DateUtil::shortDate(r.end)
                                         : DateUtil::shortDate(r.end) + QLatin1Char(' '));
    // The balance the lines printed above it add up to.
    f.add(QStringLiteral("jsje"), rent.balance.text());
    if (detail) {
        // For each item, the formula names that receive its rented, returned and remaining
        // amounts, in that order. The item texts are the keys rent.item looks up, so they must
        // match the stored names exactly.
        const struct {
            const char* item;
            const char* names[3];
        } items[] = {{"钢管", {"zlzl01", "yhsl", "sysl01"}},
                     {"十字扣件", {"zlzl02", "yhsl02", "sysl02"}},
                     {"对接扣件", {"djzl", "djyh", "djsy"}},
                     {"转向扣件", {"zxzl", "zxyh", "zxsy"}}};
        for (const auto& it : items) {
            const RentStore::ItemTotals t = rent.item(QString::fromUtf8(it.item));
            f.add(QString::fromLatin1(it.names[0]), t.rented.text());
            f.add(QString::fromLatin1(it.names[1]), t.returned.text());
            // This remainder is left out because it is added in rounded form after the loop.
            // qstrcmp compares the characters; == on these pointers would compare addresses.
            if (qstrcmp(it.names[2], "zxsy") != 0)
                f.add(QString::fromLatin1(it.names[2]), t.remaining().text());
        }
        // The coupler's remainder is counted in whole pieces, a half to the even one.
        const auto whole = Num::toInt32HalfEven(rent.item(QStringLiteral("转向扣件")).remaining().toDouble());
        f.add(QStringLiteral("zxsy"), QString::number(whole.value_or(0)));
    }
    f.add(QStringLiteral("yhts"), QStringLiteral("优惠日期段：") + shownDate(r.discountStart) +
                                      QStringLiteral("至") + shownDate(r.discountEnd));
    // rent.rows only served to tell whether there is anything to show; what gets printed is
    // rent.print.
    return OpenReport(detail ? QStringLiteral("zlclmx") : QStringLiteral("zlcltj"), rent.print, f,
                      ReportOptions().parent(this));
}

// Both dates may be blank. A missing start is passed on as no lower bound, and a missing end is
// replaced by today for the calculation. The end box is preset to today, so it is blank only if
// the user empties it.
bool RentalReportForm::runBalance() {
    std::optional<QDate> from, to;
    if (!dateOf(m_start, &from) || !dateOf(m_end, &to)) return false;
    QString err;
    const std::optional<PrintTable> balance = RentalReportStore::fillBalance(
        m_firm->currentText(), m_site->currentText(), from, to.value_or(Clock::today()), &err);
    if (!balance) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    ReportFormulas f;
    // Built from the boxes as filled in, so a bound left blank reaches periodText as empty text.
    f.add(QStringLiteral("Tjrq"), DateUtil::periodText(shownDate(from), shownDate(to)));
    return OpenReport(QStringLiteral("zljyqd"), *balance, f, ReportOptions().parent(this));
}
