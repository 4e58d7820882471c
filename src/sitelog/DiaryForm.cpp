/*
 * Keeps a site's daily construction log: a small dialog asks for the site and day of a new page,
 * and the main form lists stored days, edits one page and turns it into a Word document. A page is
 * shown by fill(), which clears the boxes, loads the day from DiaryStore and spreads its content
 * values over the combo and text boxes; savePage() gathers them in the same order, stores them and
 * calls fill() again. CmbRz(0) links list and page: showPage() takes the site from it, so whatever
 * fills the list must leave the matching site there.
 */
#include "sitelog/DiaryForm.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/app/AppPaths.h"
#include "core/common/DateUtil.h"
#include "core/common/WordDocument.h"
#include "core/documents/ListStore.h"
#include "core/sitelog/DiaryStore.h"
#include "dialogs/DialogWidgets.h"
#include "documents/FormParts.h"
#include "documents/ListColumn.h"
#include "documents/UnsavedWork.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Said by the dialog for a new page and by deletePage() when the boxes do not make a date.
const QString kBadDiaryDate = QStringLiteral("日期格式不正确，真确的格式应该为：yyyy-mm-dd");

QStringList weathers() {
    return {QStringLiteral("晴"),       QStringLiteral("阴"),       QStringLiteral("多云"),
            QStringLiteral("晴转多云"), QStringLiteral("多云转晴"), QStringLiteral("阴转多云"),
            QStringLiteral("阴转晴"),   QStringLiteral("小雨"),     QStringLiteral("中雨"),
            QStringLiteral("大雨"),     QStringLiteral("阵雨"),     QStringLiteral("暴雨"),
            QStringLiteral("雷雨"),     QStringLiteral("小雪"),     QStringLiteral("中雪"),
            QStringLiteral("大雪"),     QStringLiteral("暴风雪"),   QStringLiteral("沙尘暴"),
            QStringLiteral("雾"),       QStringLiteral("大雾")};
}

// Eight named strengths, a ninth (飓风) for the day only, then eleven ranges from 1-2级 to 11-12级: 20
// choices by day, 19 by night.
QStringList winds(bool day) {
    QStringList w = {QStringLiteral("无风"), QStringLiteral("轻微"), QStringLiteral("和缓"),
                     QStringLiteral("阵风"), QStringLiteral("强风"), QStringLiteral("烈风"),
                     QStringLiteral("暴风"), QStringLiteral("台风")};
    if (day) w << QStringLiteral("飓风");
    for (int f = 1; f <= 11; ++f)
        w << QStringLiteral("%1-%2级").arg(f).arg(f + 1);
    return w;
}

QStringList temperatures() {
    QStringList t;
    for (int d = -50; d <= 50; ++d)
        t << QStringLiteral("%1°").arg(d);
    return t;
}

// A file name for the page of a site and day. The site's characters that a name cannot hold
// (separators, control characters, the dots of "..") are written as %XX, and so is "%" itself, so
// that two different sites never share a page: 1#/2#楼 and 1#_2#楼 stay apart.
QString documentName(const QString& site, const QString& date) {
    QString escaped;
    for (const QChar c : site) {
        // The character code is written as two capital hex digits, so / becomes %2F, a dot %2E and
        // % itself %25; the site 1#/2#楼 ends up as 1#%2F2#楼.
        if (c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
            c == QLatin1Char('.') || c.category() == QChar::Other_Control)
            escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    // Both values go into one arg() call, which fills the two places in a single pass. Two chained
    // calls would search the escaped site again and take the %2 of a %2F for the place of the
    // date.
    return QStringLiteral("施工日志%1%2").arg(escaped, date);
}

// A framed cell of the weather table; the grid there has no spacing, so the frames touch like
// ruled lines.
QLabel* cell(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

// Builds the boxes only. confirm() sets the answers, so site() and day() mean something only after
// the dialog ended with Accepted.
DiaryDayDialog::DiaryDayDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("施工日志对话框"));
    m_cmbGd = FormParts::comboBox(QStringLiteral("CmbGd"), this);
    FillCombo(m_cmbGd, ListStore::sites());
    m_cmbGd->setEditText(QString());
    m_txtRq = new QLineEdit(this);
    m_txtRq->setObjectName(QStringLiteral("TxtRq"));
    auto* dtp = DialogWidgets::datePickButton(QStringLiteral("DTP"), m_txtRq, this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Cmd(0)"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Cmd(1)"));
    connect(ok, &QPushButton::clicked, this, &DiaryDayDialog::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("工地名称"), this), 0, 0);
    grid->addWidget(m_cmbGd, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("日志日期"), this), 1, 0);
    grid->addWidget(m_txtRq, 1, 1);
    grid->addWidget(dtp, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    grid->addLayout(buttons, 2, 0, 1, 3);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColour(m_cmbGd);
    InputFilters::focusColour(m_txtRq);
    FormSize::fitOnScreen(this, QSize(360, 140));
}

