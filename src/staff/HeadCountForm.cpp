/*
 * Shows head-count rows one at a time and lets the user add or correct them. The rows are read
 * into m_rows, m_current picks the one on show, and m_mode decides which buttons work and which
 * boxes accept typing. move() changes the index and display() copies that row into the fields;
 * save() goes the other way, building a row from the fields, passing it to HeadCountStore and
 * reading the list again. setMode() also tells UnsavedWork that the fields are clean, so calling
 * it changes what counts as unsaved.
 */
#include "staff/HeadCountForm.h"

#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/documents/ListStore.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Positions in m_cmd. The captions in the constructor must stay in this order, because each button
// is created, named and connected by its index.
enum Cmd { First, Previous, Next, Last, Add, Modify, Save, Cancel, Exit };

const QString kHeadNo = QStringLiteral("编号");
const QString kHeadDate = QStringLiteral("日期");
const QString kHeadTrade = QStringLiteral("工种");
const QString kHeadSite = QStringLiteral("工地名称");
// The contractor is kept in column 姓名, although the form labels that field 施工单位.
const QString kHeadContractor = QStringLiteral("姓名");
const QString kHeadSkilled = QStringLiteral("大工人数");
const QString kHeadUnskilled = QStringLiteral("小工人数");
} // namespace

HeadCountForm::HeadCountForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("员工考勤登记"));
    setWindowTitle(QStringLiteral("班组考勤登记"));
    using K = HeaderField::Kind;
    const QString table = QStringLiteral("员工考核表");
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    m_fields.build(
        frame, grid,
        {{.column = kHeadNo, .name = QStringLiteral("Text1"), .label = kHeadNo, .row = 0, .col = 0},
         {.column = kHeadTrade,
          .name = QStringLiteral("Combo2"),
          .kind = K::Combo,
          .label = kHeadTrade,
          .row = 1,
          .col = 0,
          .items = {QStringLiteral("瓦工"), QStringLiteral("木工"), QStringLiteral("油漆工"),
                    QStringLiteral("架子工"), QStringLiteral("水电工"), QStringLiteral("劳务工"),
                    QStringLiteral("土方工")},
          .table = table},
         {.column = kHeadSite,
          .name = QStringLiteral("Cmb"),
          .kind = K::Combo,
          .label = kHeadSite,
          .row = 2,
          .col = 0,
          .table = table,
          .fill = ListStore::sitesByNumber},
         {.column = kHeadDate, .name = QStringLiteral("Text3"), .label = kHeadDate, .row = 0, .col = 2},
         {.column = kHeadSkilled,
          .name = QStringLiteral("Text4"),
          .label = kHeadSkilled,
          .row = 1,
          .col = 2,
          .numeric = true},
         {.column = kHeadUnskilled,
          .name = QStringLiteral("Text2"),
          .label = kHeadUnskilled,
          .row = 2,
          .col = 2,
          .numeric = true},
         // The contractors of the chosen site; the site must be chosen first.
         {.column = kHeadContractor,
          .name = QStringLiteral("Combo1"),
          .kind = K::Combo,
          .label = QStringLiteral("施工单位"),
          .row = 3,
          .col = 2,
          .table = table,
          .fill = [this]() -> std::optional<QStringList> {
              // With a blank site there is nothing to look contractors up by, so the user is sent
              // to the site field and nullopt is returned, which differs from an empty list for a
              // site without contractors.
              if (text(kHeadSite).trimmed().isEmpty()) {
                  Prompt::message(QStringLiteral("工地名称不能为空，请选择工地名称！"));
                  combo(kHeadSite)->setFocus();
                  return std::nullopt;
              }
              return HeadCountStore::contractorsOf(text(kHeadSite));
          }}});
    m_fields.clear();
    grid->addWidget(new QLabel(QStringLiteral("注:工种负责人等同承包商或分包商"), frame), 4, 0, 1, 4);

    const char* captions[9] = {"<<", "<", ">", ">>", "添加", "修改", "保存", "取消", "退出"};
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
        // Object names count from 1 and the enum from 0: First is Command1 and Exit is Command9.
        b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        b->setAutoDefault(false);
        (i < 4 ? row1 : row2)->addWidget(b);
        m_cmd << b;
    }
    // These handlers may ask for an index outside the list, since move() brings it back into
    // range. On an empty list Last asks for -1, which move() ignores.
    connect(m_cmd[First], &QPushButton::clicked, this, [this] { move(0); });
    connect(m_cmd[Previous], &QPushButton::clicked, this, [this] { move(std::max(0, m_current - 1)); });
    connect(m_cmd[Next], &QPushButton::clicked, this, [this] { move(m_current + 1); });
    connect(m_cmd[Last], &QPushButton::clicked, this, [this] { move(int(m_rows.size()) - 1); });
    connect(m_cmd[Add], &QPushButton::clicked, this, &HeadCountForm::startAdd);
    connect(m_cmd[Modify], &QPushButton::clicked, this, &HeadCountForm::startEdit);
    connect(m_cmd[Save], &QPushButton::clicked, this, &HeadCountForm::save);
    connect(m_cmd[Cancel], &QPushButton::clicked, this, &HeadCountForm::cancel);
    // reject is virtual, so this connection reaches the override below and its check for unsaved
    // work.
    connect(m_cmd[Exit], &QPushButton::clicked, this, &QDialog::reject);

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(row1);
    main->addLayout(row2);
    const QString order[] = {kHeadNo,        kHeadDate, kHeadTrade,     kHeadSkilled,
                             kHeadUnskilled, kHeadSite, kHeadContractor};
    // Links neighbours in pairs: i = 1 puts 日期 after 编号, i = 2 puts 工种 after 日期, and so on. The
    // order differs from that of the declarations above.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(m_fields.ofColumn(order[i - 1]), m_fields.ofColumn(order[i]));
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    // A count added or corrected and not saved; the close box still works while 退出 is greyed.
    m_work = new UnsavedWork(this);
    m_work->watch(frame);
    m_work->canSave = [this] { return m_mode != Browsing; };
    m_work->save = [this] { return save(); };
    // The rows must be read before move(0) can pick the first one. setMode() follows so that the
    // text just filled in is marked clean.
    reload();
    move(0);
    setMode(Browsing);
    FormSize::fitOnScreen(this, QSize(520, 260));
}

