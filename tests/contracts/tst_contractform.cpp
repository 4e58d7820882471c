/*
 * Drives the subcontract form as a clerk would, through its tabs, toolbars, lists and inputs, and
 * checks the prompts, the database rows and the exported files that follow. A test sets up a
 * TestEnv, fills the database where needed and then opens the form through Driver, which finds
 * widgets by object name. Answers to prompts and dialogs have to be queued before the step that
 * raises them, because that step does not return until it is answered. The form's edit mode is
 * followed throughout: 0 with nothing in hand, 1 while adding and 2 with a stored row loaded.
 */
#include "ContractFixture.h"
#include "ExportCheck.h"
#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "contracts/ContractForm.h"
#include "core/app/AppPaths.h"
#include "core/common/SpreadsheetReader.h"
#include "core/common/ZipArchive.h"
#include "documents/ContractFormParts.h"
#include "mainwin/FormOpener.h"
#include "mainwin/Rights.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

using namespace ContractFixture;

namespace {

// Holds the form for one test and wraps the lookups and gestures the tests share. It keeps a
// reference to the environment, so the TestEnv must be declared before the Driver and is then
// destroyed after the form.
struct Driver {
    TestEnv& env;
    ContractForm form;
    explicit Driver(TestEnv& e) : env(e) {
        form.show();
        QApplication::setActiveWindow(&form);
        // Focus events reach a widget only in an active window, and several amounts are worked out
        // when their box gains focus. An inactive window gives a warning here, and those tests
        // then fail later.
        if (!QTest::qWaitForWindowActive(&form)) qWarning("form not active");
    }
    // Gives null after a warning when no child has that name and type. Most callers use the result
    // at once, so the warning is the last hint before a crash.
    template <class T = QWidget> T* w(const QString& name) {
        T* x = form.findChild<T*>(name);
        if (!x) qWarning("no %s", qPrintable(name));
        return x;
    }
    QLineEdit* line(const QString& name) { return w<QLineEdit>(name); }
    QComboBox* combo(const QString& name) { return w<QComboBox>(name); }
    void press(const QString& bar, QStringView caption) {
        QAction* a = FormParts::button(w<QToolBar>(bar), caption);
        // The button and its toolbar are checked apart, as a settled contract disables a whole
        // toolbar. On failure QVERIFY2 leaves press before the trigger, and the calling test goes
        // on.
        QVERIFY2(a && a->isEnabled() && w<QToolBar>(bar)->isEnabled(), qPrintable(bar + caption.toString()));
        a->trigger();
    }
    // What a user picks from a combo's list after entering it.
    void choose(const QString& name, const QString& entry) {
        QComboBox* c = combo(name);
        // Focus comes before the search, so that a list filled when its box is entered is already
        // there for findText.
        c->setFocus(Qt::MouseFocusReason);
        const int i = c->findText(entry);
        QVERIFY2(i >= 0, qPrintable(name + QLatin1Char('/') + entry));
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand for handlers that listen to it.
        emit c->activated(i);
    }
    // HT001's settlement statement exported from 预览 and read back; empty when unreadable.
    SpreadsheetReader::CellRows exportedStatement() {
        // Tab 7 holds the settlement. The site is set before the contract, the order in which a
        // clerk fills the two boxes.
        form.tabs()->setCurrentIndex(7);
        combo(QStringLiteral("CmbJsGd"))->setEditText(kSite);
        choose(QStringLiteral("CmbJS"), QStringLiteral("HT001"));
        const QString book = env.path(QStringLiteral("结算单.xlsx"));
        // Stands in for the file dialog. The path is captured by value, and the chooser is taken
        // out again after the export so that it does not answer for later ones.
        Excel::setExportPathChooser([book](QWidget*) { return book; });
        press(QStringLiteral("TobarJS"), u"预览");
        Excel::setExportPathChooser({});
        keepForReading(book, QStringLiteral("合同结算单"));
        SpreadsheetReader read;
        SpreadsheetReader::CellRows cells;
        // Both steps must succeed; the caller gets no rows otherwise and fails on its own checks.
        if (!read.open(book) || !read.readCells(QStringLiteral("结果"), &cells)) return {};
        return cells;
    }
    // The site chooser answered with its first site.
    void pickFirstSite() {
        // Call this before the step that opens the chooser. The answer waits in env.dialogs,
        // selects row 1, the first below the heads, and clicks the dialog's own button so that its
        // normal acceptance code runs.
        env.dialogs.then([](QDialog* d) {
            auto* g = d->findChild<FlexGrid*>(QStringLiteral("MSF"));
            g->setCurrentCell(1, 0);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Cmd1")), Qt::LeftButton);
            return d->result();
        });
    }
};

} // namespace

