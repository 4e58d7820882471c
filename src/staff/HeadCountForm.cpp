#include "staff/HeadCountForm.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "documents/FormParts.h"
#include "documents/ListStore.h"
#include "documents/UnsavedWork.h"
#include "masterdata/MasterDataUi.h"
#include "staff/StaffParts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum Cmd { First, Previous, Next, Last, Add, Modify, Save, Cancel, Exit };
} // namespace

HeadCountForm::HeadCountForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("员工考勤登记"));
    setWindowTitle(QStringLiteral("班组考勤登记"));
    for (int i = 1; i <= 4; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text%1").arg(i));
    }
    m_trade = StaffParts::comboBox(QStringLiteral("Combo2"), this,
                                   {QStringLiteral("瓦工"), QStringLiteral("木工"), QStringLiteral("油漆工"),
                                    QStringLiteral("架子工"), QStringLiteral("水电工"),
                                    QStringLiteral("劳务工"), QStringLiteral("土方工")});
    m_site = StaffParts::comboBox(QStringLiteral("Cmb"), this);
    m_contractor = StaffParts::comboBox(QStringLiteral("Combo1"), this);
    StaffParts::fillOnFocus(m_site, ListStore::sitesByNumber);
    m_contractor->installEventFilter(this);
    for (QLineEdit* count : {m_text[4], m_text[2]})
        InputFilters::NumKeyOnly(count, InputFilters::Sign::Refused, InputFilters::Message::Plain);
    FormParts::fitColumn(m_contractor, QStringLiteral("员工考核表"), QStringLiteral("姓名"));
    FormParts::fitColumn(m_trade, QStringLiteral("员工考核表"), QStringLiteral("工种"));
    FormParts::fitColumn(m_site, QStringLiteral("员工考核表"), QStringLiteral("工地名称"));

    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    const std::pair<const char*, QWidget*> left[] = {
        {"编号", m_text[1]}, {"工种", m_trade}, {"工地名称", m_site}};
    const std::pair<const char*, QWidget*> right[] = {
        {"日期", m_text[3]}, {"大工人数", m_text[4]}, {"小工人数", m_text[2]}, {"施工单位", m_contractor}};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(left[r].first), frame), r, 0);
        grid->addWidget(left[r].second, r, 1);
    }
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(right[r].first), frame), r, 2);
        grid->addWidget(right[r].second, r, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("注:工种负责人等同承包商或分包商"), frame), 4, 0, 1, 4);

    const char* captions[9] = {"<<", "<", ">", ">>", "添加", "修改", "保存", "取消", "退出"};
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        b->setAutoDefault(false);
        (i < 4 ? row1 : row2)->addWidget(b);
        m_cmd << b;
    }
    connect(m_cmd[First], &QPushButton::clicked, this, [this] { move(0); });
    connect(m_cmd[Previous], &QPushButton::clicked, this, [this] { move(std::max(0, m_current - 1)); });
    connect(m_cmd[Next], &QPushButton::clicked, this, [this] { move(m_current + 1); });
    connect(m_cmd[Last], &QPushButton::clicked, this, [this] { move(int(m_rows.size()) - 1); });
    connect(m_cmd[Add], &QPushButton::clicked, this, &HeadCountForm::startAdd);
    connect(m_cmd[Modify], &QPushButton::clicked, this, &HeadCountForm::startEdit);
    connect(m_cmd[Save], &QPushButton::clicked, this, &HeadCountForm::save);
    connect(m_cmd[Cancel], &QPushButton::clicked, this, &HeadCountForm::cancel);
    connect(m_cmd[Exit], &QPushButton::clicked, this, &QDialog::reject);

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(row1);
    main->addLayout(row2);
    QWidget* order[] = {m_text[1], m_text[3], m_trade, m_text[4], m_text[2], m_site, m_contractor};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    // A count added or corrected and not saved; the close box still works while 退出 is greyed.
    m_work = new UnsavedWork(this);
    m_work->watch(frame);
    m_work->canSave = [this] { return m_mode != Browsing; };
    m_work->save = [this] { return save(); };
    reload();
    move(0);
    setMode(Browsing);
    FormSize::fitOnScreen(this, QSize(520, 260));
}

void HeadCountForm::reload() {
    QString err;
    const auto rows = HeadCountStore::rows(&err);
    if (!rows) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
    m_rows = rows.value_or(QList<HeadCountStore::Row>());
}

void HeadCountForm::display() {
    for (QLineEdit* t : {m_text[1], m_text[3]})
        t->clear();
    if (m_current < 0 || m_current >= m_rows.size()) return;
    const HeadCountStore::Row& r = m_rows[m_current];
    m_text[1]->setText(QString::number(r.no));
    m_contractor->setEditText(r.contractor);
    m_text[3]->setText(r.date);
    m_text[4]->setText(r.skilled);
    m_text[2]->setText(r.unskilled);
    m_trade->setEditText(r.trade);
    m_site->setEditText(r.site);
}

void HeadCountForm::move(int to) {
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
    m_cmd[Add]->setEnabled(m != Editing);
    m_cmd[Save]->setEnabled(!browsing);
    m_cmd[Cancel]->setEnabled(true);
    m_text[1]->setReadOnly(m != Adding);
    for (QLineEdit* t : {m_text[2], m_text[3], m_text[4]})
        t->setReadOnly(browsing);
    for (QComboBox* c : {m_trade, m_contractor})
        c->lineEdit()->setReadOnly(browsing);
}

void HeadCountForm::startAdd() {
    QString err;
    const auto no = HeadCountStore::nextNo(&err);
    if (!no) {
        Prompt::failure(QStringLiteral("无法生成新的编号！"), err);
        return;
    }
    setMode(Adding);
    m_text[1]->setText(QString::number(*no));
    for (QLineEdit* t : {m_text[2], m_text[4]})
        t->clear();
    m_contractor->setEditText(QString());
    m_trade->setEditText(QString());
    m_text[3]->setText(DateUtil::shortDate(Clock::today()));
    m_trade->setFocus();
}

void HeadCountForm::startEdit() {
    if (m_current < 0) return;
    setMode(Editing);
}

bool HeadCountForm::save() {
    for (QLineEdit* t : {m_text[2], m_text[4]})
        if (t->text().isEmpty()) t->setText(QStringLiteral("0"));
    const HeadCountStore::Row r{qint64(m_text[1]->text().trimmed().toLongLong()),
                                m_contractor->currentText(),
                                m_trade->currentText(),
                                m_text[3]->text().trimmed(),
                                m_site->currentText(),
                                m_text[4]->text(),
                                m_text[2]->text()};
    const StoreOutcome out = m_mode == Adding ? HeadCountStore::add(r) : HeadCountStore::update(r);
    if (!FormParts::showOutcome(out, MasterDataUi::kSaveFailed)) return false;
    reload();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].no == r.no) m_current = i;
    setMode(Browsing);
    display();
    Prompt::information(QStringLiteral("您已成功保存了刚才的操作"));
    return true;
}

void HeadCountForm::cancel() {
    display();
    setMode(Browsing);
}

bool HeadCountForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_contractor && InputFilters::enteredByUser(e)) {
        if (m_site->currentText().trimmed().isEmpty()) {
            Prompt::message(QStringLiteral("工地名称不能为空，请选择工地名称！"));
            m_site->setFocus();
        } else {
            const QString typed = m_contractor->currentText();
            m_contractor->clear();
            m_contractor->addItems(HeadCountStore::contractorsOf(m_site->currentText()));
            m_contractor->setEditText(typed);
        }
    }
    return QDialog::eventFilter(watched, e);
}