// Gives null when the column's field is not a line edit, so callers must pass a column declared
// without Kind::Combo; combo() has the opposite condition.
QLineEdit* HeadCountForm::line(const QString& column) const {
    return qobject_cast<QLineEdit*>(m_fields.ofColumn(column));
}

QComboBox* HeadCountForm::combo(const QString& column) const {
    return qobject_cast<QComboBox*>(m_fields.ofColumn(column));
}

QString HeadCountForm::text(const QString& column) const {
    return MasterRegister::text(m_fields.ofColumn(column));
}

void HeadCountForm::setText(const QString& column, const QString& text) const {
    MasterRegister::setText(m_fields.ofColumn(column), text);
}

// A failed read reports the error and leaves an empty list. m_current is not adjusted here, so it
// may lie beyond the new list until move() or save() sets it.
void HeadCountForm::reload() {
    QString err;
    const auto rows = HeadCountStore::rows(&err);
    if (!rows) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
    m_rows = rows.value_or(QList<HeadCountStore::Row>());
}

void HeadCountForm::display() {
    for (const QString& column : {kHeadNo, kHeadDate})
        setText(column, QString());
    // Covers both the initial -1 and an index left over from a longer list. The number and date
    // are already blank by then; the other fields keep their text.
    if (m_current < 0 || m_current >= m_rows.size()) return;
    const HeadCountStore::Row& r = m_rows[m_current];
    setText(kHeadNo, QString::number(r.no));
    setText(kHeadContractor, r.contractor);
    setText(kHeadDate, r.date);
    setText(kHeadSkilled, r.skilled);
    setText(kHeadUnskilled, r.unskilled);
    setText(kHeadTrade, r.trade);
    setText(kHeadSite, r.site);
}