// Checks the site, then that a date is there, then its format, and stops at the first failure with
// the dialog still open. Site and day are stored together just before accept().
void DiaryDayDialog::confirm() {
    if (m_cmbGd->currentText().isEmpty()) {
        Prompt::message(QStringLiteral("请选择工地名称！"));
        m_cmbGd->setFocus();
        return;
    }
    const QString date = m_txtRq->text().trimmed();
    if (date.isEmpty()) {
        Prompt::message(QStringLiteral("日期不能为空，请选择或输入日期！"));
        m_txtRq->setFocus();
        return;
    }
    const auto day = DateUtil::parseDate(date);
    if (!day) {
        Prompt::message(kBadDiaryDate);
        return;
    }
    m_site = m_cmbGd->currentText().trimmed();
    m_day = *day;
    accept();
}

// Builds the search panel and the page, then fills the lists. The order at the end matters:
// clearPage() uses m_work, so that must exist by then, and it follows the FillCombo() calls so
// that filling the person boxes leaves neither a preset name nor a changed page behind.
DiaryForm::DiaryForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("施工日志管理"));
    setWindowTitle(QStringLiteral("施工日志管理"));

    QToolBar* bar = FormParts::toolbar(
        this, QStringLiteral("Toolbar1"),
        {QStringLiteral("添加"), QStringLiteral("保存"), QStringLiteral("预览"), QStringLiteral("空日志"),
         QStringLiteral("删除"), QStringLiteral("退出")},
        &m_buttons,
        {[this] { addPage(); },
         [this] {
             // savePage() reloads the page before the document is written, so the Word file
             // carries the date in its stored form. The list is read again only when both steps
             // succeeded.
             if (savePage() && exportPage()) listDates();
         },
         [this] { exportPage(); }, [this] { openEmpty(); }, [this] { deletePage(); }, [this] { reject(); }});

    // The left panel: the site's diary days and the search of a period.
    m_cmbRz[0] = FormParts::comboBox(QStringLiteral("CmbRz(0)"), this);
    // activated comes from the user's choice and not from setEditText(), so savePage() and query()
    // can change the site here without the list being rebuilt.
    connect(m_cmbRz[0], &QComboBox::activated, this, [this] {
        if (!m_cmbRz[0]->currentText().trimmed().isEmpty()) listDates();
    });
    m_msf = new FlexGrid(this);
    m_msf->setObjectName(QStringLiteral("MSF"));
    m_msf->setSortOnHeaderClick(true);
    m_msf->setFixedRows(1);
    m_msf->setRows(1);
    setListColumns(
        m_msf, {{QStringLiteral("^年"), 1000}, {QStringLiteral("^月"), 600}, {QStringLiteral("^日"), 600}});
    connect(m_msf, &FlexGrid::cellClicked, this, [this](int r, int) { showPage(r); });
    connect(m_msf, &FlexGrid::currentCellChanged, this, [this](int r, int) { showPage(r); });
    m_cmbGd = FormParts::comboBox(QStringLiteral("CmbGd"), this);
    for (int i = 0; i < 2; ++i) {
        m_txtRq[i] = new QLineEdit(this);
        m_txtRq[i]->setObjectName(QStringLiteral("TxtRq(%1)").arg(i));
        InputFilters::focusColour(m_txtRq[i]);
    }
    InputFilters::focusColour(m_cmbGd);
    auto* find = new QPushButton(QStringLiteral("查询"), this);
    find->setObjectName(QStringLiteral("Cmd"));
    connect(find, &QPushButton::clicked, this, &DiaryForm::query);

    auto* left = new QGridLayout;
    left->addWidget(new QLabel(QStringLiteral("工地列表"), this), 0, 0);
    left->addWidget(m_cmbRz[0], 0, 1, 1, 2);
    left->addWidget(new QLabel(QStringLiteral("日志列表"), this), 1, 0, 1, 3);
    left->addWidget(m_msf, 2, 0, 1, 3);
    left->setRowStretch(2, 1);
    left->addWidget(new QLabel(QStringLiteral("工地名称"), this), 3, 0);
    left->addWidget(m_cmbGd, 3, 1, 1, 2);
    for (int i = 0; i < 2; ++i) {
        left->addWidget(new QLabel(i == 0 ? QStringLiteral("开始日期") : QStringLiteral("结束日期"), this),
                        4 + i, 0);
        left->addWidget(m_txtRq[i], 4 + i, 1);
        left->addWidget(DialogWidgets::datePickButton(QStringLiteral("DTP(%1)").arg(i), m_txtRq[i], this),
                        4 + i, 2);
    }
    left->addWidget(find, 6, 1, 1, 2);

    // The page, drawn like the paper diary.
    for (int i = 0; i < 10; ++i) {
        // Boxes 7 to 9 are multi-line, 0 to 6 single-line; the casts in fill(), savePage() and
        // clearPage() count on this split. Tab leaves a multi-line box instead of typing a tab.
        if (i >= 7) {
            auto* box = new QPlainTextEdit(this);
            box->setTabChangesFocus(true);
            m_txtRz[i] = box;
        } else {
            auto* box = new QLineEdit(this);
            // Boxes 0 to 4 are the heading. Boxes 5 and 6 are the remarks, content columns 8 and
            // 9, hence i + 3.
            FormParts::fitColumn(box, QStringLiteral("施工日志表"),
                                 i == 0   ? QStringLiteral("工地名称")
                                 : i == 1 ? QStringLiteral("年")
                                 : i == 2 ? QStringLiteral("月")
                                 : i == 3 ? QStringLiteral("日")
                                 : i == 4 ? QStringLiteral("星期")
                                          : DiaryStore::contentColumns().at(i + 3));
            m_txtRz[i] = box;
        }
        m_txtRz[i]->setObjectName(QStringLiteral("TxtRz(%1)").arg(i));
    }
    // The order of combo boxes 1 to 4: weather by day and by night, wind by day and by night.
    // Boxes 5 to 8 take the temperatures; 9 and 10 get the staff names further down.
    const QStringList lists[] = {weathers(), weathers(), winds(true), winds(false)};
    for (int i = 1; i <= 10; ++i) {
        m_cmbRz[i] = FormParts::comboBox(QStringLiteral("CmbRz(%1)").arg(i), this,
                                         i <= 4   ? lists[i - 1]
                                         : i <= 8 ? temperatures()
                                                  : QStringList());
        // Content columns 0 to 7 belong to combo boxes 1 to 8. Columns 8 to 12 are text boxes, so
        // the two person boxes go on at 13 and 14.
        const QString column =
            i <= 8 ? DiaryStore::contentColumns().at(i - 1) : DiaryStore::contentColumns().at(i + 4);
        FormParts::fitColumn(m_cmbRz[i], QStringLiteral("施工日志表"), column);
    }
    auto* title = new QLabel(QStringLiteral("施工日志"), this);
    // The first typeface may not be installed, so two other families follow as substitutes, tried
    // in that order.
    QFont kai(QStringLiteral("楷体_GB2312"));
    kai.setFamilies({QStringLiteral("楷体_GB2312"), QStringLiteral("AR PL UKai CN"),
                     QStringLiteral("Noto Serif CJK SC")});
    kai.setPointSizeF(font().pointSizeF() * 2);
    title->setFont(kai);
    title->setAlignment(Qt::AlignCenter);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("工程名称："), this));
    head->addWidget(m_txtRz[0], 3);
    head->addWidget(new QLabel(QStringLiteral("日期："), this));
    const char* units[] = {"年", "月", "日", "星期"};
    for (int i = 1; i <= 4; ++i) {
        m_txtRz[i]->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        // The weekday caption stands before its box, the units 年, 月 and 日 behind theirs.
        if (i == 4) head->addWidget(new QLabel(QString::fromUtf8(units[3]), this));
        head->addWidget(m_txtRz[i]);
        if (i < 4) head->addWidget(new QLabel(QString::fromUtf8(units[i - 1]), this));
    }

    auto* weather = new QGridLayout;
    weather->setSpacing(0);
    weather->addWidget(cell(QString(), this), 0, 0);
    weather->addWidget(cell(QStringLiteral("天气状况"), this), 0, 1);
    weather->addWidget(cell(QStringLiteral("风力"), this), 0, 2);
    weather->addWidget(cell(QStringLiteral("最高/最低气温"), this), 0, 3, 1, 3);
    weather->addWidget(cell(QStringLiteral("备注"), this), 0, 6);
    // r is 0 for the day and 1 for the night. The night row thus takes weather box 2, wind box 4,
    // temperature boxes 7 and 8 (5 + 2 and 6 + 2) and remark box 6.
    for (int r = 0; r < 2; ++r) {
        weather->addWidget(cell(r == 0 ? QStringLiteral("白天") : QStringLiteral("夜里："), this), 1 + r, 0);
        weather->addWidget(m_cmbRz[1 + r], 1 + r, 1);
        weather->addWidget(m_cmbRz[3 + r], 1 + r, 2);
        weather->addWidget(m_cmbRz[5 + 2 * r], 1 + r, 3);
        weather->addWidget(new QLabel(QStringLiteral("/"), this), 1 + r, 4);
        weather->addWidget(m_cmbRz[6 + 2 * r], 1 + r, 5);
        weather->addWidget(m_txtRz[5 + r], 1 + r, 6);
    }
    for (int c : {1, 2})
        weather->setColumnStretch(c, 2);
    for (int c : {3, 5})
        weather->setColumnStretch(c, 1);
    weather->setColumnStretch(6, 3);

    auto* page = new QVBoxLayout;
    page->addWidget(title);
    page->addLayout(head);
    page->addLayout(weather);
    page->addWidget(
        new QLabel(QStringLiteral("生产记录情况：(部位项目、机械作业、班组工作、生产存在问题等)"), this));
    page->addWidget(m_txtRz[7], 1);
    page->addWidget(new QLabel(
        QStringLiteral("技术质量安全工作记录：(技术质量安全活动、技术质量安全问题、检查评定验收等)"), this));
    page->addWidget(m_txtRz[8], 1);
    page->addWidget(new QLabel(QStringLiteral("材料、构件进场记录："), this));
    page->addWidget(m_txtRz[9], 1);
    auto* persons = new QHBoxLayout;
    persons->addWidget(new QLabel(QStringLiteral("工程负责人："), this));
    persons->addWidget(m_cmbRz[9], 1);
    persons->addWidget(new QLabel(QStringLiteral("记录人："), this));
    persons->addWidget(m_cmbRz[10], 1);
    page->addLayout(persons);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(page, 3);
    auto* main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addLayout(body, 1);

    // What is typed into the page, not the search beside it.
    m_work = new UnsavedWork(this);
    for (QWidget* w : m_txtRz)
        m_work->watch(w);
    // Starts at 1: box 0 picks the site of the list and is no part of the page.
    for (int i = 1; i <= 10; ++i)
        m_work->watch(m_cmbRz[i]);
    // A page without a site is not offered for saving. Saving this way stores the page but writes
    // no Word document, unlike 保存 on the toolbar.
    m_work->canSave = [this] { return !text(0).isEmpty(); };
    m_work->save = [this] { return savePage(); };
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    const ListStore::List sites = ListStore::sites(), staff = ListStore::distinctStaff();
    FillCombo(m_cmbRz[0], sites);
    FillCombo(m_cmbGd, sites);
    FillCombo(m_cmbRz[9], staff);
    FillCombo(m_cmbRz[10], staff);
    m_cmbRz[0]->setEditText(QString());
    m_cmbGd->setEditText(QString());
    clearPage();
    FormSize::fitOnScreen(this, QSize(1100, 700));
}

