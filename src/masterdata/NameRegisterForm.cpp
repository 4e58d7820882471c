#include "masterdata/NameRegisterForm.h"

#include "app/AppContext.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "masterdata/MasterData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace MasterData;

namespace {

QString incomeOrExpense() {
    return app().itemKind.trimmed();
}

} // namespace

NameRegisterForm::NameRegisterForm(const Setup& s, QWidget* parent) : QDialog(parent), m_setup(s) {
    setObjectName(s.objectName);
    setWindowTitle(s.caption);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setSortOnHeaderClick(true);
    connect(m_grid, &FlexGrid::cellClicked, this, [this](int r, int) { chooseRow(r); });
    connect(m_grid, &FlexGrid::cellDoubleClicked, this, [this](int r, int) { chooseRow(r); });
    // Moving to another row chooses it; the grid taking the focus on its current row does not.
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) {
        if (r != m_currentRow) chooseRow(r);
    });

    for (int i = 0; i < 2; ++i) {
        m_txt[i] = new QLineEdit(this);
        m_txt[i]->setObjectName(QStringLiteral("Txt(%1)").arg(i));
    }
    m_txt[0]->setEnabled(false);
    limitTo(m_txt[1], s.list.table, QStringLiteral("名称"));
    InputFilters::focusColour(m_txt[1]);

    auto* numberLabel = new QLabel(QStringLiteral("编号"), this);
    auto* nameLabel = new QLabel(s.nameHeader, this);
    nameLabel->setObjectName(QStringLiteral("Lab"));
    numberLabel->setVisible(s.showNumber);
    m_txt[0]->setVisible(s.showNumber);

    const char* captions[6] = {"添加", "删除", "修改", "保存", "退出", "取消"};
    for (int i = 0; i < 6; ++i) {
        m_cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        m_cmd[i]->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        m_cmd[i]->setAutoDefault(false);
    }
    connect(m_cmd[0], &QPushButton::clicked, this, &NameRegisterForm::add);
    connect(m_cmd[1], &QPushButton::clicked, this, &NameRegisterForm::remove);
    connect(m_cmd[2], &QPushButton::clicked, this, &NameRegisterForm::modify);
    connect(m_cmd[3], &QPushButton::clicked, this, &NameRegisterForm::save);
    connect(m_cmd[4], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmd[5], &QPushButton::clicked, this, &NameRegisterForm::reload);

    auto* fields = new QGridLayout;
    fields->addWidget(numberLabel, 0, 0);
    fields->addWidget(m_txt[0], 0, 1);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(m_txt[1], 1, 1);
    auto* row1 = new QHBoxLayout;
    for (int i : {0, 2, 1})
        row1->addWidget(m_cmd[i]);
    auto* row2 = new QHBoxLayout;
    for (int i : {5, 3, 4})
        row2->addWidget(m_cmd[i]);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_grid, 1);
    main->addLayout(fields);
    main->addLayout(row1);
    main->addLayout(row2);

    // Tab runs through the buttons as they stand, row by row.
    QWidget* order[] = {m_grid, m_txt[1], m_cmd[0], m_cmd[2], m_cmd[1], m_cmd[5], m_cmd[3], m_cmd[4]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    reload();
    FormSize::fitOnScreen(this, QSize(420, 460));
}

void NameRegisterForm::reload() {
    m_mode = ModeNone;
    m_grid->clear();
    m_grid->setRows(1);
    m_grid->setFormatString(QStringLiteral("^编号|%1%2")
                                .arg(m_setup.leftAligned ? QLatin1Char('<') : QLatin1Char('^'))
                                .arg(m_setup.nameHeader));
    m_grid->setColWidthsForFont({800, m_setup.nameWidth});
    bool ok = false;
    QString err;
    const QList<QStringList> rows = NameListStore::rows(m_setup.list, &ok, &err);
    const QSignalBlocker quiet(m_grid);
    for (const QStringList& r : rows)
        m_grid->addRow(r);
    if (m_grid->rows() > 1) m_grid->setCurrentCell(1, 0);
    m_currentRow = m_grid->row();
    for (int i : {0, 1, 2, 3})
        m_cmd[i]->setEnabled(true);
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
}

void NameRegisterForm::chooseRow(int row) {
    m_currentRow = row;
    if (row < 1 || row >= m_grid->rows()) return;
    m_txt[0]->setText(m_grid->textMatrix(row, 0).trimmed());
    m_txt[1]->setText(m_grid->textMatrix(row, 1).trimmed());
}

void NameRegisterForm::add() {
    m_txt[0]->setText(QString::number(NameListStore::nextNo(m_setup.list)));
    m_txt[1]->clear();
    m_txt[1]->setFocus();
    m_mode = ModeAdd;
    m_cmd[1]->setEnabled(false);
    m_cmd[2]->setEnabled(false);
}

void NameRegisterForm::modify() {
    m_txt[1]->setFocus();
    m_cmd[0]->setEnabled(false);
    m_cmd[1]->setEnabled(false);
    m_mode = ModeModify;
}

void NameRegisterForm::remove() {
    if (m_txt[0]->text().isEmpty()) {
        Prompt::information(QStringLiteral("您没有选择要删除的记录，不能删除！"));
        return;
    }
    if (tell(NameListStore::remove(m_setup.list, int(std::lround(Num::val(m_txt[0]->text())))),
             kDeleteFailed))
        reload();
}

void NameRegisterForm::save() {
    const int no = int(std::lround(Num::val(m_txt[0]->text())));
    const QString name = m_txt[1]->text();
    StoreOutcome r = StoreOutcome::success();
    if (m_mode == ModeAdd)
        r = NameListStore::add(m_setup.list, no, name, m_setup.nameHeader);
    else if (m_mode == ModeModify)
        r = NameListStore::rename(m_setup.list, no, name, m_setup.nameHeader);
    else if (NameListStore::hasName(m_setup.list, name))
        r = StoreOutcome::refuse(m_setup.list.duplicate);
    if (tell(r, kSaveFailed)) reload();
}

DepartmentForm::DepartmentForm(QWidget* parent)
    : NameRegisterForm({QStringLiteral("职务设置"), QStringLiteral("部门设置"), NameListStore::departments(),
                        QStringLiteral("部门"), 3000, false, true},
                       parent) {}

namespace {
bool income() {
    return incomeOrExpense() == QStringLiteral("入帐");
}
} // namespace

CategoryForm::CategoryForm(QWidget* parent)
    : NameRegisterForm({QStringLiteral("支出项目登记"),
                        income() ? QStringLiteral("收款类别登记") : QStringLiteral("其它支出科目登记"),
                        NameListStore::categories(incomeOrExpense()),
                        income() ? QStringLiteral("类别名称") : QStringLiteral("科目名称"), 2000, true,
                        false},
                       parent) {}
