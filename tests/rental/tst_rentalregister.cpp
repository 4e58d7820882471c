#include "FormDriver.h"
#include "RentalFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/rental/RentalStore.h"
#include "rental/RentalRegisterForm.h"

#include <QAbstractButton>

using namespace FormSteps;
using namespace RentalFixture;

namespace {

// 甲租赁 and its rents, the rental stock, the site; a stored document ZL140701001 of two lines
// (钢管 6m 120, 十字扣件 4) with its remark, handler and the supplier settlement's marks.
void prepare() {
    addFirm(1, kFirm);
    addRent(1, kTube, QStringLiteral("6m"), 0.5);
    addRent(1, kCoupler, QStringLiteral("标准"), 0.01);
    addRentalStock(kTube, QStringLiteral("6m"), 120, QStringLiteral("根"));
    addRentalStock(kCoupler, QStringLiteral("标准"), 4, QStringLiteral("只"));
    addSite(1, kSite);
    addMovement(QStringLiteral("ZL140701001"), QStringLiteral("2014-07-01"), QStringLiteral("租"), kFirm,
                kSite, kTube, QStringLiteral("6m"), 120, 0.5);
    addMovement(QStringLiteral("ZL140701001"), QStringLiteral("2014-07-01"), QStringLiteral("租"), kFirm,
                kSite, kCoupler, QStringLiteral("标准"), 4, 0.01);
    exec(QStringLiteral(
        "UPDATE 租赁明细表 SET 备注 = '首批', 经办人 = '李四', 制单人 = 'vorel', 结算标志 = 1, "
        "结算日期 = '2014-07-01'"));
}

QStringList stored() {
    return queryRows(
        QStringLiteral("SELECT ID, 编号, 业务类型, 品名, 规格, 数量, 总量, 日租金, 备注, 经办人, 制单人, "
                       "结算标志, 结算日期 FROM 租赁明细表 ORDER BY ID"));
}

struct RegisterDriver : FormDriver<RentalRegisterForm> {
    using FormDriver::FormDriver;
    FlexGrid* list() { return w<FlexGrid>(QStringLiteral("MSH")); }

    // A box entered as the user enters it, then given its text.
    void enter(QWidget* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        if (auto* c = qobject_cast<QComboBox*>(box)) {
            const int i = c->findText(text);
            if (!c->isEditable() || i >= 0)
                FormSteps::chooseItem(c, text);
            else
                c->setEditText(text);
        } else if (!text.isNull()) {
            qobject_cast<QLineEdit*>(box)->setText(text);
        }
    }
    // One record; 总量 and 日租金 only entered, so that they fill themselves.
    void record(const QString& type, const QString& name, const QString& grade, const QString& unit,
                const QString& qty) {
        enter(cmb(0), kFirm);
        enter(cmb(1), type);
        enter(cmb(2), name);
        enter(cmb(3), grade);
        enter(cmb(4), unit);
        enter(txt(2), qty);
        enter(txt(3), QString());
        enter(txt(4), QString());
        enter(cmb(5), kSite);
    }
    void confirm(bool more) {
        if (more)
            env.prompts.yes();
        else
            env.prompts.no();
        FormSteps::click(w(QStringLiteral("Cmd(3)")));
    }
    // 查找 of the rentals ("租") of a 品名 from 2000 on.
    void find(const QString& name) {
        env.dialogs.then([name](QDialog* dlg) {
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(1)"))->setText(QStringLiteral("2000-01-01"));
            dlg->findChild<QComboBox*>(QStringLiteral("Cmb(1)"))->setCurrentIndex(0);
            dlg->findChild<QComboBox*>(QStringLiteral("Cmb(2)"))->setEditText(name);
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd1(0)"))->click();
            return int(QDialog::Rejected);
        });
        press(QStringLiteral("查找"));
    }
};

} // namespace

class TstRentalRegister : public QObject {
    Q_OBJECT

private slots:
    // A new list: each record numbered past the table's and the list's numbers, its 总量 from
    // pieces and length, its rent from the firm's price of the 品名 and 规格; saved at once, each
    // record moving the rental stock.
    void newListIsNumberedAndMovesStock() {
        TestEnv env;
        prepare();
        RegisterDriver d(env);
        QCOMPARE(d.w<QAbstractButton>(QStringLiteral("Cmd(3)"))->text(), QStringLiteral("确定"));
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("ZL140701002"));
        d.record(QStringLiteral("租"), kTube, QStringLiteral("6m"), QStringLiteral("根"),
                 QStringLiteral("10"));
        QCOMPARE(d.txt(3)->text(), QStringLiteral("60"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("0.5"));
        // Both filled themselves: entered again, each is a proposal selected whole.
        for (QLineEdit* box : {d.txt(3), d.txt(4)}) {
            box->setFocus();
            QCOMPARE(box->selectedText(), box->text());
        }
        d.confirm(true);
        QCOMPARE(env.prompts.last(), QStringLiteral("是否继续增加?"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("ZL140701003"));
        d.record(QStringLiteral("还"), kCoupler, QStringLiteral("标准"), QStringLiteral("只"),
                 QStringLiteral("3"));
        QCOMPARE(d.txt(3)->text(), QStringLiteral("3"));
        d.confirm(false);
        QCOMPARE(FormSteps::gridRows(d.list()),
                 (QStringList{"1|ZL140701002|2014-07-01|甲租赁|租|钢管|6m|根|10|60|0.5|一号楼|架料",
                              "2|ZL140701003|2014-07-01|甲租赁|还|十字扣件|标准|只|3|3|0.01|一号楼|架料"}));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(stored().mid(2), (QStringList{"3|ZL140701002|租|钢管|6m|10|60|0.5||||0|",
                                               "4|ZL140701003|还|十字扣件|标准|3|3|0.01||||0|"}));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("180"));
        QCOMPARE(rentalStock(kCoupler, QStringLiteral("标准")), QStringLiteral("1"));
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加"}));
    }

