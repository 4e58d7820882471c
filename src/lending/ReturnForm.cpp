#include "lending/ReturnForm.h"

#include "common/Calculator.h"
#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/RentalSearch.h"
#include "dialogs/SearchStore.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kReturnFormat =
    QStringLiteral("^序号|^编号|^日期|^品名|^规格|>数量|^借用人|^制单人|^归还标志|^备注|^工地名称|"
                   "^借(领)用部门|^归还人|^归还日期|^单位");
const QList<int> kReturnWidths{1000, 1300, 1400, 1000, 1000, 1400, 1400, 1300,
                               1300, 1300, 1500, 2000, 1500, 2000, 1500};
const QString kFilled = QStringLiteral("填写项目不能为空！");

// The fields in the order 归还 checks them, where they stand, and the list column each takes
// from a picked line (1 编号 … 14 单位).
QList<HeaderField> returnFields() {
    using K = HeaderField::Kind;
    const auto text = [](int i, const char* label, int row, int col) {
        return HeaderField{.name = QStringLiteral("Txt(%1)").arg(i),
                           .label = QString::fromUtf8(label),
                           .row = row,
                           .col = col,
                           .required = kFilled};
    };
    const auto combo = [](int i, const char* label, int row, int col) {
        return HeaderField{.name = QStringLiteral("Cmb(%1)").arg(i),
                           .kind = K::Combo,
                           .label = QString::fromUtf8(label),
                           .row = row,
                           .col = col,
                           .required = kFilled};
    };
    HeaderField lent = text(1, "借用日期：", 0, 2);
    lent.kind = K::Date;
    lent.button = QStringLiteral("Command1(0)");
    HeaderField flag = combo(2, "归还标志", 3, 0);
    flag.items = {QStringLiteral("未还"), QStringLiteral("已还")};
    HeaderField back = text(3, "归还日期", 3, 4);
    back.kind = K::Date;
    back.button = QStringLiteral("Command1(1)");
    back.required = QStringLiteral("归还日期不能为空！");
    return {
        text(0, "机器编号：", 0, 0),
        lent,
        text(2, "数量", 1, 6),
        text(4, "制单人", 2, 6),
        combo(0, "品名", 1, 0),
        combo(1, "规格", 1, 2),
        flag,
        combo(3, "工地名称", 2, 0),
        combo(4, "归还部门", 2, 2),
        combo(5, "借用人", 2, 4),
        combo(6, "归还人", 3, 2),
        combo(7, "单位", 1, 4),
        back,
        {.name = QStringLiteral("Txt(5)"), .label = QStringLiteral("备注："), .row = 4, .col = 0, .span = 7}};
}

// The field each list column 1 … 14 fills.
const QStringList kPicked{"Txt(0)", "Txt(1)", "Cmb(0)", "Cmb(1)", "Txt(2)", "Cmb(5)", "Txt(4)",
                          "Cmb(2)", "Txt(5)", "Cmb(3)", "Cmb(4)", "Cmb(6)", "Txt(3)", "Cmb(7)"};

} // namespace