// Works for both kinds of page box. The second cast is unchecked, so a box that is not a QLineEdit
// has to be a QPlainTextEdit.
QString DiaryForm::text(int box) const {
    if (auto* line = qobject_cast<QLineEdit*>(m_txtRz[box])) return line->text().trimmed();
    return static_cast<QPlainTextEdit*>(m_txtRz[box])->toPlainText().trimmed();
}

// Empties the page but leaves the list, its site box and the search alone. Clearing changes
// watched boxes, so markClean() comes last.
void DiaryForm::clearPage() {
    for (QWidget* w : m_txtRz) {
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->clear();
        else
            static_cast<QPlainTextEdit*>(w)->clear();
    }
    for (int i = 1; i <= 10; ++i)
        m_cmbRz[i]->setEditText(QString());
    m_work->markClean();
}

// The page of a site and day: the stored one, or (with `orNew`) an empty one with its site, day
// and weekday.
void DiaryForm::fill(const QString& site, const QDate& day, bool orNew) {
    // Cleared first, so nothing of the page shown before remains when the day has no stored page.
    clearPage();
    const auto stored = DiaryStore::load(site, day);
    if (!stored && !orNew) return;
    // A new page gets month and day with two digits, March as 03; a stored page brings its own
    // texts.
    const QStringList head =
        stored ? QStringList{stored->site, stored->year, stored->month, stored->day, stored->weekday}
               : QStringList{site, QString::number(day.year()),
                             QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0')),
                             QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0')),
                             DiaryStore::weekdayOf(day)};
    for (int i = 0; i < 5; ++i)
        static_cast<QLineEdit*>(m_txtRz[i])->setText(head.at(i));
    // A new page ends here: its heading was set after clearPage() marked the page clean, and it is
    // not marked clean again as a loaded page is.
    if (!stored) return;
    for (int i = 0; i < 15; ++i) {
        const QString v = stored->content.value(i);
        if (i < 8)
            m_cmbRz[1 + i]->setEditText(v);
        else if (i < 10)
            static_cast<QLineEdit*>(m_txtRz[5 + i - 8])->setText(v);
        else if (i < 13)
            static_cast<QPlainTextEdit*>(m_txtRz[7 + i - 10])->setPlainText(v);
        else
            m_cmbRz[9 + i - 13]->setEditText(v);
    }
    m_work->markClean();
}

