/*
 * Runs one transaction tab for a contract: the same widget serves variations, claims, rewards and
 * payments, and a static table of layouts supplies what differs between them. The constructor
 * turns the tab's layout into input fields and hands them, with callbacks for checking, storing
 * and reporting, to a MasterRegisterList, which then holds the inputs, the history and the mode.
 * Data is addressed by column name throughout: a chosen site fills the contract list, a chosen
 * contract fills subcontractor, serial, state and history, and a save or delete passes through
 * write() to ContractStore. Focus events caught by the tab propose amounts and check payments.
 * After a save or delete the tab is emptied first and the contract's history is loaded again
 * afterwards.
 */
#include "contracts/ContractDealTab.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Clock.h"
#include "core/common/Numbers.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "documents/ContractFormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ContractParts;
using namespace MasterRegister;
using ContractStore::Op;
using FieldKind = HeaderField::Kind;

namespace {

// These names are the keys by which the inputs, the list columns and the stored records find each
// other, so a changed spelling breaks the lookup in text(), setText() and combo(). The label may
// differ from the key: the column 机器编号 is shown as 流水号 on three of the tabs.
const QString kContract = QStringLiteral("合同编号");
const QString kSerial = QStringLiteral("机器编号");
const QString kParty = QStringLiteral("姓名"); // the subcontractor; stored so with a payment
const QString kSite = QStringLiteral("工地名称");
const QString kManager = QStringLiteral("项目经理");
const QString kAmount = QStringLiteral("金额");
const QString kQuantity = QStringLiteral("数量");
const QString kNote = QStringLiteral("备注");
const QString kMethod = QStringLiteral("付款方式");
const QString kWords = QStringLiteral("大写");

// The values are single bits, so that flags can be combined with |. DealFixedBox is tested before
// DealBox and wins if both are given.
enum DealFlag { DealPlain = 0, DealShown = 1, DealDigits = 2, DealBox = 4, DealFixedBox = 8 };

// One input of a tab: a text box unless a flag says a combo; `required` said when it is left
// empty; emptied with the tab. A history row gives it the list's column of its own column.
HeaderField deal(const QString& column, const char* name, const char* label, const QString& required = {},
                 int flags = DealPlain, const QStringList& items = {}) {
    // A field without `required` text is not reported when empty by that means; the site box is
    // such a field and is checked by a callback in the constructor instead.
    return {.column = column,
            .name = QString::fromLatin1(name),
            .kind = flags & DealFixedBox ? FieldKind::List
                    : flags & DealBox    ? FieldKind::Combo
                                         : FieldKind::Text,
            .label = QString::fromUtf8(label),
            .required = required,
            .items = items,
            .clearedForNext = true,
            .numeric = (flags & DealDigits) != 0,
            .readOnly = (flags & DealShown) != 0};
}

// What a save says before it asks about the voucher: nothing, its words under "砚澄提示", or
// under the application's title.
enum class SavedSay { Nothing, Plain, UnderTitle };

// What the four tabs differ in.
struct TabLayout {
    // `bar` and the grid and date names are passed on as they stand when the widgets are made.
    QString table, heading, gridName, gridTitle, bar;
    QList<ListColumn> list;
    QList<HeaderField> fields; // the contract and the other combos, the texts; the site and date added
    QString siteName, dateColumn, dateName, dateLabel;
    // Both numbers only go into object names: siteIndex 0 gives the button cmdLoadgd(0), and label
    // 2 gives the label LabJS(2).
    int siteIndex, label;
    QString voucher, question, deleted, deleteFailed, emptyContract;
    SavedSay savedBox;
};

// The entries must stand in the order of ContractDealTab::Kind, because the kind is used directly
// as the index. The table is built on the first call and lives until the program ends, so callers
// may keep the reference, as callbacks set up in the constructor do.
const TabLayout& layoutOf(ContractDealTab::Kind k) {
    static const QString bgFill = QStringLiteral("请把合同变更信息填写完整！");
    static const QString spFill = QStringLiteral("请把信息填写完整！");
    static const QString jyFill = QStringLiteral("请把奖励信息填写完整！");
    static const QString fkFill = QStringLiteral("请把合同信息填写完整！");
    static const QString fkPay = QStringLiteral("请把合同付款信息填写完整！");
    static const QString bgDone = QStringLiteral("您已成功删除该合同变更！");
    static const QString bgFail = QStringLiteral("删除合同变更失败！");
    static const QString registered = QStringLiteral("登记日期");
    static const TabLayout layouts[] = {
        {.table = QStringLiteral("合同变更表"),
         .heading = QStringLiteral("合同变更登记"),
         .gridName = QStringLiteral("MSFBG"),
         .gridTitle = QStringLiteral("变更历史记录："),
         .bar = QStringLiteral("TobarBG"),
         .list = {{QStringLiteral("合同编号"), 1000, kContract},
                  {QStringLiteral("^序号"), 800, kSerial},
                  {QStringLiteral("^变更性质"), 1500, QStringLiteral("变更性质")},
                  {QStringLiteral("^变更项目"), 3000, QStringLiteral("变更内容")},
                  {QStringLiteral("^变更数量"), 1500, kQuantity},
                  {QStringLiteral("^单位"), 800, QStringLiteral("单位")},
                  {QStringLiteral("^单价"), 1500, QStringLiteral("单价")},
                  {QStringLiteral("^金额"), 2000, kAmount},
                  {QStringLiteral("^项目经理"), 1500, kManager},
                  {QStringLiteral("^登记日期"), 1500, QStringLiteral("登记日期")},
                  {QStringLiteral("^备注"), 1800, kNote},
                  {QStringLiteral("^工地名称"), 1800, kSite}},
         .fields = {deal(kContract, "cmbBG(0)", "合同编号：", bgFill, DealBox),
                    deal(QStringLiteral("变更性质"), "cmbBG(1)", "变更性质：", bgFill, DealBox,
                         {QStringLiteral("增加"), QStringLiteral("减少")}),
                    deal(QStringLiteral("单位"), "cmbBG(2)", "单位：", bgFill, DealBox,
                         {QStringLiteral("平方米"), QStringLiteral("立方米"), QStringLiteral("公里数"),
                          QStringLiteral("间")}),
                    deal(kManager, "cmbBG(3)", "项目经理：", bgFill, DealBox),
                    deal(kParty, "TxtBG(0)", "乙方：", {}, DealShown),
                    deal(kSerial, "TxtBG(1)", "流水号：", {}, DealShown),
                    deal(QStringLiteral("变更内容"), "TxtBG(2)", "变更项目或内容：", bgFill),
                    deal(kQuantity, "TxtBG(3)", "变更数量或体量：", {}, DealDigits),
                    deal(QStringLiteral("单价"), "TxtBG(4)", "单价：", {}, DealDigits),
                    deal(kAmount, "TxtBG(5)", "金额：", bgFill, DealDigits),
                    deal(kNote, "TxtBG(6)", "备注：")},
         .siteName = QStringLiteral("CmbbgGd"),
         .dateColumn = registered,
         .dateName = QStringLiteral("DTPBG"),
         .dateLabel = QStringLiteral("登记日期："),
         .siteIndex = 0,
         .label = 2,
         .voucher = QStringLiteral("fbhtbg"),
         .question = QStringLiteral("您已成功保存该数据！是否打印变更单"),
         .deleted = bgDone,
         .deleteFailed = bgFail,
         .emptyContract = QStringLiteral("请选择合同号"),
         .savedBox = SavedSay::Nothing},
        {.table = QStringLiteral("合同索赔表"),
         .heading = QStringLiteral("合同索赔登记"),
         .gridName = QStringLiteral("MSFSp"),
         .gridTitle = QStringLiteral("索赔历史记录："),
         .bar = QStringLiteral("TobarSP"),
         .list = {{QStringLiteral("合同编号"), 1000, kContract},
                  {QStringLiteral("^序号"), 800, kSerial},
                  {QStringLiteral("^索赔项目名称"), 2000, QStringLiteral("项目名称")},
                  {QStringLiteral("^计量单位"), 1000, QStringLiteral("计量单位")},
                  {QStringLiteral("^成本单价"), 1800, QStringLiteral("成本单价")},
                  {QStringLiteral("^索赔数量"), 1500, kQuantity},
                  {QStringLiteral("^索赔金额"), 2000, kAmount},
                  {QStringLiteral("^项目经理"), 1500, kManager},
                  {QStringLiteral("^登记日期"), 1500, QStringLiteral("登记日期")},
                  {QStringLiteral("^备注"), 1800, kNote},
                  {QStringLiteral("^工地名称"), 1800, kSite}},
         .fields = {deal(kContract, "CmbSp(0)", "合同编号：", spFill, DealBox),
                    deal(QStringLiteral("项目名称"), "CmbSp(1)", "索赔(或罚款)项目：", spFill, DealBox),
                    deal(kManager, "CmbSp(2)", "项目经理：", spFill, DealBox),
                    deal(kParty, "TxtSp(0)", "乙方：", spFill, DealShown),
                    deal(kSerial, "TxtSp(1)", "流水号：", spFill, DealShown),
                    deal(QStringLiteral("计量单位"), "TxtSp(2)", "计量单位：", spFill),
                    deal(QStringLiteral("成本单价"), "TxtSp(3)", "成本单价：", spFill, DealDigits),
                    deal(kQuantity, "TxtSp(4)", "索赔(或罚款)数量：", spFill, DealDigits),
                    deal(kAmount, "TxtSp(5)", "索赔(或罚款)金额：", spFill, DealDigits),
                    deal(kNote, "TxtSp(6)", "备注：")},
         .siteName = QStringLiteral("CmbSpGd"),
         .dateColumn = registered,
         .dateName = QStringLiteral("DTPSp"),
         .dateLabel = QStringLiteral("登记日期："),
         .siteIndex = 1,
         .label = 3,
         .voucher = QStringLiteral("fbhtsp"),
         .question = QStringLiteral("您已成功保存该数据！是否打印索赔单"),
         .deleted = bgDone,
         .deleteFailed = bgFail,
         .emptyContract = QStringLiteral("请选择合同号"),
         .savedBox = SavedSay::Plain},
        {.table = QStringLiteral("合同奖励表"),
         .heading = QStringLiteral("合同奖励登记"),
         .gridName = QStringLiteral("MSFJY"),
         .gridTitle = QStringLiteral("合同奖励历史记录"),
         .bar = QStringLiteral("TobarJY"),
         .list = {{QStringLiteral("合同编号"), 1000, kContract},
                  {QStringLiteral("^序号"), 1000, kSerial},
                  {QStringLiteral("^奖励金额"), 2000, kAmount},
                  {QStringLiteral("^奖励原因"), 3000, QStringLiteral("奖励原因")},
                  {QStringLiteral("^项目经理"), 1800, kManager},
                  {QStringLiteral("^登记日期"), 2000, QStringLiteral("登记日期")},
                  {QStringLiteral("^备注"), 1800, kNote},
                  {QStringLiteral("^工地名称"), 1800, kSite}},
         .fields = {deal(kContract, "CmbJY(0)", "合同编号：", jyFill, DealBox),
                    deal(kManager, "CmbJY(1)", "项目经理：", jyFill, DealBox),
                    deal(kParty, "TxtJY(0)", "乙方：", jyFill, DealShown),
                    deal(kSerial, "TxtJY(1)", "流水号：", jyFill, DealShown),
                    deal(QStringLiteral("奖励原因"), "TxtJY(2)", "奖励原因：", jyFill),
                    deal(kAmount, "TxtJY(3)", "奖励金额："), deal(kNote, "TxtJY(4)", "备注：")},
         .siteName = QStringLiteral("CmbJlGd"),
         .dateColumn = registered,
         .dateName = QStringLiteral("DTPJY"),
         .dateLabel = QStringLiteral("登记日期："),
         .siteIndex = 2,
         .label = 4,
         .voucher = QStringLiteral("fbhtjl"),
         .question = QStringLiteral("您已成功保存该数据！是否打印奖励单"),
         .deleted = QStringLiteral("您已成功删除该合同奖励！"),
         .deleteFailed = QStringLiteral("删除合同奖励失败！"),
         .emptyContract = QStringLiteral("请选择合同编号!"),
         .savedBox = SavedSay::UnderTitle},
        {.table = QStringLiteral("合同付款表"),
         .heading = QStringLiteral("合同付款登记"),
         .gridName = QStringLiteral("MSFFK"),
         .gridTitle = QStringLiteral("合同付款历史记录"),
         .bar = QStringLiteral("TobarFK"),
         .list = {{QStringLiteral("^合同编号"), 1000, kContract},
                  {QStringLiteral("^序号"), 1000, kSerial},
                  {QStringLiteral("^分包商"), 2000, kParty},
                  {QStringLiteral("^付款方式"), 1000, kMethod},
                  {QStringLiteral("^支取金额"), 2500, kAmount},
                  {QStringLiteral("^大写"), 3000, kWords},
                  {QStringLiteral("^银行"), 3000, QStringLiteral("银行")},
                  {QStringLiteral("^银行帐号"), 2000, QStringLiteral("银行帐号")},
                  {QStringLiteral("^票据编号"), 2000, QStringLiteral("票据编号")},
                  {QStringLiteral("^发生日期"), 2500, QStringLiteral("发生日期")},
                  {QStringLiteral("^备注"), 1800, kNote},
                  {QStringLiteral("^工地名称"), 1800, kSite}},
         .fields = {deal(kContract, "CmbFK(0)", "合同编号：", fkFill, DealBox),
                    deal(kMethod, "CmbFK(1)", "付款方式：", fkFill, DealFixedBox,
                         {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                          QStringLiteral("网银")}),
                    deal(kParty, "TxtFK(0)", "分包商：", fkPay, DealShown),
                    deal(kSerial, "TxtFK(1)", "机器编号：", fkPay, DealShown),
                    deal(kAmount, "TxtFK(2)", "支取金额：", fkPay), deal(kWords, "TxtFK(3)", "大写：", fkPay),
                    deal(QStringLiteral("银行"), "TxtFK(4)", "银行名称："),
                    deal(QStringLiteral("银行帐号"), "TxtFK(5)", "银行帐号："),
                    deal(QStringLiteral("票据编号"), "TxtFK(6)", "票据编号："),
                    deal(kNote, "TxtFK(7)", "备注：")},
         .siteName = QStringLiteral("CmbFkGd"),
         .dateColumn = QStringLiteral("发生日期"),
         .dateName = QStringLiteral("DTPFK"),
         .dateLabel = QStringLiteral("发生日期："),
         .siteIndex = 3,
         .label = 5,
         .voucher = QStringLiteral("fbhtfkd"),
         .question = QStringLiteral("您已成功保存该数据！是否打印付款单"),
         .deleted = bgDone,
         .deleteFailed = bgFail,
         .emptyContract = QStringLiteral("请选择合同号"),
         .savedBox = SavedSay::Nothing},
    };
    return layouts[k];
}

// The site over the tab's fields, the combos and then the texts two to a row, the date under
// them; each input shows the history's column of its own column (none when it is not listed).
QList<HeaderField> dealFields(const TabLayout& s) {
    // The position of a column in this list is what connects an input with a cell of a history
    // row, so reordering a layout's list needs no change to its fields.
    const QStringList listed = listStoredColumns(s.list);
    // The site is always the first field. Its name is set afterwards because deal() takes a char
    // pointer while the layout holds a QString.
    QList<HeaderField> out{deal(kSite, "", "工地名称：", {}, DealBox)};
    out[0].name = s.siteName;
    out[0].button = QStringLiteral("cmdLoadgd(%1)").arg(s.siteIndex);
    int row = 1, col = 0;
    // Each field is copied, since the layout is shared and constant while row, column and list
    // position are worked out here.
    for (HeaderField f : s.fields) {
        // The texts start a row of their own.
        if (col > 0 && f.kind == FieldKind::Text && out.last().kind != FieldKind::Text) {
            // Reached when the last combo stood alone on the left. With the three combos of the
            // claims tab, the third takes row 2, column 0; the first text would follow at row 2,
            // column 2, but is moved to row 3, column 0.
            ++row;
            col = 0;
        }
        f.row = row;
        f.col = col;
        // The row advances only after an input on the right, and the column swaps between 0 and 2.
        // The five texts of the rewards tab, starting at row 2, thus fill rows 2 and 3 and leave
        // the last alone on row 4.
        if (col > 0) ++row;
        col = col > 0 ? 0 : 2;
        out << f;
    }
    HeaderField day = deal(s.dateColumn, "", "");
    day.name = s.dateName;
    day.label = s.dateLabel;
    // A free right half does not take the date. On the rewards tab the last text leaves row 4 with
    // column 2, so the date goes to row 5; on the payments tab eight texts fill rows 2 to 5 and
    // `row` is already 6.
    day.row = col > 0 ? row + 1 : row;
    day.make = [](QWidget* panel) -> QWidget* { return new ContractDateBox(panel); };
    out << day;
    for (HeaderField& f : out) {
        // indexOf gives -1 for a column the history lacks. This applies to the subcontractor on
        // every tab but payments, which is why rowChosen() looks that name up by itself.
        f.listColumn = int(listed.indexOf(f.column));
        f = declaredBy(f, ContractStore::dealFields());
    }
    return out;
}

} // namespace