    // A found list saved back changes only the rows it lists, by their ID, and only in the
    // register's columns: the other line of the same number, the remark, handler, maker and
    // the settlement's marks stay. Deleting a found row takes its stock back.
    void searchedListLeavesOtherLinesAlone() {
        TestEnv env;
        prepare();
        RegisterDriver d(env);
        d.find(kTube);
        QCOMPARE(FormSteps::gridRows(d.list()),
                 QStringList{
                     QStringLiteral("1|ZL140701001|2014-07-01|甲租赁|租|钢管|6m|米|120|120|0.5|一号楼||1")});
        FormSteps::clickCell(d.list(), 1, 1);
        d.txt(3)->setText(QStringLiteral("100"));
        d.confirm(false);
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(stored(),
                 (QStringList{"1|ZL140701001|租|钢管|6m|120|100|0.5|首批|李四|vorel|1|2014-07-01",
                              "2|ZL140701001|租|十字扣件|标准|4|4|0.01|首批|李四|vorel|1|2014-07-01"}));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("100"));

        d.find(kCoupler);
        FormSteps::clickCell(d.list(), 1, 1);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(stored().size(), 1);
        QCOMPARE(rentalStock(kCoupler, QStringLiteral("标准")), QStringLiteral("0"));
        QCOMPARE(FormSteps::gridRows(d.list()), QStringList());
    }

    // A line's daily rent is the firm's price for its 品名 and 规格 where there is one, else its
    // price for the 品名 under any 规格; another firm's prices are never taken.
    void dailyRentByNameAndGrade_data() {
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("rent");
        QTest::newRow("the 规格 priced") << kFirm << kTube << "3m"
                                         << "0.3";
        QTest::newRow("the 规格 not priced") << kFirm << kTube << "4m"
                                             << "0.5";
        QTest::newRow("no 规格") << kFirm << kCoupler << ""
                                 << "0.01";
        QTest::newRow("the 品名 not priced") << kFirm << "顶托"
                                             << "可调"
                                             << "";
        QTest::newRow("priced by another firm only") << kFirm2 << kTube << "4m"
                                                     << "";
    }
    void dailyRentByNameAndGrade() {
        QFETCH(QString, firm);
        QFETCH(QString, name);
        QFETCH(QString, grade);
        QFETCH(QString, rent);
        TestEnv env;
        prepare();
        addFirm(2, kFirm2);
        addRent(1, kTube, QStringLiteral("3m"), 0.3);
        const auto found = RentalStore::dailyRent(firm, name, grade);
        QCOMPARE(found ? found->text() : QString(), rent);
    }

    // The register fills the rent of a 规格 the firm did not price from its price of the 品名.
    void registerFillsTheRentOfTheName() {
        TestEnv env;
        prepare();
        addRentalStock(kTube, QStringLiteral("4m"), 50, QStringLiteral("根"));
        RegisterDriver d(env);
        d.press(QStringLiteral("添加"));
        env.prompts.clear();
        d.record(QStringLiteral("租"), kTube, QStringLiteral("4m"), QStringLiteral("根"),
                 QStringLiteral("10"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("0.5"));
        QVERIFY2(env.prompts.texts().isEmpty(), qPrintable(env.prompts.texts().join(QLatin1Char('|'))));
    }

    // The rent of a firm without a price is asked for; a 品名 the catalogue lacks may be added.
    void rentAndCatalogueQuestions() {
        TestEnv env;
        prepare();
        RegisterDriver d(env);
        d.press(QStringLiteral("添加"));
        env.prompts.clear();
        d.enter(d.txt(4), QString());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("出租单位和品名不能为空!")});
        env.prompts.clear();
        env.prompts.yes();
        d.enter(d.cmb(0), kFirm);
        d.enter(d.cmb(2), QStringLiteral("顶托"));
        d.enter(d.cmb(3), QStringLiteral("可调"));
        QCOMPARE(
            env.prompts.texts(),
            (QStringList{
                "在原材料参数登记中的品名设置没有顶托该种物资请核实！,是否在物资品名库中新建该物资目录！",
                "在物资库中新建该种物资成功！"}));
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM 材料品名表 WHERE 类别 = '租赁材料' AND 品名 = '顶托'")),
                 1);
        env.prompts.clear();
        d.enter(d.txt(4), QString());
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("此供应商该品种尚未设置日租金,请设置该租金!")});
    }
};

CORVANE_TEST(TstRentalRegister)
#include "tst_rentalregister.moc"