// A cancelled dialog leaves the page on screen as it is.
void DiaryForm::addPage() {
    DiaryDayDialog dialog(this);
    if (DialogRunner::exec(&dialog) != QDialog::Accepted) return;
    // A day that already has its page shows that page: a new empty one would overwrite it.
    fill(dialog.site(), dialog.day(), true);
}

// Stores the page and then shows it again from the store. After a missing heading entry or a
// failed save it returns false with the typed text still in the boxes.
bool DiaryForm::savePage() {
    for (int i = 0; i < 5; ++i)
        if (static_cast<QLineEdit*>(m_txtRz[i])->text().isEmpty()) {
            Prompt::message(QStringLiteral("填写项目不能为空！"));
            m_txtRz[i]->setFocus();
            return false;
        }
    DiaryStore::Page p{text(0), text(1), text(2), text(3), text(4), {}};
    // The order fill() reads back: eight combo boxes, five text boxes, two persons, 15 values in
    // all.
    for (int i = 1; i <= 8; ++i)
        p.content << m_cmbRz[i]->currentText();
    for (int i = 5; i <= 9; ++i)
        p.content << text(i);
    p.content << m_cmbRz[9]->currentText() << m_cmbRz[10]->currentText();
    if (!FormParts::showOutcome(DiaryStore::save(p), QStringLiteral("保存信息出现错误！"),
                                {.refusal = FormParts::Refusal::Message}))
        return false;
    // The page now shows its day as stored: two-digit month and day, the weekday of the date.
    const auto day = DiaryStore::pageDate(p.year, p.month, p.day);
    const QString site = p.site;
    // Relies on save() accepting only a year, month and day that pageDate() can turn into a date.
    // fill() also marks the page clean, so a saved page no longer counts as open work.
    fill(site, *day, true);
    // The list that follows shows the days of the site just written.
    m_cmbRz[0]->setEditText(site);
    return true;
}