// The order matters: the Setup is filled completely, then moved into the list, and only after that
// can code here reach an input through m_list.
ContractDealTab::ContractDealTab(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    const TabLayout& s = layoutOf(kind);
    // The number is picked by kind, so this list too depends on the order of the enum: Variations
    // gives Picture1(3), Payments Picture1(6).
    setObjectName(QStringLiteral("Picture1(%1)").arg(QList<int>{3, 2, 4, 6}[kind]));
    auto* heading = new QLabel(s.heading, this);
    heading->setAlignment(Qt::AlignCenter);
    // Captions and handlers are matched by position. The handlers use m_list, which is still null
    // here; that works because they run on a click, after the constructor has set it. 查询 gets an
    // empty handler in this list.
    m_bar = ContractParts::toolbar(this, s.bar,
                                   {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                                    QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                                    kind == Payments ? QStringLiteral("预览") : QStringLiteral("退出")},
                                   {[this] { startAdd(); },
                                    [this] {
                                        m_list->startModify();
                                        // The contract must stay fixed while a row is changed:
                                        // choosing one runs chooseContract(), which would replace
                                        // the row's serial with the next new one. startAdd()
                                        // enables the box again.
                                        combo(kContract)->setEnabled(false);
                                    },
                                    [this] { m_list->remove(); },
                                    [this] { save(); },
                                    {},
                                    [this] { reset(); },
                                    [this] {
                                        // The last button has two meanings: a preview on the
                                        // payments tab, closing the form on the others. Closing
                                        // happens only when the top-level window is a QDialog.
                                        if (m_kind == Payments)
                                            printVoucher();
                                        else if (auto* form = qobject_cast<QDialog*>(window()))
                                            form->reject();
                                    }});
    auto* inputs = new QWidget(this);
    auto* g = new QGridLayout(inputs);
    // Each figure holds what the table it lists declares for its column.
    const QList<ListColumn> list = withFieldKinds(s.list, fieldsOf(ContractStore::dealFields()));
    auto* grid = ContractParts::grid(this, s.gridName, list);

    // This is the tab's agreement with the list: the fields, and what to call for checking,
    // storing, telling the result and following up.
    MasterRegisterList::Setup r;
    r.fields = dealFields(s);
    for (HeaderField& f : r.fields) {
        if (f.column == kSite)
            f.choose = [this](QWidget* box) {
                // The contracts are listed right here because the event filter does so only when
                // the user enters the contract box by hand, not when focus arrives after a pick.
                GeneralChooser::withPick(ChooserMode::Site, [this, box](const ChooserPick& p) {
                    MasterRegister::setText(box, p.name);
                    // The pick leaves the cursor in the contract box: its list is the site's now.
                    listContracts();
                });
            };
        if (f.column == QStringLiteral("项目名称"))
            f.fill = [] { return std::optional<QStringList>(ContractStore::itemNames()); };
        // One pick sets both the bank's name and the account number, so the two stay in step.
        if (f.column == QStringLiteral("银行帐号")) {
            f.button = QStringLiteral("CmdFind");
            f.choose = [this](QWidget*) {
                GeneralChooser::withPick(ChooserMode::BankAccount, [this](const ChooserPick& p) {
                    setText(QStringLiteral("银行"), p.name);
                    setText(QStringLiteral("银行帐号"), p.no);
                });
            };
        }
    }
    r.columns(list);
    r.trimCells = true;
    r.askContinue = false;
    // The site has no `required` text of its own. An input of blanks counts as empty, and the user
    // is led straight to the chooser; returning false refuses the entry.
    r.check = [this] {
        if (!text(kSite).trimmed().isEmpty()) return true;
        Prompt::message(QStringLiteral("工地名称不能为空！"));
        pickSite();
        return false;
    };
    // Any mode other than Add is stored as an update.
    r.store = [this](MasterRegisterList::Mode m) {
        return write(m == MasterRegisterList::Add ? ContractStore::Insert : ContractStore::Update);
    };
    r.remove = [this] { return write(ContractStore::Delete); };
    r.tellSaved = [](const StoreOutcome& o) {
        return FormParts::showOutcome(
            o, MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("保存数据库失败！")});
    };
    // Capturing `s` by reference is sound after the constructor has returned, because it refers to
    // an entry of the static table and not to a local object.
    r.tellRemoved = [&s](const StoreOutcome& o) {
        return FormParts::showOutcome(o, MasterDataUi::kSaveFailed,
                                      {.refusal = FormParts::Refusal::Message, .afterwards = s.deleteFailed});
    };
    // This follow-up covers the success message, the voucher and the reload; `removed` below is
    // its counterpart after a delete.
    r.refresh = [this] { savedSteps(); };
    r.removed = [this, &s] {
        Prompt::message(s.deleted);
        showHistoryAgain();
    };
    r.chosen = [this](int) { rowChosen(); };
    r.bindBar(m_bar->actions());
    // On the payments tab that place holds 预览, so CloseRole is not assigned here for it.
    if (kind != Payments) r.buttons[CloseRole] = FormParts::button(m_bar, u"退出");
    r.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole, CloseRole}, {}};
    // Adding and changing share one button state: SaveRole stands alone in the first group and the
    // other four in the second, while choosing a row puts all five in the first.
    r.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole, CloseRole}};
    r.onModify = r.onAdd;
    // The Setup is moved away here, so everything below asks m_list->fields() and no longer `r`.
    // The tab is passed as the list's parent.
    m_list = new MasterRegisterList(grid, std::move(r), this);
    m_list->placeFields(g, {grid});
    // What is typed here is asked about while this is the tab in use.
    m_list->unsavedWork()->canSave = [this] {
        // clearInputs() sets the mode None, so an emptied tab has nothing to ask about;
        // isVisible() is false for a tab page that is hidden behind another.
        return isVisible() && m_list->mode() != MasterRegisterList::None;
    };
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LabJS(%1)").arg(s.label));
    // dealFields() appends the date last, so last() yields its row; the state label shares that
    // row.
    const int dateRow = m_list->fields().fields().last().row;
    g->addWidget(m_label, dateRow, 3);
    // All focus handling depends on this loop: each input reports its events to eventFilter() of
    // this tab.
    for (const HeaderField& f : m_list->fields().fields())
        m_list->fields().widgetOf(f)->installEventFilter(this);

    if (kind == Payments) {
        // QComboBox::activated is sent for a choice by the user, not for a change made in code.
        // Code that fills the box must call methodChosen() itself, as rowChosen() does.
        connect(combo(kMethod), &QComboBox::activated, this, &ContractDealTab::methodChosen);
        // The third note gives the rule for the amount. By that formula a contract of 100000 with
        // a limit of 80%, 5000 withheld and 30000 already paid leaves 80000 - 5000 - 30000 =
        // 45000.
        auto* notes = new QLabel(
            QStringLiteral("注：1.当添加一个分包商付款时，支取金额将自动显示该分包商可付款的金额。\n"
                           "2.如果付款方式为现金那么，银行、银行帐号和票据号码不用输入。\n"
                           "3.分包商可付款的金额=合同金额*付款限额-质保金-已付款金额"),
            inputs);
        g->addWidget(notes, dateRow + 1, 0, 1, 4);
    }
    if (kind == Claims)
        connect(combo(QStringLiteral("项目名称")), &QComboBox::activated, this, [this] {
            // An item name that is not found leaves unit and cost as they are, so a freely typed
            // item can be priced by hand.
            if (const auto item = ContractStore::itemByName(text(QStringLiteral("项目名称")))) {
                setText(QStringLiteral("计量单位"), item->unit);
                setText(QStringLiteral("成本单价"), item->cost.text());
            }
        });
    // Setting the contract in code does not send this signal, so showContract() and
    // showHistoryAgain() load what they need themselves.
    connect(combo(kContract), &QComboBox::activated, this, &ContractDealTab::chooseContract);
    m_list->chooseOnClick();
    m_list->chooseOnMove();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(heading);
    layout->addWidget(inputs);
    layout->addWidget(new QLabel(s.gridTitle, this));
    layout->addWidget(grid, 1);
}

