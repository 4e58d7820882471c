/*
 * Enters, lists, finds and prints fines on top of DocEntryForm, which is told by fineSetup() what
 * document it handles and calls back through the overrides below. A fine has no lines, only header
 * fields. The amount drives its wording: each change of the amount box rewrites the words, and
 * checkDocument() does so once more before a save. The find panel from fineSearch() sends its rows
 * to the form's list grid. The payment way can be chosen on a new fine and is locked on a loaded
 * one.
 */
#include "staff/FineForm.h"

#include "common/InputFilters.h"
#include "core/common/ChineseAmount.h"
#include "core/documents/ListStore.h"
#include "core/staff/FineStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/SearchDialog.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QString kEmpty = QStringLiteral("输入项不能为空！");

DocEntryForm::Setup fineSetup() {
    DocEntryForm::Setup s;
    s.name = QStringLiteral("罚款单");
    s.caption = QStringLiteral("罚款单");
    // The address is kept, so docSpec() has to return an object that outlives the form, not a
    // temporary.
    s.docSpec = &FineStore::docSpec();
    s.noLines = true;
    s.list = {{QStringLiteral("^序号"), 1000},
              {QStringLiteral("^编号"), 1800},
              {QStringLiteral("^工地名称"), 1900},
              {QStringLiteral("^部门"), 1500},
              {QStringLiteral("^姓名"), 1500},
              {QStringLiteral("^备注"), 1500},
              {QStringLiteral("^罚款金额"), 3500, QStringLiteral("金额")},
              {QStringLiteral("^大写"), 2500},
              {QStringLiteral("^付款方式"), 2000},
              {QStringLiteral("^日期"), 2000},
              {QStringLiteral("^经办制单人"), ListColumn::kOwnWidth}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的单据，系统将自动显示单据的明细");
    // One layout for both papers: the paper is asked, the voucher is the same.
    s.printTemplate = QStringLiteral("fakd(zs)");
    s.printQuestion = QStringLiteral("是否打印罚款单");
    s.nothingToPrint = QStringLiteral("罚款单中没有数据，请查实！");
    return s;
}

// Every field made here carries the kEmpty message as its required text, and the constructor takes
// it away from none, so a new field is mandatory unless its required text is cleared.
HeaderField field(const char* column, const char* name, const char* label, int row, int col,
                  HeaderField::Kind kind = HeaderField::Kind::Text) {
    HeaderField f;
    f.column = QString::fromUtf8(column);
    f.name = QString::fromUtf8(name);
    f.label = QString::fromUtf8(label);
    f.row = row;
    f.col = col;
    f.kind = kind;
    f.required = kEmpty;
    return f;
}

// The find fields over the list: the fine's columns, each one not blank narrowing the list,
// oldest day first; the trade narrows the staff lists of the person and the handler.
SearchDesc fineSearch() {
    const DocSpec& doc = FineStore::docSpec();
    using K = SearchBox::Kind;
    // The index becomes part of the box's name, Cmbfind(index), by which other code finds the box;
    // it is not its place in the panel, which row and col give.
    const auto box = [](K kind, int index, const char* label, const QString& column, int row, int col) {
        SearchBox b =
            searchBox(kind, QStringLiteral("Cmbfind(%1)").arg(index), {}, QString::fromUtf8(label), column);
        b.row = row;
        b.col = col;
        return b;
    };
    // Reads the trade box by its name, so the trade has to keep index 1. The text is read when a
    // staff list is entered, and thus follows the trade chosen by then.
    const auto staffOfTrade = [](SearchView& v) -> std::optional<QStringList> {
        return ListStore::staffOfTradeOrAll(v.text(QStringLiteral("Cmbfind(1)")).trimmed());
    };
    SearchBox site = box(K::List, 0, "工地名称", QStringLiteral("工地名称"), 0, 0);
    site.pickName = QStringLiteral("CmdLoad2");
    site.choose = GeneralChooser::pickerFor(ChooserMode::Site, {.caption = QStringLiteral("工地选取")});
    SearchBox trade = box(K::List, 1, "部门", QStringLiteral("部门"), 0, 2);
    trade.entered = [](SearchView&) { return ListStore::trades(); };
    SearchBox person = box(K::List, 2, "被罚款人：", QStringLiteral("姓名"), 0, 4);
    person.entered = staffOfTrade;
    SearchBox payWay = box(K::List, 3, "罚款支付方式：", QStringLiteral("付款方式"), 1, 0);
    payWay.items = FineStore::payWays();
    SearchBox handler = box(K::List, 4, "经办制单人：", doc.maker, 1, 2);
    handler.entered = staffOfTrade;
    std::vector<SearchBox> boxes{site, trade, person, payWay, handler};
    // Two boxes over the one column 日期 form the period: i = 0 gives Txtfind(0) with DTP(0) as the
    // start in column 0, i = 1 gives Txtfind(1) with DTP(1) as the end in column 2. The name has
    // to be replaced, since index 0 would otherwise make both Cmbfind(0), the name of the site
    // box.
    for (int i = 0; i < 2; ++i) {
        SearchBox date = box(i == 0 ? K::DateFrom : K::DateTo, 0, i == 0 ? "开始日期：" : "结束日期：",
                             QStringLiteral("日期"), 2, i * 2);
        date.name = QStringLiteral("Txtfind(%1)").arg(i);
        date.pickName = QStringLiteral("DTP(%1)").arg(i);
        boxes.push_back(date);
    }
    SearchDesc d;
    d.table = doc.table;
    d.columns = columnsOf(doc.header);
    d.dateColumns = dateColumnsOf(doc.header);
    d.numberColumns = numberColumnsOf(doc.header);
    // Fines of the same day follow by rowid, which keeps their order the same from one search to
    // the next.
    d.order = QStringLiteral("日期, rowid");
    d.alwaysOrdered = true;
    d.closes = false;
    d.noneFound = FineStore::kNoFine;
    d.noneFoundPlain = true;
    // The two dates take columns 0 to 3 of row 2, so the buttons start at column 4 of that row.
    SearchPanel panel{.name = {},
                      .boxes = boxes,
                      .searchName = QStringLiteral("Button1"),
                      .searchCaption = QStringLiteral("查询"),
                      .resetName = {},
                      .quitName = QStringLiteral("VsNetBut1"),
                      .quitCaption = QStringLiteral("关闭"),
                      .buttonsRow = 2,
                      .buttonsCol = 4};
    d.panels.push_back(panel);
    return d;
}

} // namespace

