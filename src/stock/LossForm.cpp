#include "stock/LossForm.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "db/Numbering.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/MaterialPicker.h"
#include "documents/ListStore.h"
#include "documents/MasterRegister.h"
#include "documents/MaterialLookupStore.h"
#include "documents/MaterialTargets.h"
#include "stock/LossStore.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace MasterRegister;

namespace {

const QString kFormat = QStringLiteral(
    "^报损编号|^报损日期|^工地名称|^材料类别|^品名|^规格|^单位|^报损数量|^报损单价|^报损金额|^报损人|^备注");
const std::vector<int> kWidths = {1500, 1500, 1600, 1500, 1500, 2000, 2000, 800, 2000, 1000, 2000, 1000};
const QStringList kCategories = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                 QStringLiteral("租赁材料")};
const QString kNeedCategory = QStringLiteral("请选择材料类别！");
const QString kNeedName = QStringLiteral("请选择材料名称！");
enum Bar { AddBtn, ModifyBtn, DeleteBtn, SaveBtn, QueryBtn, RefreshBtn };

QComboBox* comboBox(const QString& name, QWidget* parent, const QStringList& items = {}) {
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->addItems(items);
    b->setCurrentIndex(-1);
    return b;
}

QLineEdit* textBox(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QDateEdit* datePicker(const QString& name, QWidget* parent) {
    auto* d = new QDateEdit(Clock::today(), parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// Label / field pairs into a grid row after row, `perRow` pairs a row.
void layPairs(QGridLayout* grid, const QList<std::pair<QString, QWidget*>>& pairs, int perRow) {
    for (int i = 0; i < pairs.size(); ++i) {
        grid->addWidget(new QLabel(pairs.at(i).first, grid->parentWidget()), i / perRow, 2 * (i % perRow));
        grid->addWidget(pairs.at(i).second, i / perRow, 2 * (i % perRow) + 1);
    }
}

// The rows' colours; the repaint moving the current cell chooses no row.
void paint(MasterRegisterList* list) {
    {
        const QSignalBlocker quiet(list->grid());
        SetGridColor(list->grid());
    }
    list->takeCurrentRow();
}

QList<QStringList> listOf(const std::vector<QStringList>& rows) {
    return QList<QStringList>(rows.begin(), rows.end());
}

} // namespace

LossForm::LossForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("材料报损管理"));
    setWindowTitle(QStringLiteral("材料报损管理"));

    QToolBar* top = FormParts::toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("退出")}, nullptr,
                                       {[this] { reject(); }});

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderLabel(QStringLiteral("功能选择区"));
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("材料报损管理")});
    root->setData(0, Qt::UserRole, QStringLiteral("bh"));
    for (const auto& [key, text] : {std::pair{"bh01", "材料报损登记"}, std::pair{"bh02", "材料报损查询"}}) {
        auto* node = new QTreeWidgetItem(root, {QString::fromUtf8(text)});
        node->setData(0, Qt::UserRole, QString::fromUtf8(key));
    }
    m_tree->expandAll();
    m_tree->setMaximumWidth(180);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString key = item->data(0, Qt::UserRole).toString();
        if (key != QStringLiteral("bh")) selectTab(key.mid(2).toInt() - 1);
    });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(buildEntryTab(), QStringLiteral("材料报损登记"));
    m_tabs->addTab(buildQueryTab(), QStringLiteral("材料报损查询"));

    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addWidget(m_tabs, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addLayout(body, 1);
    FormSize::fitOnScreen(this, QSize(1100, 700));
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);

    wireEntryList();
    resetEntry();
    m_found->reset();
}