// The tests share no data: each builds its own TestEnv, so numbers such as HT001 or FBS001 start
// afresh and the order of the tests does not matter.
class TstContractForm : public QObject {
    Q_OBJECT

private slots:
    // Opened from a menu item, the form shows only the tabs the user's tab rights allow.
    void tabRights() {
        TestEnv env;
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({18, 21}));
        Rights::apply(rightsWith({18, 21}));
        QList<bool> visible;
        int current = -1;
        // The dialog blocks inside OpenRegisteredForm, so the tabs are looked at from this handler
        // and the findings are copied out to be compared after the call has returned.
        env.dialogs.then([&](QDialog* d) {
            auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            for (int i = 0; i < tabs->count(); ++i)
                visible << tabs->isTabVisible(i);
            current = tabs->currentIndex();
            return int(QDialog::Rejected);
        });
        OpenOptions o;
        o.opener = QStringLiteral("HTBG");
        QCOMPARE(OpenRegisteredForm(QStringLiteral("分包合同管理"), o), int(QDialog::Rejected));
        // Rights 18 and 21 leave tabs 3 and 6 visible, and the menu item HTBG lands on tab 3.
        QCOMPARE(visible, (QList<bool>{false, false, false, true, false, false, true, false}));
        QCOMPARE(current, 3);
        o.opener = QStringLiteral("HtDj");
        // These rights do not cover HtDj. The separate code tells a refusal from a form that
        // opened and was then rejected.
        QCOMPARE(OpenRegisteredForm(QStringLiteral("分包合同管理"), o), kFormRefused);
    }

    void partiesAndItems() {
        TestEnv env;
        Driver d(env);
        d.form.tabs()->setCurrentIndex(0);
        d.press(QStringLiteral("Tobar1"), u"添加");
        QCOMPARE(d.line(QStringLiteral("Txt1(0)"))->text(), QStringLiteral("FBS001"));
        // The name is set as free text, since the register is still empty.
        d.combo(QStringLiteral("Cmbzt"))->setEditText(kSub);
        d.press(QStringLiteral("Tobar1"), u"保存");
        // The save stops at the first thing missing: one message, although the position and the
        // postcode are blank as well.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("法人代表不能为空！")});
        for (const auto& [box, text] : QList<std::pair<QString, QString>>{
                 {"Txt1(8)", "张三"}, {"Txt1(9)", "经理"}, {"Txt1(10)", "310000"}})
            typeInto(d.line(box), text);
        env.prompts.clear();
        // Saving ends with the question whether to add another; the "no" has to be queued before
        // the button is pressed.
        env.prompts.no();
        d.press(QStringLiteral("Tobar1"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功，是否继续添加下一条记录?")});
        // No payment limit was entered, and 0 is stored for it.
        QCOMPARE(rows(QStringLiteral("SELECT 编号, 分包商名称, 法人代表, 付款限额 FROM 分包商")),
                 QStringList{QStringLiteral("FBS001|宏达劳务|张三|0")});
        QCOMPARE(d.w<FlexGrid>(QStringLiteral("MSFZT"))->textMatrix(1, 1), kSub);

        d.form.tabs()->setCurrentIndex(1);
        d.press(QStringLiteral("Tobar3"), u"添加");
        QCOMPARE(d.line(QStringLiteral("Txt2(0)"))->text(), QStringLiteral("XM001"));
        typeInto(d.line(QStringLiteral("Txt2(1)")), QStringLiteral("返工"));
        // The currency sign typed after the price does not reach the table: "12.5元" is stored as
        // 12.5.
        typeInto(d.line(QStringLiteral("Txt2(2)")), QStringLiteral("12.5元"));
        env.prompts.clear();
        d.press(QStringLiteral("Tobar3"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择或输入计量单位！")});
        d.combo(QStringLiteral("Cmb3"))->setEditText(QStringLiteral("吨"));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("Tobar3"), u"保存");
        QCOMPARE(rows(QStringLiteral("SELECT * FROM 项目表")),
                 QStringList{QStringLiteral("XM001|返工|吨|12.5")});
        // After a save without a further record the form is back at rest, with nothing being added
        // or edited.
        QCOMPARE(d.form.editMode(), 0);
    }

    void contractWithItsDocument() {
        TestEnv env;
        world();
        // world() brings a contract of its own; with the table emptied the proposed number is
        // HT001.
        exec(QStringLiteral("DELETE FROM 合同表"));
        Driver d(env);
        d.form.tabs()->setCurrentIndex(2);
        d.press(QStringLiteral("Tobar2"), u"添加");
        QCOMPARE(d.line(QStringLiteral("Txt(0)"))->text(), QStringLiteral("HT001"));
        QVERIFY(d.line(QStringLiteral("Txt(0)"))->isEnabled());
        d.choose(QStringLiteral("Cmb(0)"), QStringLiteral("分包合同"));
        d.choose(QStringLiteral("Cmb(1)"), kSite);
        // Choosing the site fills in its address and its area, and the area of 1200 is the
        // quantity the amount is worked out from.
        QCOMPARE(d.line(QStringLiteral("Txt(2)"))->text(), QStringLiteral("江南大道8号"));
        QCOMPARE(d.line(QStringLiteral("Txt(3)"))->text(), QStringLiteral("1200"));
        d.choose(QStringLiteral("Cmb(2)"), kOwn);
        d.choose(QStringLiteral("Cmb(3)"), kSub);
        QCOMPARE(d.line(QStringLiteral("Txt(16)"))->text(), QStringLiteral("张三"));
        d.choose(QStringLiteral("Cmb(4)"), QStringLiteral("瓦工"));
        typeInto(d.line(QStringLiteral("Txt(4)")), QStringLiteral("2.5"));
        // Entering the amount box multiplies price by area: 2.5 x 1200 = 3000.00. The text is
        // selected whole, so that typing replaces it.
        d.line(QStringLiteral("Txt(5)"))->setFocus();
        QCOMPARE(d.line(QStringLiteral("Txt(5)"))->text(), QStringLiteral("3000.00"));
        QCOMPARE(d.line(QStringLiteral("Txt(5)"))->selectedText(), QStringLiteral("3000.00"));
        typeInto(d.line(QStringLiteral("Txt(18)")), QStringLiteral("80"));
        // The end date is still blank.
        d.press(QStringLiteral("Tobar2"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请把合同信息填写完整！")});
        d.w<ContractDateBox>(QStringLiteral("DTP(1)"))->setDay(QDate(2014, 12, 31));
        env.prompts.clear();
        d.press(QStringLiteral("Tobar2"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您已成功保存该数据！")});
        // The parties are chosen by name but stored by number, FBS001 and FBS002, and the amount
        // shown as 3000.00 is stored as 3000. The start and signing dates were not typed in this
        // test.
        QCOMPARE(rows(QStringLiteral("SELECT 编号, 工程名称, 甲方编号, 乙方编号, 合同金额, 开始时间, "
                                     "签订日期, 付款限额 FROM 合同表")),
                 QStringList{QStringLiteral("HT001|城东花园|FBS001|FBS002|3000|2014-03-01|2014-07-01|80")});
        const QString path = AppPaths::contractDir() + QStringLiteral("/HT001.docx");
        QVERIFY(QFile::exists(path));
        // One address means that the saved contract was opened once on the desktop.
        QCOMPARE(env.desktop.urls().size(), 1);
        ZipArchive z;
        QVERIFY(z.open(path));
        QByteArray xml;
        QVERIFY(z.read(QStringLiteral("word/document.xml"), &xml));
        const QString text = QString::fromUtf8(xml);
        // The angle brackets around HT001 and 3000.00 require the value to fill a text element
        // alone, so a longer number that merely contains it does not pass.
        for (const QString& s :
             {QStringLiteral(">HT001<"), kOwn, kSub, QStringLiteral("江南大道8号"),
              QStringLiteral(">3000.00<"), QStringLiteral("2014-12-31"), QStringLiteral("2014-07-01")})
            QVERIFY2(text.contains(s), qPrintable(s));
        QCOMPARE(d.w<FlexGrid>(QStringLiteral("MSF"))->textMatrix(1, 0), QStringLiteral("HT001"));
    }

    // Loading a contract from the list fills the tabs; opening a shown date keeps it.
    void loadingAContract() {
        TestEnv env;
        world();
        dealings();
        // Stored before the form is opened, so the payment has to come from the database when the
        // contract is loaded.
        QVERIFY(ContractStore::savePayment(payment(1, 100), ContractStore::Insert));
        Driver d(env);
        auto* list = d.w<FlexGrid>(QStringLiteral("MSF"));
        // Moving the current cell is enough to load the contract; no click is needed.
        list->setCurrentCell(1, 0);
        QCOMPARE(d.form.editMode(), 2);
        QCOMPARE(d.combo(QStringLiteral("Cmb(3)"))->currentText(), kSub);
        QCOMPARE(d.w<QLabel>(QStringLiteral("LabJS(0)"))->text(), QStringLiteral("未结算"));
        // Three rows are the heads and the two variations that dealings() stores.
        QCOMPARE(d.w<FlexGrid>(QStringLiteral("MSFBG"))->rows(), 3);
        QCOMPARE(d.w<FlexGrid>(QStringLiteral("MSFFK"))->textMatrix(1, 4), QStringLiteral("100.00"));
        auto* start = d.w<ContractDateBox>(QStringLiteral("DTP(0)"));
        QCOMPARE(start->day(), QStringLiteral("2014-07-01"));
        // Presses 4 pixels inside the right edge, at half height, where the box opens its
        // calendar.
        const auto openCalendar = [](QWidget* box) {
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        };
        openCalendar(start);
        QCOMPARE(start->day(), QStringLiteral("2014-07-01"));
        // An open popup would take the next mouse press for itself, so it is closed before the
        // second box is tried.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        auto* blank = d.w<ContractDateBox>(QStringLiteral("DTPFK"));
        QVERIFY(blank->isBlank());
        openCalendar(blank);
        QCOMPARE(blank->day(), QStringLiteral("2014-07-01")); // a blank one opens on today
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QCOMPARE(d.w<ContractDateBox>(QStringLiteral("DTP(2)"))->day(), QStringLiteral("2014-06-30"));

        // A settled contract locks the transaction tabs.
        exec(QStringLiteral("UPDATE 合同表 SET 结算标志 = 0"));
        list->setCurrentCell(1, 1);
        FormSteps::clickCell(list, 1, 1);
        QCOMPARE(d.w<QLabel>(QStringLiteral("LabJS(2)"))->text(), QStringLiteral("已结算"));
        // The toolbar is disabled as a whole, which keeps payments from being added, changed or
        // deleted.
        QVERIFY(!d.w<QToolBar>(QStringLiteral("TobarFK"))->isEnabled());
    }

    // A header click that re-sorts the list ends with the contract of the current row loaded.
    void headerSortLoadsTheCurrentRow() {
        TestEnv env;
        world();
        // With HT001 from world() there are three contracts, enough for both sort orders to be
        // told apart.
        for (const char* no : {"HT002", "HT003"})
            QVERIFY(ContractStore::saveContract(newContract(QString::fromLatin1(no)), ContractStore::Insert));
        Driver d(env);
        auto* list = d.w<FlexGrid>(QStringLiteral("MSF"));
        auto* tabs = d.w<QTabWidget>(QStringLiteral("SSTab1"));
        // Searched on the page of tab 2, so that the box found is the one belonging to the
        // contract itself.
        QLineEdit* shown = tabs->widget(2)->findChild<QLineEdit*>(QStringLiteral("Txt(0)"));
        int noCol = -1;
        // The column is found by its head and not by a fixed position; contains lets the head
        // carry more than the bare name.
        for (int c = 0; c < list->cols(); ++c)
            if (list->textMatrix(0, c).contains(QStringLiteral("合同编号"))) noCol = c;
        QVERIFY(noCol >= 0);
        const int first = FormSteps::rowWith(list, noCol, QStringLiteral("HT001"));
        QVERIFY(first > 0);
        FormSteps::clickCell(list, first, noCol);
        QCOMPARE(shown->text(), QStringLiteral("HT001"));
        FormSteps::clickHeader(list, noCol); // ascending
        FormSteps::clickHeader(list, noCol); // descending
        QCOMPARE(list->textMatrix(1, noCol), QStringLiteral("HT003"));
        // Sorting moves the contracts but leaves the current row number alone. If HT001 stood in
        // row 1, that row now holds HT003, and the inputs must show HT003; otherwise a save would
        // go to a contract other than the one marked.
        QCOMPARE(list->row(), first);
        QCOMPARE(shown->text(), list->textMatrix(first, noCol));
    }

    // A payment above what may be paid is refused, also when 保存 is pressed straight after typing.
    void paymentAgainstThePayableAmount() {
        TestEnv env;
        world();
        dealings();
        QVERIFY(ContractStore::savePayment(payment(1, 30000), ContractStore::Insert));
        Driver d(env);
        d.form.tabs()->setCurrentIndex(6);
        // Queued first, because pressing 添加 on this tab opens the site chooser.
        d.pickFirstSite();
        d.press(QStringLiteral("TobarFK"), u"添加");
        QCOMPARE(d.combo(QStringLiteral("CmbFkGd"))->currentText(), kSite);
        // The site picked, its contracts are listed before the user steps into their box.
        QVERIFY(d.combo(QStringLiteral("CmbFK(0)"))->findText(QStringLiteral("HT001")) >= 0);
        d.choose(QStringLiteral("CmbFK(0)"), QStringLiteral("HT001"));
        QCOMPARE(d.line(QStringLiteral("TxtFK(0)"))->text(), kSub);
        // Payments are numbered within the contract: number 1 is stored, so 2 is proposed.
        QCOMPARE(d.line(QStringLiteral("TxtFK(1)"))->text(), QStringLiteral("2"));
        QCOMPARE(d.w<QLabel>(QStringLiteral("LabJS(5)"))->text(), QStringLiteral("未结算"));
        QCOMPARE(d.w<FlexGrid>(QStringLiteral("MSFFK"))->rows(), 2);
        d.choose(QStringLiteral("CmbFK(1)"), QStringLiteral("现金"));
        // Cash needs no entry in TxtFK(4), and the box is disabled for it.
        QVERIFY(!d.line(QStringLiteral("TxtFK(4)"))->isEnabled());
        d.line(QStringLiteral("TxtFK(2)"))->setFocus();
        QCOMPARE(d.line(QStringLiteral("TxtFK(2)"))->text(), QStringLiteral("45800.00")); // proposed
        // One hundredth above the proposal. Triggering the button does not take the focus from the
        // box, so the save has to check the text itself and cannot count on a check made when the
        // box is left.
        typeInto(d.line(QStringLiteral("TxtFK(2)")), QStringLiteral("45800.01"));
        env.prompts.clear();
        d.press(QStringLiteral("TobarFK"), u"保存");
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：45800元")});
        // The count is still 1, the payment stored at the start, so the refused one was not
        // written.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同付款表")), QStringList{QStringLiteral("1")});
        // Still adding after the refusal: the clerk can correct the amount and save again without
        // starting over.
        QCOMPARE(d.form.editMode(), 1);

        // Exactly the payable amount is allowed; the limit itself is included.
        typeInto(d.line(QStringLiteral("TxtFK(2)")), QStringLiteral("45800"));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("TobarFK"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您已成功保存该数据！是否打印付款单")});
        // The amount in words is derived from the figure, and the site is stored with the payment.
        QCOMPARE(
            rows(QStringLiteral("SELECT 机器编号, 金额, 大写, 工地名称 FROM 合同付款表 WHERE 机器编号 = 2")),
            QStringList{QStringLiteral("2|45800|肆万伍仟捌佰元整|城东花园")});
        // The payment also books a ledger row. Its document number joins the contract and the
        // payment number, GbsFk:HT001:2, which ties the row to this payment.
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 贷方金额, 工地名称 FROM 资金流水表 WHERE 单据编号 = 'GbsFk:HT001:2'")),
                 QStringList{QStringLiteral("45800|城东花园")});
        QCOMPARE(d.w<FlexGrid>(QStringLiteral("MSFFK"))->rows(), 3);
        QCOMPARE(d.form.editMode(), 0);

        // A payment taken from the history may keep its own amount.
        d.w<FlexGrid>(QStringLiteral("MSFFK"))->setCurrentCell(2, 0);
        QCOMPARE(d.form.editMode(), 2);
        env.prompts.clear();
        env.prompts.no();
        // The two payments use up what may be paid, so a check against the remainder alone would
        // refuse this unchanged row. The loaded payment's own amount has to be counted back in.
        d.press(QStringLiteral("TobarFK"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您已成功保存该数据！是否打印付款单")});
    }

    void variationComputesItsAmount() {
        TestEnv env;
        world();
        Driver d(env);
        d.form.tabs()->setCurrentIndex(3);
        d.pickFirstSite();
        d.press(QStringLiteral("TobarBG"), u"添加");
        QCOMPARE(d.combo(QStringLiteral("cmbBG(3)"))->currentText(), QStringLiteral("vorel"));
        d.choose(QStringLiteral("cmbBG(0)"), QStringLiteral("HT001"));
        // The contract has no variations yet, so the numbering starts at 1.
        QCOMPARE(d.line(QStringLiteral("TxtBG(1)"))->text(), QStringLiteral("1"));
        d.choose(QStringLiteral("cmbBG(1)"), QStringLiteral("减少"));
        d.choose(QStringLiteral("cmbBG(2)"), QStringLiteral("间"));
        typeInto(d.line(QStringLiteral("TxtBG(2)")), QStringLiteral("取消隔墙"));
        // The letter is answered with a message and does not stay in the quantity: the product
        // further down is worked out with 12.5.
        typeInto(d.line(QStringLiteral("TxtBG(3)")), QStringLiteral("12.5a"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("必须为数字")});
        typeInto(d.line(QStringLiteral("TxtBG(4)")), QStringLiteral("80"));
        d.line(QStringLiteral("TxtBG(5)"))->setFocus();
        // 12.5 x 80 = 1000.00, worked out as the amount box is entered.
        QCOMPARE(d.line(QStringLiteral("TxtBG(5)"))->text(), QStringLiteral("1000.00"));
        // The product is a proposal: typed over, the clerk's own amount is saved.
        QTest::keyClicks(d.line(QStringLiteral("TxtBG(5)")), QStringLiteral("950"));
        QCOMPARE(d.line(QStringLiteral("TxtBG(5)"))->text(), QStringLiteral("950"));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("TobarBG"), u"保存");
        QCOMPARE(rows(QStringLiteral("SELECT 变更性质, 数量, 金额, 项目经理, 登记日期 FROM 合同变更表")),
                 QStringList{QStringLiteral("减少|12.5|950|vorel|2014-07-01")});
        // 74050 and 950 make 75000, so the payable amount falls by the 950 that was saved and not
        // by the product of 1000.
        QCOMPARE(ContractStore::payable(QStringLiteral("HT001")).toDouble(), 74050.0);
    }

    // A contract naming a party that is not registered: the lookup's message, then the save's
    // failure; nothing is written, and the 甲方 is not looked up once the 乙方 failed.
    void contractWithAnUnknownParty_data() {
        QTest::addColumn<QString>("partyA");
        QTest::addColumn<QString>("partyB");
        // Rows are named after the party that is unknown; the other one is registered by world().
        QTest::newRow("乙方") << kOwn << "宏大劳务";
        QTest::newRow("甲方") << "砚澄建设" << kSub;
        // With both unknown the expected messages stay the same two, which shows that the second
        // lookup is not made.
        QTest::newRow("both") << "砚澄建设"
                              << "宏大劳务";
    }
    void contractWithAnUnknownParty() {
        QFETCH(QString, partyA);
        QFETCH(QString, partyB);
        TestEnv env;
        world();
        exec(QStringLiteral("DELETE FROM 合同表"));
        Driver d(env);
        d.form.tabs()->setCurrentIndex(2);
        d.press(QStringLiteral("Tobar2"), u"添加");
        d.choose(QStringLiteral("Cmb(0)"), QStringLiteral("分包合同"));
        d.choose(QStringLiteral("Cmb(1)"), kSite);
        // Set as text, because a name that is not registered cannot be picked from the list.
        d.combo(QStringLiteral("Cmb(2)"))->setEditText(partyA);
        d.combo(QStringLiteral("Cmb(3)"))->setEditText(partyB);
        d.choose(QStringLiteral("Cmb(4)"), QStringLiteral("瓦工"));
        typeInto(d.line(QStringLiteral("Txt(4)")), QStringLiteral("2.5"));
        typeInto(d.line(QStringLiteral("Txt(18)")), QStringLiteral("80"));
        d.w<ContractDateBox>(QStringLiteral("DTP(1)"))->setDay(QDate(2014, 12, 31));
        env.prompts.clear();
        d.press(QStringLiteral("Tobar2"), u"保存");
        // The lookup reports first, then the save. A second lookup would put its message between
        // the two and fail the comparison.
        QCOMPARE(env.prompts.texts(), (QStringList{"数据库中不存在信息，请核实！", "保存数据库失败！"}));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同表")), QStringList{QStringLiteral("0")});
        QVERIFY(env.desktop.urls().isEmpty());
        // The inputs are left as they were, so the party can be corrected and the contract saved
        // again.
        QCOMPARE(d.line(QStringLiteral("Txt(0)"))->text(), QStringLiteral("HT001"));
    }

    // 预览 of a document the desktop cannot open says so with its path and keeps the contract
    // shown; once it opens, the tab is emptied.
    void previewThatCannotOpen() {
        TestEnv env;
        world();
        Driver d(env);
        d.form.tabs()->setCurrentIndex(2);
        d.w<FlexGrid>(QStringLiteral("MSF"))->setCurrentCell(1, 0);
        const QString no = d.line(QStringLiteral("Txt(0)"))->text();
        QVERIFY(!no.isEmpty());
        // From here the desktop reports failure for what it is asked to open.
        env.desktop.result = false;
        env.prompts.clear();
        d.press(QStringLiteral("Tobar2"), u"预览");
        const QString path = AppPaths::contractDir() + QLatin1Char('/') + no + QStringLiteral(".docx");
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("无法打开合同文件！")));
        QVERIFY(env.prompts.last().contains(path));
        // The document is made before it is opened, so the file stays although the desktop refused
        // it, and the message can name a path that exists.
        QVERIFY(QFile::exists(path));
        QCOMPARE(d.line(QStringLiteral("Txt(0)"))->text(), no);
        // Still editing the loaded contract: the tab is emptied only when the document has opened.
        QCOMPARE(d.form.editMode(), 2);
        env.desktop.result = true;
        env.prompts.clear();
        d.press(QStringLiteral("Tobar2"), u"预览");
        QVERIFY(env.prompts.texts().isEmpty());
        // This time the document opened, so the inputs are cleared and the form is at rest.
        QCOMPARE(d.line(QStringLiteral("Txt(0)"))->text(), QString());
        QCOMPARE(d.form.editMode(), 0);
    }

    // A claim is priced from its item; one whose item is not in the catalogue is not saved.
    void claimFromItsItem() {
        TestEnv env;
        world();
        Driver d(env);
        d.form.tabs()->setCurrentIndex(4);
        d.pickFirstSite();
        d.press(QStringLiteral("TobarSP"), u"添加");
        d.choose(QStringLiteral("CmbSp(0)"), QStringLiteral("HT001"));
        // Entering the amount without a price and a quantity reports both, price first, and puts
        // 0.00 into the box.
        d.line(QStringLiteral("TxtSp(5)"))->setFocus();
        QCOMPARE(env.prompts.texts(), (QStringList{"成本单价不能为空！", "索赔数量不能为空！"}));
        QCOMPARE(d.line(QStringLiteral("TxtSp(5)"))->text(), QStringLiteral("0.00"));
        // The item brings its unit and a price of 50 with it.
        d.choose(QStringLiteral("CmbSp(1)"), QStringLiteral("返工"));
        QCOMPARE(d.line(QStringLiteral("TxtSp(2)"))->text(), QStringLiteral("次"));
        QCOMPARE(d.line(QStringLiteral("TxtSp(3)"))->text(), QStringLiteral("50"));
        typeInto(d.line(QStringLiteral("TxtSp(4)")), QStringLiteral("4"));
        d.line(QStringLiteral("TxtSp(5)"))->setFocus();
        // 50 x 4 = 200.00, again selected so that it can be typed over.
        QCOMPARE(d.line(QStringLiteral("TxtSp(5)"))->text(), QStringLiteral("200.00"));
        QCOMPARE(d.line(QStringLiteral("TxtSp(5)"))->selectedText(), QStringLiteral("200.00"));
        // The item is typed over after pricing, so the price and amount on screen are still those
        // of the former item. The save has to look the name up afresh, and refuses it.
        d.combo(QStringLiteral("CmbSp(1)"))->setEditText(QStringLiteral("窝工"));
        env.prompts.clear();
        d.press(QStringLiteral("TobarSP"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据库中不存在信息，请核实！")});
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同索赔表")), QStringList{QStringLiteral("0")});
        d.combo(QStringLiteral("CmbSp(1)"))->setEditText(QStringLiteral("返工"));
        env.prompts.clear();
        // One answer is enough for two messages: the first is a notice, the second asks whether to
        // print.
        env.prompts.no();
        d.press(QStringLiteral("TobarSP"), u"保存");
        QCOMPARE(env.prompts.texts(),
                 (QStringList{"您已成功保存该数据！", "您已成功保存该数据！是否打印索赔单"}));
        // The claim stores the item's number, XM001, while the history below shows its name.
        QCOMPARE(rows(QStringLiteral("SELECT 项目编号, 数量, 金额, 项目经理 FROM 合同索赔表")),
                 QStringList{QStringLiteral("XM001|4|200|vorel")});
        QCOMPARE(d.w<FlexGrid>(QStringLiteral("MSFSp"))->textMatrix(1, 2), QStringLiteral("返工"));
    }

    // A history row comes back into the inputs by its columns, its date into the picker and
    // the subcontractor looked up; deleting it says so and shows what is left.
    void historyRowBackAndDeleted_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("amountBox");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("table");
        // How many rows the table holds after the deletion: dealings() stores two variations and
        // one reward, which leaves 1 and 0.
        QTest::addColumn<int>("left");
        QTest::newRow("变更") << 3 << "BG"
                              << "TxtBG(5)"
                              << "2000.00"
                              << "2014-07-02"
                              << "您已成功删除该合同变更！"
                              << "合同变更表" << 1;
        QTest::newRow("奖励") << 5 << "JY"
                              << "TxtJY(3)"
                              << "300.00"
                              << "2014-07-04"
                              << "您已成功删除该合同奖励！"
                              << "合同奖励表" << 0;
    }
    void historyRowBackAndDeleted() {
        QFETCH(int, tab);
        QFETCH(QString, prefix);
        QFETCH(QString, amountBox);
        QFETCH(QString, amount);
        QFETCH(QString, day);
        QFETCH(QString, deleted);
        QFETCH(QString, table);
        QFETCH(int, left);
        TestEnv env;
        world();
        dealings();
        Driver d(env);
        // The contract is loaded first, since the histories on the other tabs belong to it.
        d.w<FlexGrid>(QStringLiteral("MSF"))->setCurrentCell(1, 0);
        d.form.tabs()->setCurrentIndex(tab);
        // The widgets of a tab share its prefix: BG gives MSFBG, TxtBG(0), DTPBG and TobarBG, so
        // one test body serves both rows of the table.
        auto* history = d.w<FlexGrid>(QStringLiteral("MSF") + prefix);
        history->setCurrentCell(1, 1);
        QCOMPARE(d.form.editMode(), 2);
        QCOMPARE(d.line(amountBox)->text(), amount);
        // The history row does not have to name the subcontractor; the box is filled by a lookup.
        QCOMPARE(d.line(QStringLiteral("Txt%1(0)").arg(prefix))->text(), kSub);
        QCOMPARE(d.w<ContractDateBox>(QStringLiteral("DTP") + prefix)->day(), day);
        env.prompts.clear();
        d.press(QStringLiteral("Tobar") + prefix, u"删除");
        QCOMPARE(env.prompts.texts(), QStringList{deleted});
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM ") + table), QStringList{QString::number(left)});
        // The grid keeps its row of heads, so it has one row more than the table has records.
        QCOMPARE(history->rows(), left + 1);
        QCOMPARE(d.form.editMode(), 0);
        // The picker is blank again after the deletion, so the day of the deleted row cannot slip
        // into the next entry.
        QVERIFY(d.w<ContractDateBox>(QStringLiteral("DTP") + prefix)->isBlank());
    }

    void settlementOnce() {
        TestEnv env;
        world();
        dealings();
        Driver d(env);
        d.form.tabs()->setCurrentIndex(7);
        d.combo(QStringLiteral("CmbJsGd"))->setEditText(kSite);
        d.choose(QStringLiteral("CmbJS"), QStringLiteral("HT001"));
        // Choosing the contract already works the amount out, dealings included.
        QCOMPARE(d.line(QStringLiteral("TxtJS(8)"))->text(), QStringLiteral("95800.00"));
        // Entered, the amount is worked out again and proposed, selected whole.
        d.line(QStringLiteral("TxtJS(8)"))->setFocus();
        QCOMPARE(d.line(QStringLiteral("TxtJS(8)"))->selectedText(), QStringLiteral("95800.00"));
        QCOMPARE(d.w<QLabel>(QStringLiteral("LabJS(1)"))->text(), QStringLiteral("未结算"));
        auto* statement = d.w<FlexGrid>(QStringLiteral("MSFJS"));
        QVERIFY(statement->rows() > 5);
        // Settled by a note of debt: no money moves, and the ledger is expected to stay empty
        // below.
        d.combo(QStringLiteral("CmbJsZt"))->setEditText(QStringLiteral("欠条"));
        env.prompts.no();
        d.press(QStringLiteral("TobarJS"), u"结算");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您已成功保存该数据！是否打印结算单")});
        // The remark was left untouched and is stored as 无.
        QCOMPARE(rows(QStringLiteral("SELECT 合同结算金额, 备注, 结算状态 FROM 合同结算表")),
                 QStringList{QStringLiteral("95800|无|欠条")});
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 资金流水表")), QStringList{QStringLiteral("0")});
        // Saved once, it cannot be saved again as new.
        QVERIFY(!FormParts::button(d.w<QToolBar>(QStringLiteral("TobarJS")), u"结算")->isEnabled());
        QVERIFY(FormParts::button(d.w<QToolBar>(QStringLiteral("TobarJS")), u"重新结算")->isEnabled());
        QCOMPARE(d.w<QLabel>(QStringLiteral("LabJS(1)"))->text(), QStringLiteral("已结算"));

        // The statement goes to a workbook as it shows: its title, label pairs, section titles and
        // totals each one merged cell holding its text once.
        const QString book = env.path(QStringLiteral("结算单.xlsx"));
        // Set around this one export and removed straight after it, before anything is checked.
        Excel::setExportPathChooser([book](QWidget*) { return book; });
        env.prompts.clear();
        d.press(QStringLiteral("TobarJS"), u"预览");
        Excel::setExportPathChooser({});
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导出成功！")});
        ZipArchive z;
        QVERIFY(z.open(book));
        QByteArray sheet;
        QVERIFY(z.read(QStringLiteral("xl/worksheets/sheet1.xml"), &sheet));
        // Grid rows count from 0 and sheet rows from 1, so the section title in row 4 is merged as
        // A5:H5 and the one in row 8 as A9:H9.
        QCOMPARE(statement->textMatrix(4, 0), QStringLiteral("合同变更增项明细"));
        QCOMPARE(statement->textMatrix(8, 0), QStringLiteral("合同变更减项明细"));
        QVERIFY(sheet.contains("<mergeCell ref=\"A1:H1\"/>"));
        QVERIFY(sheet.contains("<mergeCell ref=\"A2:B2\"/>"));
        QVERIFY(sheet.contains("<mergeCell ref=\"C2:D2\"/>"));
        QVERIFY(sheet.contains("<mergeCell ref=\"A5:H5\"/>"));
        QVERIFY(sheet.contains("<mergeCell ref=\"B8:H8\"/>")); // the section's total
        QVERIFY(sheet.contains("<mergeCell ref=\"A9:H9\"/>"));
        // Counted in the sheet's own XML: the cells covered by a merge must not repeat the text.
        // The brackets in the next two searches limit them to whole cell texts.
        QCOMPARE(sheet.count("合同结算单"), 1);
        QCOMPARE(sheet.count(">合同编号<"), 1);
        QCOMPARE(sheet.count(">合同变更增项明细<"), 1);
        // The amounts are numbers, under their heads and beside their labels; the rest is text.
        SpreadsheetReader read;
        SpreadsheetReader::CellRows cells;
        QVERIFY(read.open(book) && read.readCells(QStringLiteral("结果"), &cells));
        // Rows and columns count from 0 here, so this is cell G3. Numbers must arrive as numbers,
        // or the workbook could not add them up.
        QCOMPARE(cells.at(2).at(6).kind, SpreadsheetReader::Cell::Number); // 合同金额
        QCOMPARE(cells.at(1).at(2).kind, SpreadsheetReader::Cell::Text);   // 合同编号
        QCOMPARE(cells.at(5).at(5).kind, SpreadsheetReader::Cell::Text);   // the head 金额
        QCOMPARE(cells.at(6).at(5).kind, SpreadsheetReader::Cell::Number); // a change's 金额
        QCOMPARE(cells.at(6).at(1).kind, SpreadsheetReader::Cell::Text);
        QCOMPARE(cells.last().at(0).text, QStringLiteral("结算金额："));
        QCOMPARE(cells.last().at(1).kind, SpreadsheetReader::Cell::Number);

        env.prompts.clear();
        d.press(QStringLiteral("TobarJS"), u"删除");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该合同结算已删除！")});
        // Deleting the settlement opens the contract again by putting the flag back to 1.
        QCOMPARE(rows(QStringLiteral("SELECT 结算标志 FROM 合同表")), QStringList{QStringLiteral("1")});
    }

    // The payment block of the statement's export heads its remark once and holds it once.
    void statementExportHeadsTheRemarkOnce() {
        TestEnv env;
        world();
        ContractStore::Payment paid = payment(1, 3000);
        // A remark used nowhere else in this test, so it can be recognised in the export.
        paid.note = QStringLiteral("首付款");
        QVERIFY(ContractStore::savePayment(paid, ContractStore::Insert));
        Driver d(env);
        const SpreadsheetReader::CellRows cells = d.exportedStatement();
        // Gives a sheet row as exactly eight texts. Missing cells and missing rows become empty
        // strings, so rows of different length can be compared whole.
        const auto texts = [&cells](qsizetype r) {
            QStringList out;
            for (const SpreadsheetReader::Cell& c : cells.value(r))
                out << c.text;
            out.resize(8);
            return out;
        };
        // The block is searched by its title, because its position depends on how many rows the
        // sections before it take.
        qsizetype head = 0;
        while (head < cells.size() && cells[head].value(0).text != QStringLiteral("合同付款明细"))
            ++head;
        // Makes sure that the heads and the first payment below the title exist before they are
        // read.
        QVERIFY(head + 2 < cells.size());
        QCOMPARE(texts(head + 1),
                 (QStringList{"序号", "分包商", "付款方式", "金额", "票据号码", "发生日期 ", "备注", ""}));
        // Columns 6 and 7: the remark stands in the first and is not repeated in the second.
        QCOMPARE(texts(head + 2).mid(6), (QStringList{"首付款", ""}));
    }

    // The statement's export: each change's amount a number as the statement shows it, its
    // number a number and its date text, and the section's total a number equal to the change
    // amounts added up in the workbook.
    void statementExportAddsUp_data() {
        QTest::addColumn<QStringList>("amounts");
        // Three decimals, a large amount and a negative one: together 49796.854, which must not be
        // rounded to cents on the way.
        QTest::newRow("amounts") << QStringList{"1000.004", "0.1", "48800", "-3.25"};
        // These add up to exactly 100, which two-decimal rounding of the parts would miss: 33.33 +
        // 33.33 + 33.33 = 99.99.
        QTest::newRow("thirds") << QStringList{"33.333", "33.333", "33.334"};
    }
    void statementExportAddsUp() {
        QFETCH(QStringList, amounts);
        TestEnv env;
        world();
        // The variations are numbered from 1 and stored before the form opens, so that the
        // statement picks them up.
        for (int i = 0; i < amounts.size(); ++i)
            QVERIFY(ContractStore::saveVariation(
                variation(i + 1, QStringLiteral("增加"), amounts.at(i).toDouble()), ContractStore::Insert));
        Driver d(env);
        const SpreadsheetReader::CellRows cells = d.exportedStatement();
        auto* statement = d.w<FlexGrid>(QStringLiteral("MSFJS"));
        QCOMPARE(statement->textMatrix(4, 0), QStringLiteral("合同变更增项明细"));
        // The section title is in row 4 and its heads in row 5, so changes start in row 6 and the
        // total follows the last one: row 10 for four amounts, row 9 for three.
        const int first = 6, total = first + int(amounts.size());
        QCOMPARE(statement->textMatrix(total, 0), QStringLiteral("变更金额合计:"));
        // Added up as decimals, so that the expected total carries no binary rounding error.
        Num::Decimal sum;
        for (int r = first; r < total; ++r) {
            const SpreadsheetReader::Cell amount = cells.value(r).value(5);
            QCOMPARE(amount.kind, SpreadsheetReader::Cell::Number);
            // The parsed values are compared and not the texts, as the sheet and the grid may
            // write the same number differently.
            QCOMPARE(Num::Decimal::parse(amount.text), Num::Decimal::parse(statement->textMatrix(r, 5)));
            QCOMPARE(cells.value(r).value(0).kind, SpreadsheetReader::Cell::Number);
            QCOMPARE(cells.value(r).value(7).text, statement->textMatrix(r, 7));
            sum += Num::Decimal::parse(amount.text);
        }
        // The total has its label in column 0 and its number in column 1. Sheet and grid must both
        // agree with the sum.
        QCOMPARE(cells.value(total).value(1).kind, SpreadsheetReader::Cell::Number);
        QCOMPARE(Num::Decimal::parse(cells.value(total).value(1).text), sum);
        QCOMPARE(Num::Decimal::parse(statement->textMatrix(total, 1)), sum);
    }

    // Settled by cheque: the bank and account are chosen from the bank accounts, the settlement is
    // refused without them, and its ledger row names the account chosen.
    void chequeSettlementNamesItsAccount() {
        TestEnv env;
        world();
        // The one account the chooser can offer, so that row 1 of its list is known.
        exec(QStringLiteral("INSERT INTO 银行帐户 (编号, 帐户, 开户行, 帐户余额) VALUES ('ZH001', '6222001', "
                            "'工商银行', 0)"));
        Driver d(env);
        d.form.tabs()->setCurrentIndex(7);
        d.combo(QStringLiteral("CmbJsGd"))->setEditText(kSite);
        d.choose(QStringLiteral("CmbJS"), QStringLiteral("HT001"));
        // The account box stays closed until a way of payment that needs it is chosen.
        QVERIFY(!d.line(QStringLiteral("TxtJS(11)"))->isEnabled());
        QComboBox* state = d.combo(QStringLiteral("CmbJsZt"));
        // Here the change of index alone has to open the account box; no activated signal is sent.
        state->setCurrentIndex(state->findText(QStringLiteral("支票")));
        QVERIFY(d.line(QStringLiteral("TxtJS(11)"))->isEnabled());
        env.prompts.clear();
        d.press(QStringLiteral("TobarJS"), u"结算");
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("付款方式为支票时银行和银行帐号不能为空！")});
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同结算表")), QStringList{QStringLiteral("0")});

        // Queued after the refusal and before the click on the search button, which opens the
        // account chooser.
        env.dialogs.then([](QDialog* dlg) {
            dlg->findChild<FlexGrid*>(QStringLiteral("MSF"))->setCurrentCell(1, 0);
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("Cmd1")), Qt::LeftButton);
            return dlg->result();
        });
        QTest::mouseClick(d.w<QPushButton>(QStringLiteral("CmdFindJS")), Qt::LeftButton);
        QCOMPARE(d.line(QStringLiteral("TxtJS(10)"))->text(), QStringLiteral("工商银行"));
        QCOMPARE(d.line(QStringLiteral("TxtJS(11)"))->text(), QStringLiteral("6222001"));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("TobarJS"), u"结算");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您已成功保存该数据！是否打印结算单")});
        // Unlike a settlement by note of debt, this one pays out: the ledger gets the amount, the
        // way of payment and the account chosen above.
        QCOMPARE(rows(QStringLiteral("SELECT 贷方金额, 交易方式, 银行帐号 FROM 资金流水表")),
                 QStringList{QStringLiteral("95000|支票|6222001")});
    }

    // A site written by the chooser is the user's choice: closing the form then asks about it,
    // whether the chooser opened on 添加 or through the site's button; one left empty is none.
    void chosenSiteIsUnsavedWork_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("button"); // empty: the site is picked as 添加 opens the chooser
        QTest::addColumn<bool>("picked");
        QTest::newRow("变更 on 添加") << 3 << "TobarBG" << QString() << true;
        QTest::newRow("付款 by its button") << 6 << "TobarFK"
                                            << "cmdLoadgd(3)" << true;
        QTest::newRow("索赔 chooser closed") << 4 << "TobarSP" << QString() << false;
    }
    void chosenSiteIsUnsavedWork() {
        QFETCH(int, tab);
        QFETCH(QString, bar);
        QFETCH(QString, button);
        QFETCH(bool, picked);
        TestEnv env;
        world();
        Driver d(env);
        d.form.tabs()->setCurrentIndex(tab);
        // In the first case the answer must be waiting before 添加, which opens the chooser itself.
        // With no answer queued the chooser closes without a choice and the site stays empty.
        if (picked && button.isEmpty()) d.pickFirstSite();
        d.press(bar, u"添加");
        if (picked && !button.isEmpty()) {
            d.pickFirstSite();
            // The button opens the chooser a second time, and this time it is answered.
            QTest::mouseClick(d.w<QAbstractButton>(button), Qt::LeftButton);
        }
        // Site boxes of tabs 3 to 6 in order, so tab 6 takes the entry at index 3, CmbFkGd.
        const QString site = QStringList{"CmbbgGd", "CmbSpGd", "CmbJlGd", "CmbFkGd"}[tab - 3];
        QCOMPARE(d.combo(site)->currentText(), picked ? kSite : QString());
        env.prompts.clear();
        // If the question comes, it is cancelled. Without a site no question is expected and the
        // form simply closes.
        env.prompts.cancel();
        d.press(QStringLiteral("Toolbar1"), u"退出");
        QCOMPARE(env.prompts.texts(),
                 picked ? QStringList{QStringLiteral("您添加或修改的数据未保存，是否保存?")} : QStringList());
        // Cancelling keeps the form open, so it is still visible exactly when a site was picked.
        QCOMPARE(d.form.isVisible(), picked);
        if (picked) QCOMPARE(d.combo(site)->currentText(), kSite);
    }

    // What is typed on the parties' or the items' tab is asked about when the form is closed;
    // cancelling keeps the form and the text, giving the work up closes it.
    void typedRegisterWorkAskedOnClose_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("box");
        QTest::newRow("parties") << 0 << "Tobar1"
                                 << "Txt1(8)";
        QTest::newRow("items") << 1 << "Tobar3"
                               << "Txt2(1)";
    }
    void typedRegisterWorkAskedOnClose() {
        QFETCH(int, tab);
        QFETCH(QString, bar);
        QFETCH(QString, box);
        TestEnv env;
        Driver d(env);
        d.form.tabs()->setCurrentIndex(tab);
        d.press(bar, u"添加");
        // One filled box is enough to count as unsaved work; the record is far from complete.
        typeInto(d.line(box), QStringLiteral("待存"));
        env.prompts.clear();
        env.prompts.cancel();
        d.press(QStringLiteral("Toolbar1"), u"退出");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您添加或修改的数据未保存，是否保存?")});
        QVERIFY(d.form.isVisible());
        // The cancelled exit must not have cleared or reloaded the tab.
        QCOMPARE(d.line(box)->text(), QStringLiteral("待存"));
        env.prompts.clear();
        // The second exit asks again: the earlier cancel did not mark the work as settled.
        env.prompts.no();
        d.press(QStringLiteral("Toolbar1"), u"退出");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您添加或修改的数据未保存，是否保存?")});
        QVERIFY(!d.form.isVisible());
    }

    // 退出 of the parties' toolbar closes the form, asking first about a party being typed.
    void partiesExit_data() {
        QTest::addColumn<bool>("typed");
        // A value of -1 queues no answer, for the case in which no question may come.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("nothing typed") << false << -1 << true << "0";
        QTest::newRow("typed, stay") << true << int(QMessageBox::Cancel) << false << "0";
        QTest::newRow("typed, given up") << true << int(QMessageBox::No) << true << "0";
        // The boxes below hold what a party needs to be saved, so answering yes can store it and
        // then close the form.
        QTest::newRow("typed, saved") << true << int(QMessageBox::Yes) << true << "1";
    }
    void partiesExit() {
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        TestEnv env;
        Driver d(env);
        d.form.tabs()->setCurrentIndex(0);
        if (typed) {
            d.press(QStringLiteral("Tobar1"), u"添加");
            d.combo(QStringLiteral("Cmbzt"))->setFocus();
            // Typed into the combo's own line edit, key by key like the other boxes, instead of
            // being set from code.
            typeInto(d.combo(QStringLiteral("Cmbzt"))->lineEdit(), kSub);
            for (const auto& [box, text] : QList<std::pair<QString, QString>>{
                     {"Txt1(8)", "张三"}, {"Txt1(9)", "经理"}, {"Txt1(10)", "310000"}})
                typeInto(d.line(box), text);
        }
        env.prompts.clear();
        if (answer >= 0) env.prompts.answer(QMessageBox::StandardButton(answer));
        d.press(QStringLiteral("Tobar1"), u"退出");
        // value(0) gives an empty string when there was no prompt, so one comparison covers both
        // cases. Later messages, such as those of the save, are not compared.
        QCOMPARE(env.prompts.texts().value(0),
                 typed ? QStringLiteral("您添加或修改的数据未保存，是否保存?") : QString());
        QCOMPARE(d.form.isVisible(), !closed);
        // A row is expected in the yes case alone; staying and giving up must both leave the table
        // empty.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 分包商")), QStringList{stored});
        if (!closed) QCOMPARE(d.combo(QStringLiteral("Cmbzt"))->currentText(), kSub);
    }
};

CORVANE_TEST(TstContractForm)
#include "tst_contractform.moc"