FineForm::FineForm(QWidget* parent) : DocEntryForm(fineSetup(), parent) {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // In the order a save checks them.
    HeaderField number = field("编号", "Txt(0)", "编号：", 0, 0);
    number.role = R::Number;
    HeaderField site = field("工地名称", "Cmb(0)", "工地名称", 1, 0, K::Combo);
    site.button = QStringLiteral("cmdLoad");
    site.choose = GeneralChooser::pickerFor(ChooserMode::Site, {.caption = QStringLiteral("工地选取")});
    HeaderField reason = field("备注", "Txt(1)", "罚款事由：", 3, 0);
    reason.span = 3;
    HeaderField payWay = field("付款方式", "Cmb(3)", "罚款支付方式：", 4, 2, K::List);
    payWay.items = FineStore::payWays();
    HeaderField date = field("日期", "Txt(4)", "罚款日期：", 0, 2, K::Date);
    date.role = R::Date;
    date.button = QStringLiteral("Command1(0)");
    // Decision of the document forms: the handler is the signed-in user, never typed.
    HeaderField maker = field("经办人", "Cmb(4)", "经办制单人：", 5, 0);
    maker.role = R::Maker;
    HeaderField trade = field("部门", "Cmb(1)", "部门：", 1, 2, K::Combo);
    trade.fill = ListStore::trades;
    // The staff of the chosen trade, all staff while none is chosen.
    HeaderField person = field("姓名", "Cmb(2)", "被罚款人：", 2, 0, K::Combo);
    // m_trade is assigned after addHeaderFields() below, so this list must not be filled before
    // then; it is read at each fill to follow the trade box.
    person.fill = [this] { return ListStore::staffOfTradeOrAll(m_trade->currentText().trimmed()); };
    addHeaderFields({number, site, reason, trade, field("金额", "Txt(2)", "罚款金额：", 2, 2), person,
                     field("大写", "Txt(3)", "大写：", 4, 0), payWay, date, maker});
    // The boxes exist once addHeaderFields() has built them, and they are looked up by column
    // name, so renaming a column above means renaming it here.
    m_trade = fields().comboOf(QStringLiteral("部门"));
    m_payWay = fields().comboOf(QStringLiteral("付款方式"));
    m_amount = fields().lineOf(QStringLiteral("金额"));
    m_words = fields().lineOf(QStringLiteral("大写"));
    InputFilters::NumKeyOnly(m_amount, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    // textChanged also fires when the code sets the text, so an amount put in by loading or
    // clearing gets its words just as a typed one does.
    connect(m_amount, &QLineEdit::textChanged, this, &FineForm::showWords);
    m_words->installEventFilter(this);
    m_search = new SearchView(fineSearch(), this);
    m_search->setSink(
        [this](const std::vector<QStringList>& rows) { FieldAccess::fillGrid(listGrid(), rows, true); });
    // The parent is asked for at the click, not now, because addListFields() below is what places
    // the panel; hiding that parent takes away the whole area around the find boxes.
    connect(m_search, &SearchView::quitPressed, this, [this] { m_search->parentWidget()->hide(); });
    addListFields(m_search);
    InputFilters::focusColourAll(this);
    // Comes last so that the reset finds every box, filter and connection in place.
    resetForm();
}

void FineForm::showWords() {
    m_words->setText(AmountInWords(Num::moneyOf(m_amount->text())));
}

// Refuses nothing itself; it is used as the last moment to bring the words in line before the fine
// is stored.
bool FineForm::checkDocument() {
    // The words always say the amount saved, whatever was typed over them.
    showWords();
    return true;
}

// Undoes the lock that loaded() puts on the payment way; without it a new fine begun after viewing
// a saved one could not choose how it is paid.
void FineForm::startedNew() {
    m_payWay->setEnabled(true);
}

void FineForm::loaded(const DocRecord&) {
    // A saved fine keeps its payment way: its debt or its ledger row depends on it.
    m_payWay->setEnabled(false);
}

void FineForm::openingSteps() {
    // A fine is printed from the form as it stands (an empty one is told so), so 打印 is on.
    button(Print)->setEnabled(true);
}

void FineForm::search() {
    // The find panel leaves the way to a new fine open.
    button(Add)->setEnabled(true);
    // The find boxes are reset before the panel is shown, so each search starts without the
    // conditions of the last.
    m_search->reset();
    openListPanel();
}

// The filter sees the event before the box does and does not swallow it, leaving that decision to
// the base class. Typed text may therefore still reach the words box, and checkDocument() settles
// it at the save.
bool FineForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_words && InputFilters::enteredByUser(e)) showWords();
    return DocEntryForm::eventFilter(watched, e);
}
