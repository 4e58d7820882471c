/*
 * Maintains the staff register: a list of staff with entry fields above it, and actions to add,
 * save, delete, import and print. Most of the work is done by MasterRegisterList, which the
 * constructor configures with fields, columns and callbacks into StaffStore; the methods of the
 * form largely forward to it. reset() is the common way back to the idle state and reads the list
 * again, after an import as well as on refresh. The number box is enabled for a new person and
 * disabled for an existing one.
 */
#include "staff/StaffForm.h"

#include "common/DialogRunner.h"
#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/ImportProgressDialog.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/db/Columns.h"
#include "core/documents/ListStore.h"
#include "core/staff/StaffStore.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/UnsavedWork.h"
#include "staff/StaffReportForm.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MasterRegister;
using Kind = HeaderField::Kind;

namespace {

const QString kStaffTable = QStringLiteral("员工表");
const QString kStaffNo = QStringLiteral("编号");
// Button roles for the idle form: adding and importing in the first list, deleting and saving,
// which need a row or an entry, in the second. onChoose and onAdd below have the same two-part
// shape.
const Switch kStaffIdle{{AddRole, ImportRole}, {DeleteRole, SaveRole}};

// A field of the register: where it sits under its label, the list column it shows; its length is
// that of its column in 员工表 unless it holds a day or a sum.
HeaderField staffSum(const char* column, const QString& name, const char* label, int row, int col,
                     int listColumn) {
    HeaderField f = registerField(column, name, label, row, col, listColumn);
    f.numeric = true;
    f.align = Qt::AlignRight | Qt::AlignVCenter;
    return f;
}

// The last number given for each field is its list column, counted from 0, and must agree with the
// captions in the constructor. For example 工种 has 3, the fourth caption, ^部门.
QList<HeaderField> staffFields() {
    HeaderField no = registerField("编号", QStringLiteral("TxtYG(0)"), "员工编号", 0, 0, 0,
                                   HeaderField::Kind::Text, kStaffTable);
    no.role = HeaderField::Role::Number;
    no.locked = true;
    no.align = Qt::AlignCenter;
    no.required = QStringLiteral("员工编号不能为空！");
    HeaderField name = registerField("姓名", QStringLiteral("TxtYG(1)"), "姓名", 0, 2, 1,
                                     HeaderField::Kind::Text, kStaffTable);
    name.required = QStringLiteral("员工姓名不能为空！");
    HeaderField trade = registerField("工种", QStringLiteral("Cmb(0)"), "部门：", 1, 0, 3,
                                      HeaderField::Kind::Text, kStaffTable);
    // The table can be passed to registerField only after a kind, so Text is given there and
    // replaced here. 工资类型 is handled the same way.
    trade.kind = Kind::Combo;
    trade.required = QStringLiteral("职务不能为空！");
    trade.fill = [] { return ListStore::trades(); };
    HeaderField day = registerField("到岗日期", QStringLiteral("TxtYG(5)"), "到岗日期", 2, 0, 6);
    day.kind = Kind::Date;
    day.role = HeaderField::Role::Date;
    day.button = QStringLiteral("DTP");
    day.buttonText = QStringLiteral("...");
    day.buttonTakesFocus = true;
    HeaderField wageType = registerField("工资类型", QStringLiteral("Cmb(1)"), "工资类型", 2, 2, 7,
                                         HeaderField::Kind::Text, kStaffTable);
    wageType.kind = Kind::Combo;
    wageType.items = {QStringLiteral("月工资"), QStringLiteral("年工资"), QStringLiteral("日工资")};
    HeaderField note = registerField("备注", QStringLiteral("TxtYG(8)"), "备注：", 3, 2, 10,
                                     HeaderField::Kind::Text, kStaffTable);
    note.span = 3;
    return {no,
            name,
            registerField("身份证", QStringLiteral("TxtYG(2)"), "身份证号码", 0, 4, 2,
                          HeaderField::Kind::Text, kStaffTable),
            trade,
            registerField("电话", QStringLiteral("TxtYG(3)"), "电话", 1, 2, 4, HeaderField::Kind::Text,
                          kStaffTable),
            registerField("住址", QStringLiteral("TxtYG(4)"), "住址", 1, 4, 5, HeaderField::Kind::Text,
                          kStaffTable),
            day,
            wageType,
            staffSum("基本工资", QStringLiteral("TxtYG(6)"), "基本工资", 2, 4, 8),
            staffSum("欠款金额", QStringLiteral("TxtYG(7)"), "欠款金额", 3, 0, 9),
            note};
}

} // namespace