// Writes what the boxes hold now, saved or not. Only the site and a real date are required, since
// the document's name is made of them.
bool DiaryForm::exportPage() {
    const auto day = DiaryStore::pageDate(text(1), text(2), text(3));
    if (text(0).isEmpty() || !day) {
        Prompt::message(QStringLiteral("填写项目不能为空！"));
        return false;
    }
    // Each mark takes the value at the same position: 5 heading boxes, 8 combo boxes, 5 text boxes
    // and 2 persons make the 20 the loop counts. A new mark needs its value at the same place and
    // a higher count.
    const char* marks[] = {"Gcmc", "Year", "Month",  "Day",    "Week",   "BtTqZk", "YjTqZk",
                           "BtFl", "YjFl", "Btzgwd", "Btzdwd", "Yjzgwd", "Yjzdwd", "BtBz",
                           "YjBz", "ScJl", "JsZl",   "ClJc",   "Gcfzr",  "Jlr"};
    QStringList values = {text(0), text(1), text(2), text(3), text(4)};
    for (int i = 1; i <= 8; ++i)
        values << m_cmbRz[i]->currentText().trimmed();
    for (int i = 5; i <= 9; ++i)
        values << text(i);
    values << m_cmbRz[9]->currentText().trimmed() << m_cmbRz[10]->currentText().trimmed();
    WordDocument::Fields fields;
    for (int i = 0; i < 20; ++i)
        fields.append({QString::fromLatin1(marks[i]), values.at(i)});
    const auto r = WordDocument::fill(QStringLiteral("施工日志.docx"), AppPaths::contractDir(),
                                      documentName(text(0), DateUtil::shortDate(*day)), fields);
    if (!r.ok) {
        Prompt::failure(QStringLiteral("施工日志生成失败！"), r.error);
        return false;
    }
    // Written is done: a desktop without a word processor only keeps it from showing.
    if (!WordDocument::open(r.path)) Prompt::failure(QStringLiteral("无法打开施工日志文件！"), r.path);
    return true;
}

