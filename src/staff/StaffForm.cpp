#include "staff/StaffForm.h"

#include "app/AppContext.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/DialogRunner.h"
#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/ImportProgressDialog.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "dialogs/DialogWidgets.h"
#include "documents/FormParts.h"
#include "documents/UnsavedWork.h"
#include "masterdata/MasterDataUi.h"
#include "staff/StaffParts.h"
#include "staff/StaffReportForm.h"
#include "staff/StaffStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kStaffFormat =
    QStringLiteral("^员工编号|^姓名|^身份证|^部门|^电话|^住址|^到岗日期|^工资类型|^基本工资|^欠款金额|^备注");
const std::vector<int> kStaffWidths = {1500, 1500, 2300, 1800, 1500, 1800, 1800, 1200, 1500, 1800, 2000};

} // namespace

StaffForm::StaffForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("员工登记"));
    setWindowTitle(QStringLiteral(" 员工登记"));

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("TobarYG"));
    const std::pair<const char*, void (StaffForm::*)()> steps[] = {{"添加", &StaffForm::startAdd},
                                                                   {"导入", &StaffForm::importSheet},
                                                                   {"删除", nullptr},
                                                                   {"保存", nullptr},
                                                                   {"查询", nullptr},
                                                                   {"刷新", &StaffForm::refresh},
                                                                   {"打印", &StaffForm::print},
                                                                   {"退出", nullptr}};
    for (const auto& [caption, step] : steps) {
        QAction* a = m_bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(caption));
        if (step) connect(a, &QAction::triggered, this, step);
        m_buttons << a;
    }
    connect(m_buttons[2], &QAction::triggered, this, &StaffForm::remove);
    connect(m_buttons[3], &QAction::triggered, this, &StaffForm::save);
    connect(m_buttons[7], &QAction::triggered, this, &QDialog::reject);
    FormParts::raiseButtons(m_bar);

    for (int i = 0; i < 9; ++i) {
        m_txt[i] = new QLineEdit(this);
        m_txt[i]->setObjectName(QStringLiteral("TxtYG(%1)").arg(i));
    }
    m_cmb[0] = StaffParts::comboBox(QStringLiteral("Cmb(0)"), this);
    m_cmb[1] =
        StaffParts::comboBox(QStringLiteral("Cmb(1)"), this,
                             {QStringLiteral("月工资"), QStringLiteral("年工资"), QStringLiteral("日工资")});
    StaffParts::fillOnFocus(m_cmb[0], QStringLiteral("SELECT DISTINCT 名称 FROM 工种 ORDER BY 编号"));
    m_txt[0]->setAlignment(Qt::AlignCenter);
    for (int i : {6, 7}) {
        m_txt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        InputFilters::NumKeyOnly(m_txt[i], InputFilters::Sign::Refused, InputFilters::Message::Plain);
    }
    const QStringList fitted = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("身份证"),
                                QStringLiteral("电话"), QStringLiteral("住址")};
    for (int i = 0; i < fitted.size(); ++i)
        FormParts::fitColumn(m_txt[i], QStringLiteral("员工表"), fitted[i]);
    FormParts::fitColumn(m_txt[8], QStringLiteral("员工表"), QStringLiteral("备注"));
    FormParts::fitColumn(m_cmb[0], QStringLiteral("员工表"), QStringLiteral("工种"));
    FormParts::fitColumn(m_cmb[1], QStringLiteral("员工表"), QStringLiteral("工资类型"));

    auto* fields = new QGridLayout;
    const auto put = [&](const char* label, QWidget* w, int row, int col, int span = 1) {
        fields->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
        fields->addWidget(w, row, col + 1, 1, span);
    };
    put("员工编号", m_txt[0], 0, 0);
    put("姓名", m_txt[1], 0, 2);
    put("身份证号码", m_txt[2], 0, 4);
    put("部门：", m_cmb[0], 1, 0);
    put("电话", m_txt[3], 1, 2);
    put("住址", m_txt[4], 1, 4);
    put("到岗日期",
        FormParts::withButton(m_txt[5], DialogWidgets::datePickButton(QStringLiteral("DTP"), m_txt[5], this),
                              this),
        2, 0);
    put("工资类型", m_cmb[1], 2, 2);
    put("基本工资", m_txt[6], 2, 4);
    put("欠款金额", m_txt[7], 3, 0);
    put("备注：", m_txt[8], 3, 2, 3);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setSortOnHeaderClick(true);
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) { loadRow(r); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_bar);
    main->addWidget(FormParts::title(QStringLiteral("员工信息登记"), this));
    main->addLayout(fields);
    main->addWidget(new QLabel(QStringLiteral("员工列表："), this));
    main->addWidget(m_grid, 1);

    QWidget* order[] = {m_txt[1], m_txt[2], m_cmb[0], m_txt[3], m_txt[4], m_txt[5],
                        m_cmb[1], m_txt[6], m_txt[7], m_txt[8], m_txt[0]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    m_work = new UnsavedWork(this);
    m_work->watch(this);
    m_work->canSave = [this] { return m_mode != Idle && m_buttons[3]->isEnabled(); };
    m_work->save = [this] { return save(); };
    reset();
    FormSize::fitOnScreen(this, QSize(900, 600));
}

void StaffForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}

void StaffForm::setButtons(std::initializer_list<int> states) {
    FormParts::setStates(m_buttons, states);
}

void StaffForm::loadGrid() {
    bool ok = false;
    QString err;
    const QList<QStringList> rows = StaffStore::rows(&ok, &err);
    m_grid->blockSignals(true);
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->setFormatString(kStaffFormat);
    m_grid->setColWidthsForFont(kStaffWidths);
    for (const QStringList& r : rows)
        m_grid->addRow(r);
    m_grid->blockSignals(false);
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
}

void StaffForm::reset() {
    for (QLineEdit* t : m_txt)
        t->clear();
    for (QComboBox* c : m_cmb)
        c->setEditText(QString());
    m_txt[0]->setEnabled(false);
    setButtons({1, 1, 0, 0, 1, 1});
    loadGrid();
    m_mode = Idle;
    m_work->markClean();
}

void StaffForm::startAdd() {
    reset();
    m_mode = Adding;
    m_txt[5]->setText(DateUtil::shortDate(Clock::today()));
    QString why;
    m_txt[0]->setText(StaffStore::nextNo(&why).value_or(QString()));
    if (!why.isEmpty()) Prompt::warning(why);
    setButtons({0, 0, 0, 1, 1, 1});
    m_txt[0]->setEnabled(true);
    m_txt[1]->setFocus();
}

void StaffForm::loadRow(int row) {
    if (row < 1 || row >= m_grid->rows()) return;
    for (int c = 0; c < 11; ++c) {
        const QString t = m_grid->textMatrix(row, c).trimmed();
        if (c == 3 || c == 7)
            m_cmb[c == 3 ? 0 : 1]->setEditText(t);
        else
            m_txt[c < 3 ? c : c < 7 ? c - 1 : c - 2]->setText(t);
    }
    m_txt[0]->setEnabled(false);
    setButtons({1, 1, 1, 1, 1, 1});
    m_mode = Editing;
    m_work->markClean();
}

bool StaffForm::checkInput() {
    const auto refuse = [](const QString& m, QWidget* focus) {
        focus->setFocus();
        Prompt::message(m);
        return false;
    };
    if (m_txt[0]->text().isEmpty()) return refuse(QStringLiteral("员工编号不能为空！"), m_txt[0]);
    if (m_txt[1]->text().trimmed().isEmpty()) return refuse(QStringLiteral("员工姓名不能为空！"), m_txt[1]);
    if (m_cmb[0]->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("职务不能为空！"), m_cmb[0]);
    if (!m_txt[5]->text().trimmed().isEmpty() && !DateUtil::isDate(m_txt[5]->text()))
        return refuse(QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD"),
                      m_txt[5]);
    return true;
}

bool StaffForm::save() {
    if (!checkInput()) return false;
    if (m_mode == Idle) return false;
    const StaffStore::Staff s{m_txt[0]->text(),
                              m_txt[1]->text(),
                              m_txt[2]->text(),
                              m_cmb[0]->currentText(),
                              m_txt[3]->text(),
                              m_txt[4]->text(),
                              StaffParts::dbDate(m_txt[5]),
                              m_cmb[1]->currentText(),
                              Num::val(m_txt[6]->text()),
                              Num::val(m_txt[7]->text()),
                              m_txt[8]->text()};
    const StoreOutcome r = m_mode == Adding ? StaffStore::add(s) : StaffStore::update(s);
    if (!FormParts::showOutcome(r, QStringLiteral("保存信息出现错误！"))) return false;
    reset();
    if (Prompt::question(QStringLiteral("保存成功，是否继续添加下一条记录?"))) startAdd();
    return true;
}

bool StaffForm::remove() {
    if (!Prompt::question(QStringLiteral("您确认要删除该员工信息吗！"))) return false;
    if (!FormParts::showOutcome(StaffStore::remove(m_txt[0]->text()), QStringLiteral("删除信息出现错误！")))
        return false;
    reset();
    return true;
}

void StaffForm::importSheet() {
    const QString path = FileFinderDialog::choose(this, FileFinderDialog::excelImportSetup());
    if (!path.isEmpty()) {
        StoreOutcome r = StoreOutcome::success();
        {
            ImportProgressDialog progress(this);
            r = StaffStore::importWorkbook(path, nullptr, progress.step());
        }
        if (r.ok)
            Prompt::information(QStringLiteral("数据导入成功！"), MasterDataUi::kAppTitle);
        else
            Prompt::failure(StaffStore::kImportFailed, r.message);
    }
    refresh();
    reset();
}

void StaffForm::refresh() {
    reset();
    setButtons({1, 0, 0, 1, 1, 1});
}

void StaffForm::print() {
    StaffReportForm report(this);
    DialogRunner::exec(&report);
}