// The name is also what chooseContract() passes to nextSerial(), so that serials are counted in
// this tab's table.
QString ContractDealTab::table() const {
    return layoutOf(m_kind).table;
}

FlexGrid* ContractDealTab::history() const {
    return m_list->grid();
}

QString ContractDealTab::text(const QString& column) const {
    return m_list->text(column);
}
void ContractDealTab::setText(const QString& column, const QString& t) {
    m_list->setText(column, t);
}
QLineEdit* ContractDealTab::line(const QString& column) const {
    return m_list->line(column);
}
QComboBox* ContractDealTab::combo(const QString& column) const {
    return m_list->combo(column);
}

// Enabling the toolbar undoes the lock showSettled(true) sets. The state label is not touched, so
// its words stay until another contract is chosen or resetAll() clears them.
void ContractDealTab::reset() {
    clearInputs();
    m_list->apply({{AddRole, CloseRole}, {ModifyRole, DeleteRole, SaveRole}});
    m_bar->setEnabled(true);
}

// Unlike reset(), this sets single buttons but not the toolbar as a whole: a bar locked by
// showSettled(true) stays locked.
void ContractDealTab::resetAll() {
    clearInputs();
    FormParts::switchButtons(m_bar->actions(),
                             {u"添加", u"查询", u"刷新", m_kind == Payments ? u"预览" : u"退出"},
                             {u"修改", u"删除", u"保存"});
    m_label->clear();
    m_list->reset();
}