void HeadCountForm::move(int to) {
    // With 10 rows and the last one (index 9) on show, Next asks for 10 and stays at 9. The empty
    // check is needed because std::clamp is undefined when its upper bound is below the lower one.
    if (!m_rows.isEmpty()) m_current = std::clamp(to, 0, int(m_rows.size()) - 1);
    display();
}

void HeadCountForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}

void HeadCountForm::setMode(Mode m) {
    m_mode = m;
    if (m_work) m_work->markClean();
    const bool browsing = m == Browsing;
    for (int i : {First, Previous, Next, Last, Modify, Exit})
        m_cmd[i]->setEnabled(browsing);
    // 添加 stays enabled while adding, so pressing it again fetches a number afresh and blanks the
    // entry. 取消 works in each mode; while browsing it just shows the current row again.
    m_cmd[Add]->setEnabled(m != Editing);
    m_cmd[Save]->setEnabled(!browsing);
    m_cmd[Cancel]->setEnabled(true);
    // The number can be typed only for a new row, because save() uses it to find the row again.
    line(kHeadNo)->setReadOnly(m != Adding);
    for (const QString& column : {kHeadUnskilled, kHeadDate, kHeadSkilled})
        line(column)->setReadOnly(browsing);
    for (const QString& column : {kHeadTrade, kHeadContractor})
        combo(column)->lineEdit()->setReadOnly(browsing);
}

// The number is fetched before anything changes, so a failure leaves the mode and the fields as
// they were. m_current is untouched too, which lets cancel() return to the row shown before.
void HeadCountForm::startAdd() {
    QString err;
    const auto no = HeadCountStore::nextNo(&err);
    if (!no) {
        Prompt::failure(QStringLiteral("无法生成新的编号！"), err);
        return;
    }
    setMode(Adding);
    setText(kHeadNo, QString::number(*no));
    // The site is not in this list, so a new entry starts with the site that was on show.
    for (const QString& column : {kHeadUnskilled, kHeadSkilled, kHeadContractor, kHeadTrade})
        setText(column, QString());
    setText(kHeadDate, DateUtil::shortDate(Clock::today()));
    combo(kHeadTrade)->setFocus();
}

void HeadCountForm::startEdit() {
    // m_current is still -1 when no row has ever been loaded, and then there is nothing to
    // correct.
    if (m_current < 0) return;
    setMode(Editing);
}

// Returns false when the store's outcome is not a success, leaving the mode and the typed text in
// place for another try. UnsavedWork calls this as well, so the result must be truthful.
bool HeadCountForm::save() {
    for (const QString& count : {kHeadUnskilled, kHeadSkilled})
        if (text(count).isEmpty()) setText(count, QStringLiteral("0"));
    // Text that is not a whole number turns into 0 here, as toLongLong() does on failure: " 12 "
    // gives 12, "12a" gives 0.
    const HeadCountStore::Row r{qint64(text(kHeadNo).trimmed().toLongLong()),
                                text(kHeadContractor),
                                text(kHeadTrade),
                                text(kHeadDate).trimmed(),
                                text(kHeadSite),
                                text(kHeadSkilled),
                                text(kHeadUnskilled)};
    const StoreOutcome out = m_mode == Adding ? HeadCountStore::add(r) : HeadCountStore::update(r);
    if (!FormParts::showOutcome(out, MasterDataUi::kSaveFailed)) return false;
    reload();
    // The row's position may have changed with the reload, so it is looked up by number. If no row
    // matches, m_current keeps its old value and display() checks its range.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].no == r.no) m_current = i;
    setMode(Browsing);
    display();
    Prompt::information(QStringLiteral("您已成功保存了刚才的操作"));
    return true;
}

void HeadCountForm::cancel() {
    // The stored row is put back first, so that setMode() then marks those values as clean.
    display();
    setMode(Browsing);
}