StaffForm::StaffForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("员工登记"));
    setWindowTitle(QStringLiteral(" 员工登记"));

    QList<QAction*> buttons;
    // Captions, handlers and the returned buttons correspond by position, so inserting a caption
    // shifts the indexes used for s.buttons below. 查询 has an empty handler in its place.
    QToolBar* bar = FormParts::toolbar(
        this, QStringLiteral("TobarYG"),
        {QStringLiteral("添加"), QStringLiteral("导入"), QStringLiteral("删除"), QStringLiteral("保存"),
         QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("打印"), QStringLiteral("退出")},
        &buttons,
        {[this] { startAdd(); },
         [this] { importSheet(); },
         [this] { remove(); },
         [this] { save(); },
         {},
         [this] { refresh(); },
         [this] { print(); },
         [this] { reject(); }});

    auto* grid = new FlexGrid(this);
    grid->setObjectName(QStringLiteral("MSF"));
    grid->setSortOnHeaderClick(true);

    // Several callbacks below use m_list, which has no value until the MasterRegisterList
    // constructor has returned. They must not be run from inside that constructor.
    MasterRegisterList::Setup s;
    s.fields = staffFields();
    s.columns({{QStringLiteral("^员工编号"), 1500},
               {QStringLiteral("^姓名"), 1500},
               {QStringLiteral("^身份证"), 2300},
               {QStringLiteral("^部门"), 1800},
               {QStringLiteral("^电话"), 1500},
               {QStringLiteral("^住址"), 1800},
               {QStringLiteral("^到岗日期"), 1800},
               {QStringLiteral("^工资类型"), 1200},
               {QStringLiteral("^基本工资"), 1500, Col::Staff::baseWage},
               {QStringLiteral("^欠款金额"), 1800, Col::Staff::debt},
               {QStringLiteral("^备注"), 2000}},
              fieldsOf(StaffStore::fields()));
    s.trimCells = true;
    s.trimRequired = true;
    s.badDate = QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD");
    s.refusalAsWarning = true;
    s.focusOnAddColumn = QStringLiteral("姓名");
    // When no number can be produced the reason is shown and an empty text is returned, so the
    // user still has an entry with a blank number box.
    s.nextText = [] {
        QString why;
        const std::optional<QString> no = StaffStore::nextNo(&why);
        if (!why.isEmpty()) Prompt::warning(why);
        return no.value_or(QString());
    };
    // Reads the list again before a new entry and opens the number box, so the proposed number can
    // be changed.
    s.adding = [this] {
        loadGrid();
        m_list->field(kStaffNo)->setEnabled(true);
    };
    // The number identifies an existing person, and s.remove deletes by the text in this box, so
    // it must not be edited once a row is chosen.
    s.chosen = [this](int) { m_list->field(kStaffNo)->setEnabled(false); };
    // Any mode other than Add is stored as an update.
    s.store = [this](MasterRegisterList::Mode m) {
        return m == MasterRegisterList::Add ? StaffStore::add(m_list->record())
                                            : StaffStore::update(m_list->record());
    };
    s.remove = [this] { return StaffStore::remove(m_list->text(kStaffNo)); };
    s.refresh = [this] { reset(); };
    // Ties each role to its toolbar position: AddRole to 添加 at 0, SaveRole to 保存 at 3. The other
    // four buttons have no role, so the switches cannot name them.
    for (const auto& [role, at] : {std::pair{AddRole, 0}, {ImportRole, 1}, {DeleteRole, 2}, {SaveRole, 3}})
        s.buttons[role] = buttons.at(at);
    s.onChoose = {{AddRole, ImportRole, DeleteRole, SaveRole}, {}};
    s.onAdd = {{SaveRole}, {AddRole, ImportRole, DeleteRole}};
    // The setup is moved into the list here; s must not be read or changed after this line.
    m_list = new MasterRegisterList(grid, std::move(s), this);
    m_list->chooseOnClick();
    m_list->chooseOnMove();

    auto* fields = new QGridLayout;
    m_list->fields().place(fields);
    auto* main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addWidget(FormParts::title(QStringLiteral("员工信息登记"), this));
    main->addLayout(fields);
    main->addWidget(new QLabel(QStringLiteral("员工列表："), this));
    main->addWidget(grid, 1);

    // Chains the fields in the order of typing. 编号 comes last, as it is disabled except during a
    // new entry; previous is null on the first pass, which has nothing to link to.
    QWidget* previous = nullptr;
    for (const char* column : {"姓名", "身份证", "工种", "电话", "住址", "到岗日期", "工资类型", "基本工资",
                               "欠款金额", "备注", "编号"}) {
        QWidget* w = m_list->field(QString::fromUtf8(column));
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    // Needs the finished list and fields, so it comes after the layout and the filters.
    reset();
    FormSize::fitOnScreen(this, QSize(900, 600));
}