// markClean() comes last, so that the emptied inputs are taken as the clean state and emptying
// them does not count as unsaved work.
void ContractDealTab::clearInputs() {
    m_list->clearEntry();
    m_list->setMode(MasterRegisterList::None);
    m_list->unsavedWork()->markClean();
}

// The reset must come first, as it would otherwise wipe the date and manager set here. The
// contract box may still be locked from an earlier change. The site chooser comes last, when the
// defaults are in place.
void ContractDealTab::startAdd() {
    reset();
    m_list->startAdd();
    setText(layoutOf(m_kind).dateColumn, Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    combo(kContract)->setEnabled(true);
    combo(kSite)->setEnabled(true);
    // The payments tab has no field for the project manager, so it must not be asked for one.
    if (m_kind != Payments) setText(kManager, app().currentUser.personName);
    pickSite();
}

QList<QStringList> ContractDealTab::historyOf(const QString& no) const {
    // The lambda is generic because each store call returns records of its own type; recordOf()
    // brings them to one form, from which listRows() makes the cells in the list's order.
    const auto listed = [this](const auto& records) {
        return m_list->fields().listRows(
            recordsOf(records, [](const auto& r) { return ContractStore::recordOf(r); }));
    };
    switch (m_kind) {
    case Variations:
        return listed(ContractStore::variations(no));
    case Claims:
        return listed(ContractStore::claims(no));
    case Rewards:
        return listed(ContractStore::rewards(no));
    case Payments:
        return listed(ContractStore::payments(no));
    }
    return {};
}

// A contract without rows leaves the tab exactly as it was. The serial and the settled state are
// not set here.
void ContractDealTab::showContract(const QString& no) {
    const QList<QStringList> rows = historyOf(no);
    if (rows.isEmpty()) return;
    setText(kContract, no);
    setText(kParty, ContractStore::partyBName(no));
    m_list->load(rows);
}

void ContractDealTab::showSettled(bool settled) {
    m_bar->setEnabled(!settled);
    m_label->setText(settled ? QStringLiteral("已结算") : QStringLiteral("未结算"));
}

void ContractDealTab::pickSite() {
    m_list->pick(kSite);
}

// The filter only adds actions: the event is handed on to the base class in every case, so the
// inputs keep their normal behaviour.
bool ContractDealTab::eventFilter(QObject* watched, QEvent* event) {
    const auto is = [this, watched](const QString& column) { return watched == m_list->field(column); };
    if (event->type() == QEvent::FocusIn) {
        // Only the user's own step into the contract box lists the site's contracts.
        if (is(kContract) && InputFilters::enteredByHand(event)) contractFocused();
        // The amount is proposed as the product, wholly selected, so that typing replaces it.
        if (m_kind == Variations && is(kAmount) && !text(kQuantity).isEmpty() &&
            !text(QStringLiteral("单价")).isEmpty())
            InputFilters::propose(
                line(kAmount),
                Num::productText(text(kQuantity), text(QStringLiteral("单价")), Num::Decimal::kMoney));
        // A missing cost or quantity is reported, one message for each, but does not stop the
        // proposal. The variations tab above differs: it stays silent and proposes nothing unless
        // both are filled.
        if (m_kind == Claims && is(kAmount)) {
            const QString cost = text(QStringLiteral("成本单价"));
            if (cost.trimmed().isEmpty()) Prompt::message(QStringLiteral("成本单价不能为空！"));
            if (text(kQuantity).trimmed().isEmpty()) Prompt::message(QStringLiteral("索赔数量不能为空！"));
            InputFilters::propose(line(kAmount),
                                  Num::productText(cost, text(kQuantity), Num::Decimal::kMoney));
        }
        if (m_kind == Payments && is(kAmount)) paymentAmountFocused();
        // Entering the box rewrites the words from the amount, replacing whatever stood there.
        if (m_kind == Payments && is(kWords)) setText(kWords, AmountInWords(Num::moneyOf(text(kAmount))));
    }
    // The check stands last in the condition because it may show a message. Focus is given back
    // through a zero timer, once the current focus change has finished; the box is also the
    // timer's context, so nothing runs if it is destroyed before then.
    if (m_kind == Payments && is(kAmount) && InputFilters::leftByUser(event) && !paymentAmountLeft())
        QTimer::singleShot(0, line(kAmount), [box = line(kAmount)] { box->setFocus(Qt::OtherFocusReason); });
    return QWidget::eventFilter(watched, event);
}

// Without a site there is nothing to list, so the user is sent to the chooser, whose pick lists
// the contracts itself.
void ContractDealTab::contractFocused() {
    const QString site = text(kSite).trimmed();
    if (site.isEmpty()) {
        Prompt::message(QStringLiteral("请选择工地名称！"));
        pickSite();
        return;
    }
    listContracts();
}

void ContractDealTab::listContracts() {
    FieldAccess::refill(combo(kContract), ContractStore::contractsOfSite(text(kSite).trimmed()));
}

// The label is cleared before any check, so that an early return cannot leave the state of the
// previous contract on show.
void ContractDealTab::chooseContract() {
    m_label->clear();
    const QString no = text(kContract).trimmed();
    if (no.isEmpty()) {
        Prompt::message(layoutOf(m_kind).emptyContract);
        combo(kContract)->setFocus();
        return;
    }
    setText(kParty, ContractStore::partyBName(no));
    // The subcontractor's name doubles as the test whether the contract exists: if none is found,
    // the number is removed again and neither serial nor history is loaded.
    if (text(kParty).trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("合同主体不存在，请核实！"));
        setText(kContract, QString());
        combo(kContract)->setFocus();
        return;
    }
    setText(kSerial, QString::number(ContractStore::nextSerial(table(), no)));
    const auto c = ContractStore::contract(no);
    // A contract that cannot be found is treated like a settled one, which locks the toolbar.
    showSettled(!c || !c->open);
    loadHistory();
}