ReturnForm::ReturnForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("归还登记"));
    setWindowTitle(QStringLiteral("归还登记"));
    QToolBar* bar = FormParts::toolbar(
        this, QStringLiteral("Toolbar1"),
        {QStringLiteral("查找"), QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("归还"),
         QStringLiteral("打印"), QStringLiteral("重置"), QStringLiteral("计算器"), QStringLiteral("退出")},
        &m_buttons,
        {[this] { findLoans(); },
         {},
         {},
         [this] { returnLoan(); },
         [this] { printSlip(); },
         [this] { setUp(); },
         [] { Calculator::run(); },
         [this] { reject(); }});

    m_panel = new QWidget(this);
    auto* grid = new QGridLayout(m_panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_fields.build(m_panel, grid, returnFields());
    // The loan's own: shown, never typed.
    for (QWidget* w :
         {static_cast<QWidget*>(txt(0)), static_cast<QWidget*>(cmb(0)), static_cast<QWidget*>(cmb(1)),
          static_cast<QWidget*>(cmb(7)), static_cast<QWidget*>(cmb(3)), static_cast<QWidget*>(cmb(4)),
          static_cast<QWidget*>(cmb(5))})
        w->setEnabled(false);
    FormParts::fitColumn(txt(4), QStringLiteral("借用表"), QStringLiteral("制单人"));
    FormParts::fitColumn(txt(5), QStringLiteral("借用表"), QStringLiteral("备注"));
    FormParts::fitColumn(cmb(2), QStringLiteral("借用表"), QStringLiteral("归还标志"));
    FormParts::fitColumn(cmb(6), QStringLiteral("借用表"), QStringLiteral("归还人"));
    InputFilters::NumKeyOnly(txt(2), InputFilters::Sign::Refused, InputFilters::Message::Plain);
    txt(2)->installEventFilter(this);
    cmb(6)->installEventFilter(this);

    auto* exportRow = new QHBoxLayout;
    exportRow->addStretch(1);
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("Cmd(5)"));
    exportButton->setAutoDefault(false);
    exportRow->addWidget(exportButton);

    m_list = new FlexGrid(this);
    m_list->setObjectName(QStringLiteral("MSH"));
    m_list->setSelection(FlexGrid::Selection::Row);
    m_list->setSortOnHeaderClick(true);
    m_status = Excel::statusButton(m_list);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { Excel::exportWithStatus(Excel::gridTexts(*m_list), m_status, this); });
    connect(m_list, &FlexGrid::cellClicked, this, [this](int row, int) { pickLine(row); });
    connect(m_list, &FlexGrid::currentCellChanged, this, [this](int row, int) { pickLine(row); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addWidget(FormParts::title(QStringLiteral("归还登记"), this));
    main->addWidget(m_panel);
    main->addLayout(exportRow);
    main->addWidget(new QLabel(QStringLiteral("未还列表(归还时在此列表中选择要归还的物品)"), this));
    main->addWidget(m_list, 1);
    main->addWidget(new QLabel(
        QStringLiteral("注：如果一次没有还清，则‘归还标志’仍然选择为‘未还’;借用管理只限于零星材料"), this));
    FormSize::fitOnScreen(this, QSize(1000, 640));
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    m_work = new UnsavedWork(this);
    m_work->watch(m_panel);
    m_work->canSave = [this] { return button(Return)->isEnabled(); };
    m_work->save = [this] { return returnLoan(); };
    setUp();
}

QLineEdit* ReturnForm::txt(int i) const {
    return m_fields.line(QStringLiteral("Txt(%1)").arg(i));
}

QComboBox* ReturnForm::cmb(int i) const {
    return m_fields.combo(QStringLiteral("Cmb(%1)").arg(i));
}

void ReturnForm::arrangeTabOrder() {
    InputFilters::tabInReadingOrder(m_panel->layout(), {m_list});
}

void ReturnForm::resetList() {
    FormParts::resetList(m_list, kReturnFormat, kReturnWidths, QStringLiteral("借用表"),
                         QStringLiteral("编号"), 1);
}

void ReturnForm::setUp() {
    for (const HeaderField& f : m_fields.fields())
        if (f.name != QStringLiteral("Cmb(6)")) FieldAccess::setText(m_fields.widgetOf(f), QString());
    FormParts::setStates(m_buttons, {1, 1, 0, 0, 0});
    m_slipSaved = false;
    loadOpenLoans();
    m_work->markClean();
}

void ReturnForm::loadOpenLoans() {
    std::vector<QStringList> rows;
    QString why;
    if (!LendingStore::openLoans(&rows, &why))
        Prompt::failure(QStringLiteral("显示明细表出错，请稍后在试！"), why);
    fill(rows);
}

// A list filled is shown, not picked from.
void ReturnForm::fill(const std::vector<QStringList>& rows) {
    m_filling = true;
    resetList();
    FieldAccess::fillGrid(m_list, rows, true);
    if (!rows.empty()) SetGridColor(m_list);
    m_filling = false;
}

void ReturnForm::pickLine(int row) {
    if (m_filling || row < 1 || row >= m_list->rows()) return;
    for (int c = 1; c <= kPicked.size(); ++c)
        FieldAccess::setText(m_fields.widget(kPicked.at(c - 1)), m_list->textMatrix(row, c));
    FormParts::setStates(m_buttons, {-1, -1, -1, 1, 1});
    m_work->markClean();
}

void ReturnForm::findLoans() {
    FormParts::setStates(m_buttons, {-1, 0, 1, 1, 1});
    RentalSearch::search(RentalSearchKind::ToolReturn, this,
                         [this](const RentalSearchResult& r) { fill(r.rows); });
}

LendingStore::Return ReturnForm::entry() const {
    return {txt(0)->text(),        txt(1)->text(), txt(2)->text(),        txt(4)->text(),
            cmb(2)->currentText(), txt(5)->text(), cmb(6)->currentText(), txt(3)->text()};
}

void ReturnForm::removeLine(const QString& no) {
    for (int r = m_list->rows() - 1; r >= 1; --r)
        if (m_list->textMatrix(r, 1).trimmed() == no.trimmed()) {
            if (m_list->rows() == 2)
                m_list->setRows(1);
            else
                m_list->removeItem(r);
        }
}

bool ReturnForm::returnLoan() {
    if (!m_fields.checkRequired()) return false;
    const LendingStore::Return r = entry();
    if (!FormParts::showOutcome(LendingStore::saveReturn(r), QStringLiteral("保存信息出现错误！")))
        return false;
    m_slipSaved = true;
    if (Prompt::question(QStringLiteral("是否打归还单"))) printSlip();
    removeLine(r.no);
    FormParts::setStates(m_buttons, {1, 1, 0, 0, 1});
    for (const HeaderField& f : m_fields.fields())
        if (f.name != QStringLiteral("Cmb(7)")) FieldAccess::setText(m_fields.widgetOf(f), QString());
    m_work->markClean();
    return true;
}

bool ReturnForm::printSlip() {
    // The slip is the return the fields show, or else the one this form saved last.
    if (!txt(0)->text().trimmed().isEmpty()) {
        QString why;
        if (!LendingStore::writeReturnSlip(entry(), &why)) {
            Prompt::failure(QStringLiteral("打印数据出错！"), why);
            return false;
        }
    } else if (!m_slipSaved) {
        Prompt::message(QStringLiteral("没有查询的数据系统无法打印！"));
        return false;
    }
    ReportOptions options;
    options.parent(this);
    options.askPaper();
    return OpenReport(QStringLiteral("gh"), {}, options);
}

bool ReturnForm::eventFilter(QObject* watched, QEvent* e) {
    if (!InputFilters::enteredByUser(e)) return EntryDialog::eventFilter(watched, e);
    if (watched == txt(2) && (cmb(0)->currentText().isEmpty() || cmb(1)->currentText().isEmpty())) {
        Prompt::message(QStringLiteral("出库物资的品名和规格不能为空！"));
    } else if (watched == cmb(6)) {
        if (cmb(3)->currentText().isEmpty() || cmb(4)->currentText().isEmpty())
            Prompt::message(QStringLiteral("请选择工地名称和归还部门"));
        else
            FieldAccess::refill(cmb(6), SearchStore::pickupPersonsAndStaff(cmb(3)->currentText().trimmed(),
                                                                           cmb(4)->currentText().trimmed()));
    }
    return EntryDialog::eventFilter(watched, e);
}