// Gives out an empty form to fill in by hand; neither the page's boxes nor the store take part.
void DiaryForm::openEmpty() {
    Prompt::message(QStringLiteral("填写完施工日志后，请选择另存为选项以免破坏施工日志模板！"));
    const QString blank = AppPaths::resource(QStringLiteral("Module/空施工日志.docx"));
    if (!QFile::exists(blank)) {
        Prompt::message(QStringLiteral("施工日志模板丢失，请联系软件开发者！"));
        return;
    }
    // The blank page is opened as a copy: the template beside the program stays as it is.
    const QString copy = QDir(AppPaths::contractDir()).filePath(QStringLiteral("空施工日志.docx"));
    QString why;
    // The folder has to exist before the copy goes into it. The || stops after a failed folder, so
    // the reason shown is that of the step that failed.
    if (!AppPaths::makeOwnerOnlyFolder(AppPaths::contractDir(), &why) ||
        !AppPaths::copyOwnerOnly(blank, copy, &why))
        Prompt::failure(QStringLiteral("施工日志生成失败！"), why);
    else if (!WordDocument::open(copy))
        Prompt::failure(QStringLiteral("无法打开施工日志文件！"), copy);
}

// Removes the page named by the heading boxes, which may differ from the row marked in the list.
// If one of the four is empty, nothing is removed and the list is just read again. The boxes keep
// their text, so a deleted page can still be saved back.
void DiaryForm::deletePage() {
    const QString site = text(0);
    const auto day = DiaryStore::pageDate(text(1), text(2), text(3));
    if (!site.isEmpty() && !text(1).isEmpty() && !text(2).isEmpty() && !text(3).isEmpty()) {
        // A heading that makes no date becomes a refusal, so it is reported through the same
        // showOutcome() as the store's own, and the success message is not shown.
        const StoreOutcome r = day ? DiaryStore::remove(site, *day) : StoreOutcome::refuse(kBadDiaryDate);
        if (FormParts::showOutcome(r, QStringLiteral("删除信息出现错误！"),
                                   {.refusal = FormParts::Refusal::Failure}))
            Prompt::message(QStringLiteral("删除成功！"));
    }
    listDates();
}