// The number is read from the contract box, so the box must be filled before this is called.
void ContractDealTab::loadHistory() {
    m_list->load(historyOf(text(kContract).trimmed()));
}

// A payment row carries the subcontractor's name itself, but its method was set in code and the
// bank inputs must be adjusted to it. The other histories have no such column.
void ContractDealTab::rowChosen() {
    if (m_kind == Payments)
        methodChosen();
    else
        setText(kParty, ContractStore::partyBName(text(kContract)));
}

// Call this only on the payments tab, which alone has these columns and the CmdFind button. Any
// method but 现金, an empty one included, enables the bank inputs; their text is not cleared when
// they are disabled.
void ContractDealTab::methodChosen() {
    const bool cash = text(kMethod).trimmed() == QStringLiteral("现金");
    for (const char* column : {"银行", "银行帐号", "票据编号"})
        m_list->field(QString::fromUtf8(column))->setEnabled(!cash);
    m_list->fields().button(QStringLiteral("CmdFind"))->setEnabled(!cash);
}

// Only a new payment gets a proposal; when an existing one is changed, its amount stays as loaded.
void ContractDealTab::paymentAmountFocused() {
    const bool changing = m_list->mode() == MasterRegisterList::Change;
    const Num::Decimal bound =
        ContractStore::payable(text(kContract), changing ? int(Num::val(text(kSerial))) : 0);
    // Proposed as money, to the cent: a payment is booked, worded and checked to the cent.
    if (m_list->mode() == MasterRegisterList::Add)
        InputFilters::propose(line(kAmount), Num::moneyText(bound));
}