QWidget* LossForm::buildEntryTab() {
    auto* page = new QWidget(this);
    const QList<std::function<void()>> steps = {[this] { addLoss(); },    [] {},
                                                [this] { deleteLoss(); }, [this] { saveLoss(); },
                                                [this] { selectTab(1); }, [this] { refresh(); }};
    const QStringList captions = {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                                  QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新")};
    QToolBar* bar = FormParts::toolbar(page, QStringLiteral("TobarBS"), captions, &m_bar, steps);
    m_bar.at(ModifyBtn)->setVisible(false); // a loss is changed by picking it in the list

    for (int i = 0; i < 6; ++i)
        m_txt[i] = textBox(QStringLiteral("TxtBs(%1)").arg(i), page);
    for (int i = 0; i < 5; ++i)
        m_cmb[i] = comboBox(QStringLiteral("CmbBS(%1)").arg(i), page, i == 1 ? kCategories : QStringList());
    for (int i : {0, 2, 3, 4})
        m_cmb[i]->installEventFilter(this);
    m_date = datePicker(QStringLiteral("DTPBS"), page);
    FormParts::readOnlyBox(m_txt[0]);
    m_txt[0]->setEnabled(false);
    FormParts::readOnlyBox(m_txt[4]); // 数量 × 单价, never typed
    for (int i : {2, 3})
        InputFilters::NumKeyOnly(m_txt[i], InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    const QStringList limits = {QStringLiteral("编号"), {}, QStringLiteral("单位"), {}, {},
                                QStringLiteral("备注")};
    for (int i = 0; i < 6; ++i)
        if (!limits.at(i).isEmpty()) FormParts::fitColumn(m_txt[i], LossStore::kTable, limits.at(i));
    const QStringList comboColumns = {QStringLiteral("工地名称"), QStringLiteral("类别"),
                                      QStringLiteral("品名"), QStringLiteral("规格"),
                                      QStringLiteral("报损人")};
    for (int i = 0; i < 5; ++i)
        FormParts::fitColumn(m_cmb[i], LossStore::kTable, comboColumns.at(i));
    connect(m_cmb[3], &QComboBox::activated, this, &LossForm::specChosen);
    for (int i : {2, 3})
        connect(m_txt[i], &QLineEdit::textChanged, this, &LossForm::recomputeAmount);

    auto* pick = FormParts::pickButton(QStringLiteral("CmdLoad(0)"), page);
    connect(pick, &QToolButton::clicked, this, [this] {
        using V = MaterialValue;
        MaterialPicker::pick(PickFor::LossEntry,
                             {.category = m_cmb[1]->currentText(), .categoryField = m_cmb[1]}, this,
                             MaterialTargets::intoFields({{m_cmb[2], V::Name},
                                                          {m_cmb[3], V::Grade},
                                                          {m_txt[1], V::Unit},
                                                          {m_txt[3], V::AvgPrice},
                                                          {m_txt[2], V::Stock}}));
    });

    auto* fields = new QWidget(page);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    layPairs(grid,
             {{QStringLiteral("工地名称"), m_cmb[0]},
              {QStringLiteral("材料类别："), m_cmb[1]},
              {QStringLiteral("品名："), FormParts::withButton(m_cmb[2], pick, fields)},
              {QStringLiteral("规格："), m_cmb[3]},
              {QStringLiteral("单位："), m_txt[1]},
              {QStringLiteral("数量："), m_txt[2]},
              {QStringLiteral("单价："), m_txt[3]},
              {QStringLiteral("报损金额："), m_txt[4]},
              {QStringLiteral("报损人："), m_cmb[4]},
              {QStringLiteral("报损日期："), m_date},
              {QStringLiteral("报损编号编号："), m_txt[0]},
              {QStringLiteral("备注："), m_txt[5]}},
             3);
    FormParts::shareFieldColumns(grid, 3);

    m_msfbs = new FlexGrid(page);
    m_msfbs->setObjectName(QStringLiteral("MSFBS"));
    m_msfbs->setSelection(FlexGrid::Selection::Row);
    m_msfbs->setSortOnHeaderClick(true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(FormParts::title(QStringLiteral("材料报损登记"), page));
    layout->addWidget(fields);
    layout->addWidget(
        new QLabel(QStringLiteral("说明:如果报损材料不分摊到工地,则工地名称可以不用填写."), page));
    layout->addWidget(new QLabel(QStringLiteral("材料报损列表:"), page));
    layout->addWidget(m_msfbs, 1);
    InputFilters::focusColourAll(page);
    return page;
}

QWidget* LossForm::buildQueryTab() {
    auto* page = new QWidget(this);
    auto* frame = new QGroupBox(QStringLiteral("查询条件"), page);
    frame->setObjectName(QStringLiteral("Frm"));
    for (int i = 0; i < 6; ++i) {
        m_tj[i] = comboBox(QStringLiteral("CmbTj(%1)").arg(i), frame, i == 2 ? kCategories : QStringList());
        if (i != 2) m_tj[i]->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        m_ksrq[i] = textBox(QStringLiteral("KSRQ(%1)").arg(i), frame);
        m_dtptj[i] = datePicker(QStringLiteral("DTPTJ(%1)").arg(i), frame);
        connect(m_dtptj[i], &QDateEdit::dateChanged, this,
                [this, i](const QDate& d) { m_ksrq[i]->setText(DateUtil::shortDate(d)); });
    }
    auto* pick = FormParts::pickButton(QStringLiteral("CmdLoad(1)"), frame);
    connect(pick, &QToolButton::clicked, this, &LossForm::pickForQuery);
    auto* grid = new QGridLayout;
    layPairs(grid,
             {{QStringLiteral("  工地名称 (或项目名称)："), m_tj[0]},
              {QStringLiteral("报损编号："), m_tj[1]},
              {QStringLiteral("材料大类："), m_tj[2]},
              {QStringLiteral("品名："), FormParts::withButton(m_tj[3], pick, frame)},
              {QStringLiteral("规格："), m_tj[4]},
              {QStringLiteral("报损人："), m_tj[5]},
              {QStringLiteral("开始日期："), FormParts::withButton(m_ksrq[0], m_dtptj[0], frame)},
              {QStringLiteral("结束日期："), FormParts::withButton(m_ksrq[1], m_dtptj[1], frame)}},
             3);
    auto* buttons = new QHBoxLayout;
    const QList<std::pair<const char*, const char*>> named = {
        {"CmdTj", "查询"}, {"CmdClear", "重置"}, {"CmdPrint", "打印"}};
    QList<QPushButton*> made;
    for (const auto& [name, text] : named) {
        auto* b = new QPushButton(QString::fromUtf8(text), frame);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        made << b;
    }
    connect(made[0], &QPushButton::clicked, this, &LossForm::search);
    connect(made[1], &QPushButton::clicked, this, &LossForm::clearCriteria);
    connect(made[2], &QPushButton::clicked, this, &LossForm::printFound);
    buttons->addWidget(new QLabel(QStringLiteral("注：任意选择条件或组合条件查询"), frame));
    buttons->addStretch(1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(grid);
    frameLayout->addLayout(buttons);

    m_msfmx = new FlexGrid(page);
    m_msfmx->setObjectName(QStringLiteral("MSFMX"));
    m_msfmx->setSelection(FlexGrid::Selection::Row);
    m_msfmx->setSortOnHeaderClick(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addWidget(FormParts::title(QStringLiteral("材料报损查询明细"), page));
    layout->addWidget(new QLabel(QStringLiteral("注：鼠标双击要操作的记录，则进入操作界面"), page));
    layout->addWidget(m_msfmx, 1);
    InputFilters::focusColourAll(page);
    return page;
}

void LossForm::wireEntryList() {
    MasterRegisterList::Setup s;
    s.format = kFormat;
    s.widths = kWidths;
    s.cells = {{0, m_txt[0]}, {2, m_cmb[0]}, {3, m_cmb[1]}, {4, m_cmb[2]},  {5, m_cmb[3]}, {6, m_txt[1]},
               {7, m_txt[2]}, {8, m_txt[3]}, {9, m_txt[4]}, {10, m_cmb[4]}, {11, m_txt[5]}};
    s.trimCells = true;
    s.clearOnAdd = {m_txt[0], m_txt[1], m_txt[2], m_txt[3], m_txt[4], m_txt[5],
                    m_cmb[0], m_cmb[1], m_cmb[2], m_cmb[3], m_cmb[4]};
    s.focusOnAdd = m_cmb[0];
    const QString fill = QStringLiteral("填写项目不能为空！");
    s.required = {{m_txt[0], QStringLiteral("报损编号不能为空！")},
                  {m_txt[1], fill},
                  {m_txt[2], fill},
                  {m_txt[3], fill},
                  {m_txt[4], fill}};
    // Whether the shown loss is stored decides between a new one and an edit, not the mode.
    s.saveWithoutMode = true;
    s.store = [this](MasterRegisterList::Mode) { return LossStore::save(shownLoss(), FormParts::ask); };
    s.remove = [this] { return LossStore::remove(m_txt[0]->text()); };
    s.refresh = [this] {
        if (Prompt::question(QStringLiteral("您已成功保存该数据！是否打印付款单")))
            OpenReport(QStringLiteral("BSD"), {}, ReportOptions().askPaper().parent(this));
        resetEntry();
    };
    s.removed = [this] { resetEntry(); };
    s.askContinue = false;
    s.chosen = [this](int row) {
        if (const auto d = DateUtil::parseDate(m_msfbs->textMatrix(row, 1))) m_date->setDate(*d);
    };
    s.buttons[AddRole] = m_bar.at(AddBtn);
    s.buttons[ModifyRole] = m_bar.at(ModifyBtn);
    s.buttons[DeleteRole] = m_bar.at(DeleteBtn);
    s.buttons[SaveRole] = m_bar.at(SaveBtn);
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
    s.afterSave = s.afterDelete = {{AddRole}, {ModifyRole, DeleteRole, SaveRole}};
    MasterRegisterList::Setup found = s;
    m_entry = new MasterRegisterList(m_msfbs, std::move(s), this);
    m_entry->chooseOnClick();
    m_entry->chooseOnMove();

    // A found loss is shown on the entry tab to be viewed or deleted; the mode stays.
    found.chooseChanges = false;
    found.onChoose = {{AddRole, ModifyRole, DeleteRole}, {SaveRole}};
    found.chosen = [this](int row) {
        if (const auto d = DateUtil::parseDate(m_msfmx->textMatrix(row, 1))) m_date->setDate(*d);
        if (m_tabs->isTabVisible(0)) m_tabs->setCurrentIndex(0);
    };
    m_found = new MasterRegisterList(m_msfmx, std::move(found), this);
    m_found->shareModeWith(m_entry);
    m_found->chooseOnMove();
    connect(m_msfmx, &FlexGrid::cellDoubleClicked, m_found, [this](int r, int) { m_found->choose(r); });
}

int LossForm::entryMode() const {
    return m_entry->mode();
}

QVariantMap LossForm::shownLoss() const {
    QVariantMap row;
    const QStringList cols = LossStore::columns();
    const QWidget* boxes[12] = {m_txt[0], nullptr,  m_cmb[0], m_cmb[1], m_cmb[2], m_cmb[3],
                                m_txt[1], m_txt[2], m_txt[3], m_txt[4], m_cmb[4], m_txt[5]};
    const QList<DocField>& fields = LossStore::docSpec().columns;
    for (int i = 0; i < 12; ++i) {
        const QString t =
            boxes[i] ? MasterRegister::text(boxes[i]).trimmed() : DateUtil::shortDate(m_date->date());
        row.insert(cols.at(i), fieldValue(fields.at(i).type, t));
    }
    return row;
}

void LossForm::reloadList() {
    QString err;
    const auto rows = LossStore::find({}, &err);
    if (!rows) {
        m_entry->reset();
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return;
    }
    m_entry->load(listOf(*rows));
    paint(m_entry);
}

void LossForm::resetEntry() {
    for (QLineEdit* t : m_txt)
        t->clear();
    for (QComboBox* c : m_cmb)
        MasterRegister::setText(c, QString());
    m_entry->setMode(MasterRegisterList::None);
    reloadList();
    m_entry->apply({{AddRole}, {ModifyRole, DeleteRole, SaveRole}});
}

void LossForm::refresh() {
    resetEntry();
    m_entry->apply({{SaveRole}, {}});
}

bool LossForm::addLoss() {
    QString why;
    const auto no = NewDocNo(DocKind::LossWriteOff, &why);
    if (!no) {
        Prompt::warning(why);
        return false;
    }
    m_entry->startAdd();
    m_txt[0]->setText(*no);
    m_date->setDate(Clock::today());
    return true;
}

bool LossForm::saveLoss() {
    return m_entry->save();
}

bool LossForm::deleteLoss() {
    if (!Prompt::question(QStringLiteral("您确认要删除该条记录吗！"))) return false;
    return m_entry->remove();
}

void LossForm::specChosen() {
    const auto row =
        MaterialLookup::stockRow(m_cmb[1]->currentText(), m_cmb[2]->currentText(), m_cmb[3]->currentText());
    const auto figure = [](const std::optional<Num::Decimal>& v) { return v ? v->text() : QString(); };
    m_txt[1]->setText(row ? row->unit : QString());
    m_txt[2]->setText(row ? figure(row->quantity) : QString());
    m_txt[3]->setText(row ? figure(row->price) : QString());
}

void LossForm::recomputeAmount() {
    const QString qty = m_txt[2]->text().trimmed(), price = m_txt[3]->text().trimmed();
    m_txt[4]->setText(qty.isEmpty() || price.isEmpty() ? QString()
                                                       : Num::productText(qty, price, Num::Decimal::kScale));
}

void LossForm::selectTab(int tab) {
    if (tab >= 0 && tab < m_tabs->count() && m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
}

void LossForm::pickForQuery() {
    using V = MaterialValue;
    MaterialPicker::pick(PickFor::LossQuery, {.category = m_tj[2]->currentText(), .categoryField = m_tj[2]},
                         this, MaterialTargets::intoFields({{m_tj[3], V::Name}, {m_tj[4], V::Grade}}));
}

bool LossForm::search() {
    // A date that is not one is told, not searched as "nothing found".
    for (QLineEdit* box : m_ksrq)
        if (!box->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(box)) return false;
    LossStore::Criteria c;
    c.site = m_tj[0]->currentText();
    c.no = m_tj[1]->currentText();
    c.category = m_tj[2]->currentText();
    c.name = m_tj[3]->currentText();
    c.grade = m_tj[4]->currentText();
    c.person = m_tj[5]->currentText();
    c.from = DateUtil::toDbDate(m_ksrq[0]->text().trimmed());
    c.to = DateUtil::toDbDate(m_ksrq[1]->text().trimmed());
    QString err;
    const auto rows = LossStore::find(c, &err);
    if (!rows) {
        m_found->reset();
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return false;
    }
    m_found->load(listOf(*rows));
    if (!rows->empty()) paint(m_found);
    return true;
}

void LossForm::clearCriteria() {
    for (QComboBox* c : m_tj)
        MasterRegister::setText(c, QString());
    for (QLineEdit* t : m_ksrq)
        t->clear();
    m_found->reset();
}

bool LossForm::printFound() {
    if (m_msfmx->rows() < 2) return false;
    std::vector<QStringList> rows;
    for (int r = 1; r < m_msfmx->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_msfmx->cols(); ++c)
            cells << m_msfmx->textMatrix(r, c);
        rows.push_back(cells);
    }
    QString err;
    if (!LossStore::writePrintCopy(rows, &err)) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    return OpenReport(QStringLiteral("BSMX"), {}, ReportOptions().parent(this));
}

bool LossForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::FocusIn) return EntryDialog::eventFilter(watched, e);
    // The focus coming back from a message box or a list is no entering of the box.
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return EntryDialog::eventFilter(watched, e);
    const auto products = [](QComboBox* box, QComboBox* category) {
        if (category->currentText().trimmed().isEmpty()) {
            Prompt::message(kNeedCategory);
            category->setFocus();
            return;
        }
        FillCombo(box, ListStore::productNamesByName(category->currentText().trimmed()));
    };
    const auto grades = [](QComboBox* box, QComboBox* category, QComboBox* name) {
        if (name->currentText().trimmed().isEmpty()) {
            Prompt::message(kNeedName);
            name->setFocus();
            return;
        }
        FillCombo(box, ListStore::grades(category->currentText().trimmed(), name->currentText().trimmed()));
    };
    if (watched == m_cmb[0] || watched == m_tj[0])
        FillCombo(static_cast<QComboBox*>(watched), ListStore::sitesByNumber());
    else if (watched == m_cmb[4] || watched == m_tj[5])
        FillCombo(static_cast<QComboBox*>(watched), ListStore::staff());
    else if (watched == m_cmb[2])
        products(m_cmb[2], m_cmb[1]);
    else if (watched == m_tj[3])
        products(m_tj[3], m_tj[2]);
    else if (watched == m_cmb[3])
        grades(m_cmb[3], m_cmb[1], m_cmb[2]);
    else if (watched == m_tj[4])
        grades(m_tj[4], m_tj[2], m_tj[3]);
    else if (watched == m_tj[1])
        FillCombo(m_tj[1], LossStore::numbers(m_tj[0]->currentText()));
    return EntryDialog::eventFilter(watched, e);
}