void DiaryForm::query() {
    const QString site = m_cmbGd->currentText().trimmed();
    const QString from = m_txtRq[0]->text().trimmed(), to = m_txtRq[1]->text().trimmed();
    // The order decides what is said: the first failed check is reported, so an empty date is
    // called missing before its format is judged.
    const std::pair<bool, std::pair<QWidget*, QString>> checks[] = {
        {site.isEmpty(), {m_cmbGd, QStringLiteral("工地名称不能为空！")}},
        {from.isEmpty(), {m_txtRq[0], QStringLiteral("查询的开始日期不能为空！")}},
        {to.isEmpty(), {m_txtRq[1], QStringLiteral("查询的结束日期不能为空！")}},
        {!DateUtil::isDate(from),
         {m_txtRq[0], QStringLiteral("您输入或选择的日期格式不真确，正确的格式应为：yyyy-mm-dd")}},
        {!DateUtil::isDate(to),
         {m_txtRq[1], QStringLiteral("您输入或选择的日期格式不真确，正确的格式应为：yyyy-mm-dd")}}};
    for (const auto& [failed, what] : checks)
        if (failed) {
            Prompt::message(what.second);
            what.first->setFocus();
            return;
        }
    bool ok = false;
    const auto found =
        DiaryStore::datesBetween(site, *DateUtil::parseDate(from), *DateUtil::parseDate(to), &ok);
    // With nothing found the list keeps its earlier days and CmbRz(0) its site, so the two still
    // match.
    if (found.isEmpty()) {
        Prompt::message(QStringLiteral("没有符合条件的施工日志！"));
        return;
    }
    // Signals are held back while the rows change; otherwise a move of the current cell could
    // reach showPage() and replace the page on screen.
    m_msf->blockSignals(true);
    m_msf->setRows(1);
    for (const DiaryStore::PageDay& d : found)
        m_msf->addRow({d.year, d.month, d.day});
    m_msf->blockSignals(false);
    // The rows now belong to the searched site, and showPage() reads the site from this box.
    m_cmbRz[0]->setEditText(site);
}

// Rebuilds the list for the site in CmbRz(0), which also drops a period set by query().
void DiaryForm::listDates() {
    m_msf->blockSignals(true);
    m_msf->setRows(1);
    for (const DiaryStore::PageDay& d : DiaryStore::dates(m_cmbRz[0]->currentText()))
        m_msf->addRow({d.year, d.month, d.day});
    m_msf->blockSignals(false);
}

// Reads year, month and day back from the row's cells, so sorting the list cannot lead to the
// wrong page. The heading and rows out of range are ignored; a row that makes no date leaves the
// page empty.
void DiaryForm::showPage(int row) {
    if (row < 1 || row >= m_msf->rows()) return;
    const auto day =
        DiaryStore::pageDate(m_msf->textMatrix(row, 0), m_msf->textMatrix(row, 1), m_msf->textMatrix(row, 2));
    clearPage();
    if (day) fill(m_cmbRz[0]->currentText().trimmed(), *day, false);
}

// 退出 and the window's close button both end here, as QDialog turns a close into reject(). The form
// stays open when mayClose() says no.
void DiaryForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}