// The amount typed may not pass what may still be paid; the payment itself left out when it is
// changed, so that its own amount is always allowed again.
bool ContractDealTab::paymentAmountLeft() {
    // With no entry under way the amount is merely being viewed and is not judged. The flag lets a
    // second call through while the message below is open, since the message itself moves the
    // focus and could start the check again.
    if (m_list->mode() == MasterRegisterList::None || m_checkingAmount) return true;
    const bool changing = m_list->mode() == MasterRegisterList::Change;
    // With a bound of 45000.00, an amount of 45000.00 passes and 45000.01 is refused. The serial
    // names the payment to leave out; 0 is passed when a new one is added.
    const Num::Decimal bound =
        ContractStore::payable(text(kContract), changing ? int(Num::val(text(kSerial))) : 0);
    // Judged to the cent, as it is saved.
    if (Num::moneyOf(text(kAmount).trimmed()) <= bound) return true;
    m_checkingAmount = true;
    Prompt::message(ContractStore::excessMessage(bound));
    m_checkingAmount = false;
    return false;
}

ContractStore::Payment ContractDealTab::payment() const {
    return ContractStore::paymentOf(m_list->record());
}

// Insert, update and delete all take this path with the same record, and only `op` tells them
// apart. A kind outside the enum ends in a failure without a text.
StoreOutcome ContractDealTab::write(Op op) {
    const QVariantMap record = m_list->record();
    switch (m_kind) {
    case Variations:
        return ContractStore::saveVariation(ContractStore::variationOf(record), op);
    case Claims:
        return ContractStore::saveClaim(ContractStore::claimOf(record), op);
    case Rewards:
        return ContractStore::saveReward(ContractStore::rewardOf(record), op);
    case Payments:
        return ContractStore::savePayment(payment(), op);
    }
    return StoreOutcome::fail({});
}

