/*
 * Exercises the document search dialog from the outside, through a small calling form and a test
 * database. A case fills tables, queues a handler with env.dialogs.then, and starts a search; the
 * handler runs while the search is still going on, fills the dialog's boxes, clicks, and returns
 * the dialog result. The handler must therefore be queued before the search starts, and whatever
 * it reads goes into locals captured by reference. The checks follow once the search has returned:
 * grid rows, total box, panels and the messages recorded by env.prompts.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "dialogs/DocSearch.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

namespace {

// A document form's list side: MSF, the total box, the hidden list panel and its toolbar.
std::unique_ptr<CallerForm> documentForm() {
    auto f = std::make_unique<CallerForm>(QStringList{QStringLiteral("MSF"), QStringLiteral("Txt(2)"),
                                                      QStringLiteral("Picture2"), QStringLiteral("Toolbar2")},
                                          3, 20);
    // Markers for the form's state before a search: "旧单" in the first data row and "123" in the
    // total box. A refused or failed search must leave both as they are, and the checks look for
    // exactly these values.
    f->grid(QStringLiteral("MSF"))->setTextMatrix(1, 1, QStringLiteral("旧单"));
    f->setText(QStringLiteral("Txt(2)"), QStringLiteral("123"));
    f->findChild<QWidget*>(QStringLiteral("Picture2"))->hide();
    // Disabled as well as hidden, so that everyKind can tell showing the panel from enabling it:
    // after a search it is shown for every kind but enabled for kind 13 alone.
    f->findChild<QWidget*>(QStringLiteral("Picture2"))->setEnabled(false);
    f->findChild<QWidget*>(QStringLiteral("Toolbar2"))->hide();
    return f;
}

// The stand-in's 查找 as the document forms do it: the documents into MSF (numbered), the
// total box of kinds 2, 3, 14, 15 and 19 back to "0", before the search says that nothing
// matched; after a search the list panel and Toolbar2 shown (and the stocktake's panel enabled).
bool searchInto(DocSearchKind kind, CallerForm* form) {
    const bool total = kind == DocSearchKind::BulkReceipt || kind == DocSearchKind::SundryReceipt ||
                       kind == DocSearchKind::BulkDirect || kind == DocSearchKind::SundryDirect ||
                       kind == DocSearchKind::MachineRental;
    // The callback runs inside the search, before the dialog's result is known. It is called with
    // no rows too, which is how an empty result clears the old list and resets the total.
    const bool ran = DocSearch::search(kind, form, [&](const std::vector<QStringList>& rows) {
        FlexGrid* list = form->grid(QStringLiteral("MSF"));
        // Cutting the grid down to its fixed rows drops the old list. The number is worked out
        // before the row is added: with one fixed row and nothing else, the first document gets 1
        // - 1 + 1 = 1, the next 2.
        list->setRows(list->fixedRows());
        for (const QStringList& r : rows)
            list->addRow(QStringList{QString::number(list->rows() - list->fixedRows() + 1)} + r);
        if (total) form->setText(QStringLiteral("Txt(2)"), QStringLiteral("0"));
    });
    // False means that the dialog did not end accepted, and both panels then stay hidden. The list
    // may have been replaced all the same, because the callback can run before the dialog is
    // rejected.
    if (!ran) return false;
    form->findChild<QWidget*>(QStringLiteral("Picture2"))->setVisible(true);
    form->findChild<QWidget*>(QStringLiteral("Toolbar2"))->setVisible(true);
    if (kind == DocSearchKind::Stocktake)
        form->findChild<QWidget*>(QStringLiteral("Picture2"))->setEnabled(true);
    return true;
}

// The index picks the criterion: 0 is the document number, 1 the party, 2 the site, 3 the flag or
// stage, 4 the handler or receiver, 5 the maker. Some kinds test another column with the same box.
// The result is null if there is no such box, and callers use it unchecked.
QComboBox* boxOf(QDialog* dlg, int i) {
    return dlg->findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(i));
}
// The dialog shown with `typed` keyed into its document number box; null when it never showed.
QComboBox* typedNumber(QDialog* dlg, const QString& typed) {
    dlg->show();
    // Focus and the completer's popup need a window that is really on screen, so nothing is typed
    // before that. Callers must test for null and reject the dialog.
    if (!QTest::qWaitForWindowExposed(dlg)) return nullptr;
    QComboBox* box = boxOf(dlg, 0);
    box->setFocus();
    // Real key events, not setEditText: a completer reacts to edited text, which a line edit does
    // not report when its text is set by code.
    QTest::keyClicks(box->lineEdit(), typed);
    return box;
}

// Two receipts of one day, DR140701001 and DR140701002, and no other.
void twoReceipts() {
    clearTables({QStringLiteral("材料入库表")});
    insertRows(QStringLiteral("材料入库表"), {QStringLiteral("编号"), QStringLiteral("日期")},
               {{"DR140701001", "2014-07-01"}, {"DR140701002", "2014-07-01"}});
}
// Box 1 is the start date and box 2 the end date. The calling form has a Txt(2) of its own, the
// total box, so the search for the child must begin at the dialog.
QLineEdit* dateOf(QDialog* dlg, int i) {
    return dlg->findChild<QLineEdit*>(QStringLiteral("Txt(%1)").arg(i));
}

// A value for each shown column of a row: 编号 the row's letter, 日期 its date, the party
// column its party, any other column "<place><letter>".
QString valueFor(const QStringList& columns, int i, const QString& letter, const QString& date,
                 const QString& party, const QString& partyColumn) {
    // The index in the filler values makes each column's text differ, so swapped columns show up
    // in the comparison. For the stocktake columns, row A gives A, P, 2014-03-02, 3A, 4A, 5A.
    const QString c = columns.at(i);
    if (c == QStringLiteral("编号")) return letter;
    if (c == QStringLiteral("日期")) return date;
    if (c == partyColumn) return party;
    return QString::number(i) + letter;
}

} // namespace

// Each case makes its own TestEnv and calling form. The QCOMPARE and QVERIFY macros leave the
// enclosing function with a plain return when they fail, which a handler returning an int cannot
// do; that is why handlers only collect values and the checks stand in the slot itself.
class TstDocSearch : public QObject {
    Q_OBJECT

private slots:
    // Every kind: documents B (03-01) and A (03-02, two lines) of party P are listed in date
    // order, once each; C of another party and D after the end date are not.
    void everyKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        // These columns serve twice: as the columns to insert, and as the exact order in which the
        // search must deliver its cells. Reordering a list here changes what the test demands.
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("partyColumn");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("partyLabel");
        QTest::addColumn<bool>("total");

        const QString receipt = QStringLiteral("原材料单据查询");
        // Kinds 10, 11 and 12 read the same table with the same columns, and the plan name takes
        // the place of the party. In this table 11 and 12 differ by their number alone.
        const QStringList plan = QString("编号,工地名称,计划名称,物资类别,日期,计划人,备注").split(',');
        QTest::newRow("2 bulk receipts") << 2 << "材料入库表"
                                         << QString("编号,姓名,日期,付款标志,工地名称,采购人,制单人,备注,"
                                                    "计划编号,付款方式,银行,银行帐号,原始单号")
                                                .split(',')
                                         << "姓名" << receipt << "供应商名称" << true;
        QTest::newRow("3 sundry receipts") << 3 << "零星材料入库表"
                                           << QString("编号,工地名称,姓名,日期,发票号码,付款标志,经手人,"
                                                      "制单人,备注,计划编号,付款方式,银行,银行帐号")
                                                  .split(',')
                                           << "姓名" << receipt << "供应商名称" << true;
        QTest::newRow("10 plans") << 10 << "采购计划表" << plan << "计划名称"
                                  << "采购计划查询"
                                  << "计划名称" << false;
        QTest::newRow("11 plan execution") << 11 << "采购计划表" << plan << "计划名称"
                                           << "采购计划执行情况查询"
                                           << "计划名称" << false;
        QTest::newRow("12 plans combined") << 12 << "采购计划表" << plan << "计划名称"
                                           << "采购计划执行情况查询"
                                           << "计划名称" << false;
        // A stocktake has no supplier, so the party box tests the material category 类别 and its
        // label changes to match.
        QTest::newRow("13 stocktakes")
            << 13 << "盘点表" << QString("编号,类别,日期,盘点人,备注,制单人").split(',') << "类别" << receipt
            << "材料类别" << false;
        QTest::newRow("14 bulk direct")
            << 14 << "大材直进直出表"
            << QString("编号,姓名,日期,付款标志,工地名称,采购人,制单人,备注,计划编号,付款方式,银行,银行帐号,"
                       "施工单位,领料人,进度标志,原始单号")
                   .split(',')
            << "姓名" << receipt << "供应商名称" << true;
        QTest::newRow("15 sundry direct")
            << 15 << "零星材料直进直出表"
            << QString("编号,工地名称,姓名,日期,发票号码,付款标志,经手人,制单人,备注,计划编号,付款方式,银行,"
                       "银行帐号,施工单位,领料人,进度标志")
                   .split(',')
            << "姓名" << receipt << "供应商名称" << true;
        QTest::newRow("16 bulk issues")
            << 16 << "材料出库表"
            << QString("编号,工地名称,承包商名称,日期,提货人姓名,制单人,备注,进度标志").split(',')
            << "承包商名称" << receipt << "领料部门" << false;
        QTest::newRow("17 sundry issues")
            << 17 << "零星材料出库表"
            << QString("编号,工地名称,承包商名称,日期,经手人,制单人,备注,进度标志").split(',') << "承包商名称"
            << receipt << "领料部门" << false;
        QTest::newRow("18 rented materials")
            << 18 << "租赁明细表" << QString("编号,工地名称,姓名,业务类型,日期,经办人,制单人,备注").split(',')
            << "姓名" << receipt << "供应商名称" << false;
        // Two spellings differ from the other supplier kinds: the party column is 供应商名称 instead of
        // 姓名, and the account column is 银行账号, not 银行帐号. Both must match the table's own columns.
        QTest::newRow("19 rented machines")
            << 19 << "设备租赁表"
            << QString("编号,工地名称,日期,供应商名称,付款标志,付款方式,银行,银行账号,经办人,制单人,备注")
                   .split(',')
            << "供应商名称" << receipt << "供应商名称" << true;
    }

    void everyKind() {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QString, partyColumn);
        QFETCH(QString, caption);
        QFETCH(QString, partyLabel);
        QFETCH(bool, total);
        TestEnv env;
        clearTables({table});
        struct Doc {
            QString letter, date, party;
            int lines;
        };
        // A is inserted before B although it is later, so date order cannot come from insertion
        // order. A's two lines must come out as one document. C has B's date but another party,
        // and D has the right party but lies after the end date, so each tests one condition
        // alone.
        const Doc docs[] = {{"A", "2014-03-02", "P", 2},
                            {"B", "2014-03-01", "P", 1},
                            {"C", "2014-03-01", "Q", 1},
                            {"D", "2014-03-05", "P", 1}};
        const bool plan = table == QStringLiteral("采购计划表");
        int serial = 0;
        for (const Doc& d : docs) {
            for (int line = 0; line < d.lines; ++line) {
                QVariantList values;
                for (int i = 0; i < columns.size(); ++i)
                    values << valueFor(columns, i, d.letter, d.date, d.party, partyColumn);
                QStringList cols = columns;
                // Plan lines also get a serial number, running on over all documents: A has 1 and
                // 2, B 3, C 4, D 5. A's two lines thus differ in 序号 and must still be listed once.
                if (plan) {
                    cols << QStringLiteral("序号");
                    values << ++serial;
                }
                insertRows(table, cols, {values});
            }
        }
        auto form = documentForm();
        QString shownCaption, shownLabel;
        env.dialogs.then([&](QDialog* dlg) {
            shownCaption = dlg->windowTitle();
            shownLabel = dlg->findChild<QLabel*>(QStringLiteral("Lab(1)"))->text();
            // The blanks must be trimmed for the criterion to match the stored "P".
            boxOf(dlg, 1)->setEditText(QStringLiteral(" P "));
            // A date without leading zeros must be accepted and brought into the stored form.
            // Compared as plain text, "2014-3-2" would sort after "2014-03-05", since "3" comes
            // after "0", and document D would wrongly pass.
            dateOf(dlg, 2)->setText(QStringLiteral("2014-3-2"));
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            // The handler hands back the result that the click produced, so the search goes on
            // only if the button really accepted the dialog.
            return dlg->result();
        });
        QVERIFY(searchInto(DocSearchKind(kind), form.get()));
        // The dialog is recorded under one name for all kinds, while its window title varies; the
        // title is compared separately.
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("原材料单据查询")});
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownLabel, partyLabel);
        QStringList expected;
        int n = 0;
        // B comes before A, by date. For kind 13 the expected rows are "1|B|P|2014-03-01|3B|4B|5B"
        // and "2|A|P|2014-03-02|3A|4A|5A"; the leading number is the one that searchInto adds.
        for (const Doc& d : {docs[1], docs[0]}) {
            QStringList cells{QString::number(++n)};
            for (int i = 0; i < columns.size(); ++i)
                cells << valueFor(columns, i, d.letter, d.date, d.party, partyColumn);
            expected << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(gridRows(form->grid(QStringLiteral("MSF"))), expected);
        QCOMPARE(form->text(QStringLiteral("Txt(2)")), total ? QStringLiteral("0") : QStringLiteral("123"));
        // isHidden reads the widget's own state, whereas isVisible would also depend on the form
        // being on screen.
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("Picture2"))->isHidden());
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("Toolbar2"))->isHidden());
        QCOMPARE(form->findChild<QWidget*>(QStringLiteral("Picture2"))->isEnabled(), kind == 13);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // Missing or bad criteria: the message, the dialog open, the calling form untouched.
    void refusedCriteria_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("message");
        // An empty start date is no criterion at all, and with every other box empty the search is
        // refused for that reason.
        QTest::newRow("no criterion") << QString() << QStringLiteral("请选择查询条件");
        // The pattern fits but there is no month 13, so the check must go by the calendar and not
        // just by the shape of the text.
        QTest::newRow("a date that is none")
            << QStringLiteral("2014-13-01")
            << QStringLiteral("开始日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。");
        // Two blanks are not taken as an empty box: they count as a date that was entered, and
        // give the format message instead of the one for a missing criterion.
        QTest::newRow("blanks are no date")
            << QStringLiteral("  ")
            << QStringLiteral("开始日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。");
    }

    void refusedCriteria() {
        QFETCH(QString, from);
        QFETCH(QString, message);
        TestEnv env;
        auto form = documentForm();
        bool open = false;
        env.dialogs.then([&](QDialog* dlg) {
            dateOf(dlg, 1)->setText(from);
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            // A result of 0 shows that the click did not accept the dialog. The handler then
            // rejects it itself, so that the search can return.
            open = dlg->result() == 0;
            return int(QDialog::Rejected);
        });
        QVERIFY(!searchInto(DocSearchKind::BulkReceipt, form.get()));
        QVERIFY(open);
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // The grid has two data rows: the first with an empty number cell and the marker, the
        // second blank. Both must still be there.
        QCOMPARE(gridRows(form->grid(QStringLiteral("MSF"))), (QStringList{"|旧单", ""}));
        QCOMPARE(form->text(QStringLiteral("Txt(2)")), QStringLiteral("123"));
    }

    // Nothing found: the message, an empty list, the panel shown, the dialog closed.
    void nothingFound() {
        TestEnv env;
        clearTables({QStringLiteral("材料入库表")});
        auto form = documentForm();
        // The message finds the old list gone already.
        QStringList listAtMessage;
        // The new handler looks at the grid at the moment of the message and then passes the
        // request on to env.prompts; without that, the texts checked below would not be recorded.
        Prompt::setHandler([&](const Prompt::Request& r) {
            listAtMessage = gridRows(form->grid(QStringLiteral("MSF")));
            return env.prompts.handle(r);
        });
        env.dialogs.then([&](QDialog* dlg) {
            // Both dates are valid, so the reversed range is not refused as bad input. The search
            // runs and reports that it found nothing.
            dateOf(dlg, 1)->setText(QStringLiteral("2014-03-05"));
            dateOf(dlg, 2)->setText(QStringLiteral("2014-03-01")); // start after end
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            return dlg->result();
        });
        QVERIFY(searchInto(DocSearchKind::BulkReceipt, form.get()));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("对不起，没有您要查询的结果！")});
        // The single row left is the fixed heading row, so the old marker row is gone.
        QCOMPARE(form->grid(QStringLiteral("MSF"))->rows(), 1);
        QCOMPARE(listAtMessage, QStringList{});
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("Picture2"))->isHidden());
        QCOMPARE(form->text(QStringLiteral("Txt(2)")), QStringLiteral("0"));
    }

    // A database error must be reported once and must not reach the callback: the old list stays,
    // and the dialog stays open for another try.
    void failingReadKeepsTheDialogOpen() {
        TestEnv env;
        // With the table gone the query itself fails. The criterion given below is a good one, so
        // the message cannot come from the check of the criteria.
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 盘点表")));
        auto form = documentForm();
        bool open = false;
        env.dialogs.then([&](QDialog* dlg) {
            boxOf(dlg, 0)->setEditText(QStringLiteral("PD1"));
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            open = dlg->result() == 0;
            return int(QDialog::Rejected);
        });
        QVERIFY(!searchInto(DocSearchKind::Stocktake, form.get()));
        QVERIFY(open);
        QCOMPARE(env.prompts.shown.size(), 1);
        // Only the beginning is compared, since the text after the line break depends on the
        // error.
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("查询信息出错！\n")));
        QCOMPARE(gridRows(form->grid(QStringLiteral("MSF"))), (QStringList{"|旧单", ""}));
    }

    // The boxes' lists by kind, and the boxes that stay out of the condition.
    void listsAndUnusedBoxes() {
        TestEnv env;
        clearTables({QStringLiteral("员工表"), QStringLiteral("盘点表"), QStringLiteral("采购计划表"),
                     QStringLiteral("原材料供应商")});
        insertRows(QStringLiteral("员工表"), {QStringLiteral("编号"), QStringLiteral("姓名")},
                   {{"YG1", "张三"}});
        // The 类别 value decides which kinds offer a supplier: the one with "10000" must appear for
        // bulk receipts and the one with "00010" for rentals, neither in the other's list.
        insertRows(QStringLiteral("原材料供应商"),
                   {QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("类别")},
                   {{1, "大材商", "10000"}, {2, "租赁商", "00010"}});
        insertRows(QStringLiteral("盘点表"),
                   {QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("类别"),
                    QStringLiteral("盘点人")},
                   {{"PD1", "2014-03-01", "大材", "张三"}});
        insertRows(QStringLiteral("采购计划表"),
                   {QStringLiteral("编号"), QStringLiteral("序号"), QStringLiteral("日期"),
                    QStringLiteral("计划名称"), QStringLiteral("计划人")},
                   {{"JH1", 1, "2014-03-01", "一月计划", "李四"}});
        QStringList stockSite, stockFlags, stockParty, planFlags, rentalFlags, rentalParty, receiptParty;
        bool flagEnabled = true, handlerEnabled = true;
        env.dialogs.then([&](QDialog* dlg) {
            stockSite = items(boxOf(dlg, 2));
            stockParty = items(boxOf(dlg, 1));
            flagEnabled = boxOf(dlg, 3)->isEnabled();
            handlerEnabled = boxOf(dlg, 4)->isEnabled();
            boxOf(dlg, 2)->setEditText(QStringLiteral("张三")); // the site box tests 盘点人 here
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            return dlg->result();
        });
        auto stock = documentForm();
        QVERIFY(searchInto(DocSearchKind::Stocktake, stock.get()));
        QCOMPARE(stockSite, QStringList{"张三"});
        // These categories cannot come from the rows above, which hold only 大材; the party box of a
        // stocktake offers a fixed list in this order.
        QCOMPARE(stockParty, (QStringList{"零星材料", "大材", "租赁材料"}));
        QVERIFY(!flagEnabled && !handlerEnabled);
        // The remark and maker columns were never filled, and empty cells at a row's end do not
        // appear in the joined text.
        QCOMPARE(gridRows(stock->grid(QStringLiteral("MSF"))), QStringList{"1|PD1|大材|2014-03-01|张三"});

        env.dialogs.then([&](QDialog* dlg) {
            planFlags = items(boxOf(dlg, 3));
            // No plan row holds 王五, so the result would be empty if this box took part in the
            // condition.
            boxOf(dlg, 4)->setEditText(QStringLiteral("王五")); // not used for plans
            boxOf(dlg, 5)->setEditText(QStringLiteral("李四")); // the maker box tests 计划人
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            return dlg->result();
        });
        auto plans = documentForm();
        QVERIFY(searchInto(DocSearchKind::PurchasePlan, plans.get()));
        QCOMPARE(planFlags, (QStringList{"零星材料", "大材"}));
        // Site and category were left unset and lie inside the row, so they remain as empty cells
        // between the bars.
        QCOMPARE(gridRows(plans->grid(QStringLiteral("MSF"))),
                 QStringList{"1|JH1||一月计划||2014-03-01|李四"});

        // Two handlers are queued and are used up in order, one for each dialog: this one serves
        // the rental search below, the next one the bulk receipt search.
        env.dialogs.then([&](QDialog* dlg) {
            rentalFlags = items(boxOf(dlg, 3));
            rentalParty = items(boxOf(dlg, 1));
            return int(QDialog::Rejected);
        });
        env.dialogs.then([&](QDialog* dlg) {
            receiptParty = items(boxOf(dlg, 1));
            return int(QDialog::Rejected);
        });
        auto other = documentForm();
        searchInto(DocSearchKind::RentalDocument, other.get());
        searchInto(DocSearchKind::BulkReceipt, other.get());
        QCOMPARE(rentalFlags, (QStringList{"租", "还"}));
        QCOMPARE(rentalParty, QStringList{"租赁商"});
        QCOMPARE(receiptParty, QStringList{"大材商"});
    }

    // The number box lists the latest numbers and offers, as the user types, those begun so
    // (case aside, "%" and "_" as typed), each number once.
    void numberBoxCompletesAsTyped() {
        TestEnv env;
        clearTables({QStringLiteral("材料入库表")});
        // The first number is stored twice and must be offered once. "DR1407%1" holds a wildcard
        // character of SQL's LIKE, to show that typed text is matched literally.
        insertRows(QStringLiteral("材料入库表"), {QStringLiteral("编号"), QStringLiteral("日期")},
                   {{"DR140701001", "2014-07-01"},
                    {"DR140701001", "2014-07-01"},
                    {"DR140701002", "2014-07-01"},
                    {"DR140801001", "2014-08-01"},
                    {"DR1407%1", "2014-07-02"}});
        QStringList arrow;
        QList<QStringList> offered;
        env.dialogs.then([&](QDialog* dlg) {
            QComboBox* box = boxOf(dlg, 0);
            arrow = items(box);
            // The cases in turn: lower case finds upper case; a prefix selects one month; "%"
            // matches only itself, where a wildcard would also bring both DR140701 numbers; and a
            // prefix that no number has gives an empty list.
            for (const char* typed : {"dr1407", "DR1408", "DR1407%", "X"}) {
                box->lineEdit()->clear();
                QTest::keyClicks(box->lineEdit(), QString::fromUtf8(typed));
                QStringList now;
                // This reads the completer's source model, not its filtered view, so the model
                // itself must already be narrowed to the numbers that begin with the typed text.
                QAbstractItemModel* m = box->completer()->model();
                for (int i = 0; i < m->rowCount(); ++i)
                    now << m->index(i, 0).data().toString();
                offered << now;
            }
            return int(QDialog::Rejected);
        });
        auto form = documentForm();
        searchInto(DocSearchKind::BulkReceipt, form.get());
        // The order is by number, descending, and not by date: "DR1407%1" is dated a day after the
        // DR140701 numbers yet comes last, because "%" sorts before "0".
        QCOMPARE(arrow, (QStringList{"DR140801001", "DR140701002", "DR140701001", "DR1407%1"}));
        QCOMPARE(offered.value(0), (QStringList{"DR140701002", "DR140701001", "DR1407%1"}));
        QCOMPARE(offered.value(1), QStringList{"DR140801001"});
        QCOMPARE(offered.value(2), QStringList{"DR1407%1"});
        QCOMPARE(offered.value(3), QStringList());
    }

    // 确定 takes one click after a number typed whole: its list closes at once, so the click is not
    // spent closing it.
    void oneClickOnOkAfterTypedNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("listShown");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("whole number") << "DR140701002" << false << QStringList{"DR140701002"};
    }
    void oneClickOnOkAfterTypedNumber() {
        QFETCH(QString, typed);
        QFETCH(bool, listShown);
        QFETCH(QStringList, found);
        TestEnv env;
        twoReceipts();
        // The starting values are ones that the checks reject, so the case fails if the handler
        // gives up before the click.
        bool shown = !listShown, closed = false;
        int result = -1;
        env.dialogs.then([&](QDialog* dlg) {
            QComboBox* box = typedNumber(dlg, typed);
            if (!box) return int(QDialog::Rejected);
            // Read before the click, because the click itself may close the list.
            shown = box->completer()->popup()->isVisible();
            auto* ok = dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"));
            // Through the window, as a real click comes: an open list sees it first.
            QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, ok->mapTo(dlg, ok->rect().center()));
            closed = !box->completer()->popup()->isVisible();
            result = dlg->result();
            return result;
        });
        QStringList listed;
        auto form = documentForm();
        // The search is called directly here, so the rows come without the running number of
        // searchInto and cell 0 is the document number.
        const bool searched = DocSearch::search(DocSearchKind::BulkReceipt, form.get(),
                                                [&](const std::vector<QStringList>& rows) {
                                                    for (const QStringList& r : rows)
                                                        listed << r.value(0);
                                                },
                                                {});
        QCOMPARE(shown, listShown);
        QVERIFY(closed);
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(searched);
        QCOMPARE(listed, found);
    }

    // 确定 takes one click while the list still offers numbers (a number typed in part): the click
    // closes the list and searches, which here finds no document of that number.
    void oneClickOnOkWithTheListOpen() {
        TestEnv env;
        twoReceipts();
        bool shown = false, closed = false;
        QStringList messages;
        env.dialogs.then([&](QDialog* dlg) {
            // This is the beginning of both DR140701001 and DR140701002, so the list stays open
            // with two offers. The search compares the whole number, and no document is called
            // exactly DR1407010.
            QComboBox* box = typedNumber(dlg, QStringLiteral("DR1407010"));
            if (!box) return int(QDialog::Rejected);
            shown = box->completer()->popup()->isVisible();
            auto* ok = dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"));
            QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, ok->mapTo(dlg, ok->rect().center()));
            closed = !box->completer()->popup()->isVisible();
            // Copied inside the handler, which shows that this one click already led to the search
            // and its message.
            messages = env.prompts.texts();
            return int(QDialog::Rejected);
        });
        auto form = documentForm();
        QVERIFY(!searchInto(DocSearchKind::BulkReceipt, form.get()));
        QVERIFY(shown);
        QVERIFY(closed);
        QCOMPARE(messages, QStringList{QStringLiteral("对不起，没有您要查询的结果！")});
    }

    // Escape closes the number's offer list, and then leaves the dialog open with the number typed
    // in it; a dialog holding nothing closes on Escape as before.
    void escapeKeepsATypedCondition_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stays");
        QTest::newRow("a number typed") << "DR1407010" << true;
        QTest::newRow("nothing typed") << "" << false;
    }
    void escapeKeepsATypedCondition() {
        QFETCH(QString, typed);
        QFETCH(bool, stays);
        TestEnv env;
        twoReceipts();
        bool open = false;
        QString kept;
        env.dialogs.then([&](QDialog* dlg) {
            QComboBox* box = typedNumber(dlg, typed);
            if (!box) return int(QDialog::Rejected);
            // An open list takes the first Escape for itself. The second one, sent to the line
            // edit below, is the one that could close the dialog.
            if (box->completer()->popup()->isVisible())
                QTest::keyClick(box->completer()->popup(), Qt::Key_Escape);
            QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
            // A QDialog normally rejects on Escape and is hidden by that, so being visible tells
            // whether it stayed open. This relies on typedNumber having shown it first.
            open = dlg->isVisible();
            kept = box->currentText();
            return int(QDialog::Rejected);
        });
        auto form = documentForm();
        QVERIFY(!searchInto(DocSearchKind::BulkReceipt, form.get()));
        QCOMPARE(open, stays);
        QCOMPARE(kept, typed);
    }

    // A long result comes in pages: the first at once, each after it from the event loop, every
    // document once in date order, a day's documents never split between two pages.
    void longResultComesInPages() {
        TestEnv env;
        clearTables({QStringLiteral("材料入库表")});
        QList<QVariantList> rows;
        // 130 documents a day over ten days: DR0000 to DR0129 fall on 2014-01-01, DR0130 starts
        // 2014-01-02, and DR1299 falls on 2014-01-10.
        for (int i = 0; i < 1300; ++i)
            rows << QVariantList{QStringLiteral("DR%1").arg(i, 4, 10, QLatin1Char('0')),
                                 QDate(2014, 1, 1).addDays(i / 130).toString(QStringLiteral("yyyy-MM-dd")),
                                 QStringLiteral("一号工地")};
        // A document of another site on the first day. It must turn up on no page, so the site
        // condition has to hold for every page read.
        rows << QVariantList{QStringLiteral("DR9999"), QStringLiteral("2014-01-01"),
                             QStringLiteral("二号工地")};
        insertRows(QStringLiteral("材料入库表"),
                   {QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("工地名称")}, rows);
        env.dialogs.then([&](QDialog* dlg) {
            boxOf(dlg, 2)->setEditText(QStringLiteral("一号工地"));
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            return dlg->result();
        });
        QStringList listed;
        int firstPage = 0, pages = 0;
        auto form = documentForm();
        // Shared by the first and the later pages, so that all rows end up in one list in order of
        // arrival. Cell 0 is the number and cell 2 the date, as in the columns of kind 2.
        const auto take = [&](const std::vector<QStringList>& found) {
            ++pages;
            for (const QStringList& r : found)
                listed << r.value(0) + QLatin1Char('|') + r.value(2);
        };
        // The first callback gets the page delivered during the call, the second one the pages
        // that follow from the event loop. The list and counters they capture must outlive those
        // later calls.
        QVERIFY(DocSearch::search(
            DocSearchKind::BulkReceipt, form.get(),
            [&](const std::vector<QStringList>& found) {
                firstPage = int(found.size());
                take(found);
            },
            take));
        QVERIFY2(firstPage >= 500 && firstPage < 1300, qPrintable(QString::number(firstPage)));
        // A page may end only where a day ends, so its size is a multiple of 130. A cut at exactly
        // 500 would fall within the fourth day, rows 391 to 520, so the page would have to run on
        // to 520 at least.
        QCOMPARE(firstPage % 130, 0);
        // The remaining pages need a running event loop; this macro keeps it going until the count
        // is reached or the time is up.
        QTRY_COMPARE(listed.size(), 1300);
        QVERIFY(pages > 1);
        QStringList expected;
        for (int i = 0; i < 1300; ++i)
            expected << QStringLiteral("DR%1").arg(i, 4, 10, QLatin1Char('0')) + QLatin1Char('|') +
                            QDate(2014, 1, 1).addDays(i / 130).toString(QStringLiteral("yyyy-MM-dd"));
        // The order within one day is left open, so the whole set is compared sorted. Each text
        // starts with the number, which puts the copy in the order of the expected list.
        QStringList sorted = listed;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, expected);
        QStringList dates;
        for (const QString& l : listed)
            dates << l.section(QLatin1Char('|'), 1);
        // Dates written as yyyy-MM-dd sort as text just as they do in time, so this checks the
        // order of arrival across all pages.
        QVERIFY(std::is_sorted(dates.begin(), dates.end()));
        // Gives the event loop some more time, so that a page delivered again after the last one
        // would raise the count.
        QTest::qWait(20);
        QCOMPARE(listed.size(), 1300);
    }

    // Kinds 16 and 17: the party, stage and receiver lists follow the chosen site and party.
    void issueListsFollowSiteAndParty() {
        TestEnv env;
        clearTables({QStringLiteral("工地名称"), QStringLiteral("承包商"), QStringLiteral("提货人"),
                     QStringLiteral("工程进度表"), QStringLiteral("工种"), QStringLiteral("员工表")});
        insertRows(QStringLiteral("工地名称"), {QStringLiteral("工地编号"), QStringLiteral("工地名称")},
                   {{1, "一号工地"}, {2, "二号工地"}});
        insertRows(QStringLiteral("承包商"),
                   {QStringLiteral("工地编号"), QStringLiteral("承包商编号"), QStringLiteral("承包商名称")},
                   {{1, 1, "木工班"}, {2, 1, "木工班"}});
        // Contractor and receiver numbers repeat from site to site: 老王 and 老李 both have 1 and 1
        // under a 木工班. Only the site number tells them apart.
        insertRows(QStringLiteral("提货人"),
                   {QStringLiteral("工地编号"), QStringLiteral("承包商编号"), QStringLiteral("提货人编号"),
                    QStringLiteral("提货人姓名")},
                   {{1, 1, 1, "老王"}, {2, 1, 1, "老李"}});
        insertRows(QStringLiteral("工程进度表"),
                   {QStringLiteral("工地编号"), QStringLiteral("进度编号"), QStringLiteral("进度标志")},
                   {{1, 1, "主体"}, {1, 2, "基础"}, {2, 1, "装修"}});
        insertRows(QStringLiteral("工种"), {QStringLiteral("编号"), QStringLiteral("名称")},
                   {{1, "木工班"}, {2, "电工"}});
        insertRows(QStringLiteral("员工表"),
                   {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("工种")},
                   {{"YG1", "张三", "木工班"}, {"YG2", "李四", "电工"}});
        QStringList messages, parties, stages, receivers;
        env.dialogs.then([&](QDialog* dlg) {
            // The lists are filled when a box gets the focus. With no site chosen, the party box
            // and the stage box each ask for one, which gives the first two messages.
            focusIn(boxOf(dlg, 1));
            focusIn(boxOf(dlg, 3));
            // The trailing blank must not keep the site from being found. With a site but no
            // party, the receiver box then asks for the party, which is the third message.
            boxOf(dlg, 2)->setEditText(QStringLiteral("一号工地 "));
            focusIn(boxOf(dlg, 4));
            messages = env.prompts.texts();
            focusIn(boxOf(dlg, 1));
            parties = items(boxOf(dlg, 1));
            focusIn(boxOf(dlg, 3));
            stages = items(boxOf(dlg, 3));
            boxOf(dlg, 1)->setEditText(QStringLiteral("木工班"));
            focusIn(boxOf(dlg, 4));
            receivers = items(boxOf(dlg, 4));
            return int(QDialog::Rejected);
        });
        auto form = documentForm();
        searchInto(DocSearchKind::BulkIssue, form.get());
        QCOMPARE(messages, (QStringList{"请选择工地名称！", "请选择工地名称！", "请选择领料部门或分包商！"}));
        // The contractors of the chosen site come first, then all trades. 木工班 is both a contractor
        // and a trade and stays in the list twice.
        QCOMPARE(parties, (QStringList{"木工班", "木工班", "电工"}));
        QCOMPARE(stages, (QStringList{"主体", "基础"}));
        // Receivers come from two sources: those of the contractor at this site, then the staff
        // whose trade bears the party's name. 李四 is left out as an 电工.
        QCOMPARE(receivers, (QStringList{"老王", "张三"})); // not 老李 of the other site's 木工班
    }

    // Resetting must empty the text of the six boxes and both dates while the boxes keep their
    // choices; clearing a combo box as a whole would lose the list too.
    void resetEmptiesTheBoxesKeepingTheLists() {
        TestEnv env;
        clearTables({QStringLiteral("员工表")});
        insertRows(QStringLiteral("员工表"), {QStringLiteral("编号"), QStringLiteral("姓名")},
                   {{"YG1", "张三"}});
        QStringList texts, handlerItems;
        env.dialogs.then([&](QDialog* dlg) {
            for (int i = 0; i < 6; ++i)
                boxOf(dlg, i)->setEditText(QStringLiteral("x"));
            dateOf(dlg, 1)->setText(QStringLiteral("2014-01-01"));
            dateOf(dlg, 2)->setText(QStringLiteral("2014-01-02"));
            clickButton(dlg, QStringLiteral("Cmd(1)"));
            for (int i = 0; i < 6; ++i)
                texts << boxOf(dlg, i)->currentText();
            texts << dateOf(dlg, 1)->text() << dateOf(dlg, 2)->text();
            handlerItems = items(boxOf(dlg, 4));
            return int(QDialog::Rejected);
        });
        auto form = documentForm();
        searchInto(DocSearchKind::BulkReceipt, form.get());
        // Eight empty texts: six from the boxes and two from the dates.
        QCOMPARE(texts, QStringList(8, QString()));
        QCOMPARE(handlerItems, QStringList{"张三"});
    }
};

CORVANE_TEST(TstDocSearch)
#include "tst_docsearch.moc"