// 退出 and closing the dialog both arrive here, and the dialog stays open when mayClose() refuses.
void StaffForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}

void StaffForm::loadGrid() {
    bool ok = false;
    QString err;
    // staff() sets ok and err while the argument is evaluated, so ok can be tested only after the
    // load. On failure the list already shows whatever was returned when the message appears.
    m_list->load(m_list->fields().listRows(recordsOf(
        StaffStore::staff(&ok, &err), [](const StaffStore::Staff& s) { return StaffStore::recordOf(s); })));
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
}

// Drops what is in the entry fields without asking. The mode is set last, so the form ends in None
// whatever loading the list has done.
void StaffForm::reset() {
    m_list->clearEntry();
    m_list->field(kStaffNo)->setEnabled(false);
    m_list->apply(kStaffIdle);
    loadGrid();
    m_list->setMode(MasterRegisterList::None);
}

void StaffForm::startAdd() {
    m_list->startAdd();
}

void StaffForm::loadRow(int row) {
    m_list->choose(row);
}

bool StaffForm::save() {
    return m_list->save();
}

bool StaffForm::remove() {
    // The question comes first; answering no skips the deletion and returns false, the same result
    // as a failed one.
    return Prompt::question(QStringLiteral("您确认要删除该员工信息吗！")) && m_list->remove();
}

// Ends with reset() whether the import succeeded, failed or was cancelled in the file dialog, so
// an unfinished entry is cleared in each case.
void StaffForm::importSheet() {
    const QString path = FileFinderDialog::choose(this, FileFinderDialog::excelImportSetup({}, false));
    if (!path.isEmpty()) {
        // Declared outside the inner block because the outcome is needed after the progress dialog
        // has gone.
        StoreOutcome r = StoreOutcome::success();
        {
            // The block destroys the progress dialog before the outcome is shown, so it does not
            // remain on screen behind the message. step() belongs to this dialog and must not be
            // used after the block.
            ImportProgressDialog progress(this);
            r = StaffStore::importWorkbook(path, nullptr, progress.step());
        }
        if (FormParts::showOutcome(r, StaffStore::kImportFailed, {.refusal = FormParts::Refusal::Failure}))
            Prompt::information(QStringLiteral("数据导入成功！"), MasterDataUi::kAppTitle);
    }
    reset();
}

void StaffForm::refresh() {
    reset();
    m_list->apply({{SaveRole}, {ImportRole}});
}

void StaffForm::print() {
    // The report lives on the stack, so exec() has to finish before this method returns.
    StaffReportForm report(this);
    DialogRunner::exec(&report);
}