void ContractDealTab::save() {
    // The words always follow the amount, whether or not the user went through their box.
    if (m_kind == Payments && !text(kAmount).trimmed().isEmpty())
        setText(kWords, AmountInWords(Num::moneyOf(text(kAmount))));
    // This must follow the step above, because the record is read during the save and would
    // otherwise carry outdated words.
    m_list->save();
}

// The history is reloaded last, as that step empties the inputs and resets the mode. `print` is a
// reference into the list, so the voucher is opened before then; if there is none, the question is
// not asked.
void ContractDealTab::savedSteps() {
    const TabLayout& s = layoutOf(m_kind);
    if (s.savedBox == SavedSay::Plain) Prompt::message(QStringLiteral("您已成功保存该数据！"));
    if (s.savedBox == SavedSay::UnderTitle)
        Prompt::message(QStringLiteral("您已成功保存该数据！"), QCoreApplication::applicationName());
    const std::optional<PrintTable>& print = m_list->savedPrint();
    if (print && Prompt::question(s.question))
        OpenReport(s.voucher, *print, {}, ReportOptions().askPaper().parent(this));
    showHistoryAgain();
}

// reset() empties the contract box, so the number is copied first and put back just for
// loadHistory(). It is removed again at the end: the rows stay visible, but the next entry starts
// with choosing a contract.
void ContractDealTab::showHistoryAgain() {
    const QString no = text(kContract);
    reset();
    setText(kContract, no);
    loadHistory();
    setText(kContract, QString());
}

// An empty subcontractor is taken to mean that no payment has been chosen from the history.
void ContractDealTab::printVoucher() {
    if (text(kParty).isEmpty()) {
        Prompt::message(QStringLiteral("请在供应商付款历史记录中选择您要打印的付款单！"));
        return;
    }
    QString err;
    // No result means failure, with the reason in `err`; in that case no report is opened.
    const std::optional<PrintTable> voucher = ContractStore::fillPaymentVoucher(payment(), text(kSite), &err);
    if (!voucher) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(QStringLiteral("fbhtfkd"), *voucher, {}, ReportOptions().parent(this));
}
