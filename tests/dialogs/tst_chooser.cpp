/*
 * Runs the general chooser in its nine modes, from the records it lists to the text it leaves in
 * the caller's fields, on its own and behind the buttons of report forms. prepareMasters() fills
 * the tables first, since the expected rows are these records. A callback queued with
 * env.dialogs.then() acts inside the open chooser and copies what it sees into locals; the checks
 * come after the chooser has returned. The callback's return value is the dialog's result, so
 * passing on dlg->result() lets the button decide the outcome.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGrid.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisteredForms.h"
#include "documents/FormRegistry.h"

#include <QAbstractButton>
#include <QLabel>
#include <memory>

namespace {

void prepareMasters() {
    clearTables({QStringLiteral("银行帐户"), QStringLiteral("原材料供应商"), QStringLiteral("工地名称"),
                 QStringLiteral("分包商"), QStringLiteral("承包商")});
    // A default QVariant stands for SQL NULL: account 02 has no bank name, which the opening list
    // and the filter treat differently.
    const QVariant null;
    // The third bank name carries a quote, a percent sign and an underscore, which the filter test
    // types as plain characters.
    insertRows(
        QStringLiteral("银行帐户"),
        {QStringLiteral("编号"), QStringLiteral("帐户"), QStringLiteral("开户行")},
        {{"01", "6222001", "工商银行"}, {"02", "6222002", null}, {"03", "955880", "建设银行'50%_支行"}});
    // The five class digits are flags. Mode 1 lists the suppliers with the first set, mode 2 the
    // second, mode 6 the fourth and mode 8 the fifth. Supplier 5 has all five and appears in each
    // of these lists; 机械商, with only the third, appears in none of them.
    insertRows(QStringLiteral("原材料供应商"),
               {QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("类别")},
               {{1, "大材商", "10000"},
                {2, "零星商", "01000"},
                {3, "租赁商", "00010"},
                {4, "运输商", "00001"},
                {5, "全能商", "11111"},
                {6, "机械商", "00100"}});
    insertRows(QStringLiteral("工地名称"), {QStringLiteral("工地编号"), QStringLiteral("工地名称")},
               {{1, "一号工地"}, {2, "二号工地"}});
    insertRows(QStringLiteral("分包商"), {QStringLiteral("编号"), QStringLiteral("分包商名称")},
               {{"FBS001", "甲分包"}, {"FBS002", "乙分包"}});
    // Both contractors have number 1, on different sites, so mode 7 shows "1" twice and only the
    // name tells the rows apart.
    insertRows(QStringLiteral("承包商"),
               {QStringLiteral("工地编号"), QStringLiteral("承包商编号"), QStringLiteral("承包商名称")},
               {{1, 1, "木工班"}, {2, 1, "钢筋班"}});
}

FlexGrid* gridOf(QDialog* dlg) {
    return dlg->findChild<FlexGrid*>(QStringLiteral("MSF"));
}
QLineEdit* filterOf(QDialog* dlg) {
    return dlg->findChild<QLineEdit*>(QStringLiteral("TxtPm"));
}

} // namespace

class TstChooser : public QObject {
    Q_OBJECT

private slots:
    // Every mode: its header, its records, and what a pick of one row writes into the field.
    void modes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("rows"); // header row first
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("no");

        // Account 02 has no bank name, and the test drops trailing empty cells, so it is expected
        // as "02|6222002" with two parts.
        QTest::newRow("0 bank accounts") << 0 << QStringLiteral("银行帐号查询")
                                         << QStringList{"编号|银行帐号|银行名称", "01|6222001|工商银行",
                                                        "02|6222002", "03|955880|建设银行'50%_支行"}
                                         << 1 << QStringLiteral("工商银行") << QStringLiteral("6222001");
        // Row 2, counted from the header as 0, is supplier 5, so the row index and the record's
        // number differ and a mix-up of the two would show.
        QTest::newRow("1 bulk suppliers")
            << 1 << QStringLiteral("供应商选取") << QStringList{"编号|供应商名称", "1|大材商", "5|全能商"}
            << 2 << QStringLiteral("全能商") << QString();
        QTest::newRow("2 sundry suppliers")
            << 2 << QStringLiteral("供应商选取") << QStringList{"编号|供应商名称", "2|零星商", "5|全能商"}
            << 1 << QStringLiteral("零星商") << QString();
        QTest::newRow("3 every supplier")
            << 3 << QStringLiteral("供应商选取")
            << QStringList{"编号|供应商名称", "1|大材商", "2|零星商", "3|租赁商",
                           "4|运输商",        "5|全能商", "6|机械商"}
            << 6 << QStringLiteral("机械商") << QString();
        QTest::newRow("4 sites") << 4 << QStringLiteral("工地项目选取")
                                 << QStringList{"编号|工地项目名称", "1|一号工地", "2|二号工地"} << 2
                                 << QStringLiteral("二号工地") << QString();
        QTest::newRow("5 subcontract parties")
            << 5 << QStringLiteral("分包商选取")
            << QStringList{"编号|分包商名称", "FBS001|甲分包", "FBS002|乙分包"} << 1
            << QStringLiteral("甲分包") << QString();
        QTest::newRow("6 rental firms")
            << 6 << QStringLiteral("供应商选取") << QStringList{"编号|供应商名称", "3|租赁商", "5|全能商"}
            << 1 << QStringLiteral("租赁商") << QString();
        QTest::newRow("7 contractors of every site")
            << 7 << QStringLiteral("分包商选取") << QStringList{"编号|分包商名称", "1|木工班", "1|钢筋班"}
            << 2 << QStringLiteral("钢筋班") << QString();
        QTest::newRow("8 carriers") << 8 << QStringLiteral("供应商选取")
                                    << QStringList{"编号|供应商名称", "4|运输商", "5|全能商"} << 1
                                    << QStringLiteral("运输商") << QString();
    }

    void modes() {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(QStringList, rows);
        QFETCH(int, pick);
        QFETCH(QString, name);
        QFETCH(QString, no);
        TestEnv env;
        prepareMasters();
        CallerForm form({QStringLiteral("TxtBank"), QStringLiteral("TxtBankNo")});
        // Old values make both outcomes visible: the name must be replaced, and the number must
        // stay in the modes that do not write it.
        form.setText(QStringLiteral("TxtBank"), QStringLiteral("旧值"));
        form.setText(QStringLiteral("TxtBankNo"), QStringLiteral("旧号"));
        QStringList shown;
        QString shownCaption, note;
        bool addShown = true, declared = false;
        QList<ValueKind> kinds;
        // QVERIFY and QCOMPARE leave a function with a plain return, which does not fit a lambda
        // returning int, so the callback only collects.
        env.dialogs.then([&](QDialog* dlg) {
            FlexGrid* g = gridOf(dlg);
            declared = g->kindsDeclared();
            for (int c = 0; c < g->cols(); ++c)
                kinds << g->colKind(c);
            shownCaption = dlg->windowTitle();
            note = dlg->findChild<QLabel*>(QStringLiteral("Label1(1)"))->text();
            addShown = !dlg->findChild<QWidget*>(QStringLiteral("CmdAdd"))->isHidden();
            // Starts at row 0 to take in the header, which gridRows() skips; otherwise the cells
            // are joined the same way.
            for (int r = 0; r < g->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->cols(); ++c)
                    cells << g->textMatrix(r, c);
                while (!cells.isEmpty() && cells.last().isEmpty())
                    cells.removeLast();
                shown << cells.join(QLatin1Char('|'));
            }
            g->setCurrentCell(pick, 0);
            clickButton(dlg, QStringLiteral("Cmd1"));
            return dlg->result();
        });
        QWidget* nameField = form.findChild<QWidget*>(QStringLiteral("TxtBank"));
        QWidget* noField = form.findChild<QWidget*>(QStringLiteral("TxtBankNo"));
        const bool picked = mode == 0 ? GeneralChooser::pickBankInto(nameField, noField)
                                      : GeneralChooser::pickInto(ChooserMode(mode), nameField);
        QVERIFY(picked);
        // The nine modes share one dialog, recorded under the same name whatever its title; the
        // title is what changes.
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("银行帐号查询")});
        // The title's last two characters are cut for the note check below: "供应商选取" gives
        // "选中供应商，点击确定按钮即可。".
        QCOMPARE(shownCaption, caption);
        // The note names what the list holds: "选中银行帐号，…", "选中工地项目，…".
        QVERIFY2(note.startsWith(QStringLiteral("选中") + caption.chopped(2) +
                                 QStringLiteral("，点击确定按钮即可。")),
                 qPrintable(note));
        QCOMPARE(shown, rows);
        // Its numbers and names are codes and texts as the list declares them (a bank account's
        // number exported as text), none guessed from a caption.
        QVERIFY(declared);
        // Without columns the next check would compare 0 with 0 and pass.
        QVERIFY(!kinds.isEmpty());
        QCOMPARE(kinds.count(ValueKind::Text), kinds.size());
        // A list with no register of its own still shows 添加, which lists the rows again.
        const QString addForm = GeneralChooserDialog::addForm(ChooserMode(mode));
        QCOMPARE(addShown, addForm.isEmpty() || RegisteredForms::mayOpen(addForm));
        QCOMPARE(form.text(QStringLiteral("TxtBank")), name);
        QCOMPARE(form.text(QStringLiteral("TxtBankNo")), mode == 0 ? no : QStringLiteral("旧号"));
    }

    // Closed without a pick (or 确定 with no row chosen): the caller's field keeps its text.
    void noPickLeavesTheField() {
        TestEnv env;
        prepareMasters();
        CallerForm form({QStringLiteral("Cmb(0)")});
        form.setText(QStringLiteral("Cmb(0)"), QStringLiteral("三号工地"));
        bool stayedOpen = false, gridFocused = false;
        env.dialogs.then([&](QDialog* dlg) {
            // The header row is current, also once the grid has taken the focus by Tab.
            auto* grid = dlg->findChild<FlexGrid*>(QStringLiteral("MSF"));
            // A widget has the focus only in the active window, so the wait comes first; without
            // it hasFocus() could be false for reasons unrelated to the grid.
            dlg->activateWindow();
            gridFocused = QTest::qWaitForWindowActive(dlg);
            grid->setFocus(Qt::TabFocusReason);
            gridFocused = gridFocused && grid->hasFocus();
            clickButton(dlg, QStringLiteral("Cmd1"));
            // result() is 0 both for a dialog still open and for a rejected one, so visibility is
            // checked too.
            stayedOpen = dlg->result() == 0 && dlg->isVisible();
            return int(QDialog::Rejected);
        });
        QVERIFY(
            !GeneralChooser::pickInto(ChooserMode::Site, form.findChild<QWidget*>(QStringLiteral("Cmb(0)"))));
        QVERIFY(gridFocused);
        QVERIFY(stayedOpen);
        QCOMPARE(form.text(QStringLiteral("Cmb(0)")), QStringLiteral("三号工地"));
    }

    // A report form's chooser closed without a pick leaves its condition as typed, so the next
    // 确定 does not cover every site, supplier or account; a pick writes the name.
    void reportChooserWithoutAPick_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("picked"); // the first row's name
        QTest::newRow("payment records, site") << "付款记录报表"
                                               << "cmdgd"
                                               << "Combo2"
                                               << "一号工地";
        QTest::newRow("settlement detail, supplier") << "供应商结算明细报表"
                                                     << "Cmdgys"
                                                     << "Cmbgys"
                                                     << "大材商";
        // The expected name differs from the settlement form's because the list differs: 全能商 comes
        // first only where suppliers 1 to 4 are left out, as in a list by the third flag, which
        // holds 5 and 6.
        QTest::newRow("fixed assets, supplier") << "固定资产报表"
                                                << "Cmdgys"
                                                << "Cmbgys"
                                                << "全能商";
        QTest::newRow("fixed assets, site") << "固定资产报表"
                                            << "cmdgd"
                                            << "CmbGd"
                                            << "一号工地";
        // The account fields receive the number, 6222001, and not the bank's name.
        QTest::newRow("bank movements, account") << "银行存取款报表"
                                                 << "CmdJsGys"
                                                 << "Txtzh"
                                                 << "6222001";
        QTest::newRow("bank day book, account") << "银行日记账明细报表"
                                                << "Cmdyhzh"
                                                << "Txt(2)"
                                                << "6222001";
        QTest::newRow("contracts, site") << "合同报表"
                                         << "cmdgd"
                                         << "Cmbgd"
                                         << "一号工地";
        QTest::newRow("trips, site") << "运力明细报表"
                                     << "cmd(0)"
                                     << "Cmb(0)"
                                     << "一号工地";
        QTest::newRow("trips, carrier") << "运力明细报表"
                                        << "cmd(1)"
                                        << "Cmb(1)"
                                        << "运输商";
    }
    void reportChooserWithoutAPick() {
        QFETCH(QString, form);
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, picked);
        TestEnv env;
        prepareMasters();
        // Created without a parent, so the unique_ptr is its sole owner and deletes it at the end
        // of the test.
        std::unique_ptr<QDialog> dlg(FormRegistry::instance().create(form, nullptr));
        QVERIFY(dlg);
        dlg->show();
        QWidget* box = dlg->findChild<QWidget*>(field);
        auto* pick = dlg->findChild<QAbstractButton*>(button);
        QVERIFY(box && pick);
        FieldAccess::setText(box, QStringLiteral("旧条件"));
        // The answer is queued before the click, as click() returns only once the chooser has
        // closed.
        env.dialogs.reject();
        pick->click();
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("银行帐号查询")});
        QCOMPARE(FieldAccess::text(box), QStringLiteral("旧条件"));
        env.dialogs.then([](QDialog* chooser) {
            gridOf(chooser)->setCurrentCell(1, 0);
            clickButton(chooser, QStringLiteral("Cmd1"));
            return chooser->result();
        });
        pick->click();
        QCOMPARE(FieldAccess::text(box), picked);
    }

    void filter_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // "6222" occurs in two account numbers and in no bank name, so the list must be empty.
        QTest::newRow("bank name, not the account") << 0 << QStringLiteral("6222") << QStringList{};
        QTest::newRow("bank name") << 0 << QStringLiteral("工商") << QStringList{"工商银行"};
        // Account 02 is in the list as it opens; once the box has been typed in and cleared,
        // records without a name drop out.
        QTest::newRow("empty box: no NULL names")
            << 0 << QString() << QStringList{"工商银行", "建设银行'50%_支行"};
        QTest::newRow("quote") << 0 << QStringLiteral("'") << QStringList{"建设银行'50%_支行"};
        // As a wildcard, "%" would match both bank names; the single row shows that it is taken
        // literally. The same goes for "_" below.
        QTest::newRow("percent") << 0 << QStringLiteral("%") << QStringList{"建设银行'50%_支行"};
        QTest::newRow("underscore") << 0 << QStringLiteral("_") << QStringList{"建设银行'50%_支行"};
        // "商" is in all six supplier names; mode 1 cuts them to suppliers 1 and 5.
        QTest::newRow("within the mode") << 1 << QStringLiteral("商") << QStringList{"大材商", "全能商"};
        QTest::newRow("trimmed") << 4 << QStringLiteral(" 二号 ") << QStringList{"二号工地"};
    }

    void filter() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        TestEnv env;
        prepareMasters();
        QStringList shown;
        bool currentIsHeader = false;
        env.dialogs.then([&](QDialog* dlg) {
            FlexGrid* g = gridOf(dlg);
            // Moves off the header, so that finding row 0 current afterwards proves the rebuild
            // reset it.
            g->setCurrentCell(1, 0);
            // Typing and clearing forces a text change even when the data row's text is empty;
            // typeText() with nothing to type would otherwise leave the opening list in place.
            typeText(filterOf(dlg), QStringLiteral("x"));
            filterOf(dlg)->clear();
            typeText(filterOf(dlg), typed);
            // Bank rows are number, account, name, so the name is in column 2; the other modes
            // have it in column 1.
            const int nameCol = mode == 0 ? 2 : 1;
            for (int r = 1; r < g->rows(); ++r)
                shown << g->textMatrix(r, nameCol);
            currentIsHeader = g->row() == 0;
            clickButton(dlg, QStringLiteral("Cmd1")); // the selection went with the rebuild
            return int(QDialog::Rejected);
        });
        QVERIFY(!GeneralChooser::choose(ChooserMode(mode)));
        QCOMPARE(shown, names);
        QVERIFY(currentIsHeader);
    }

    // A sorted grid answers the row clicked as it shows it.
    void sortedGridAnswersTheRowShown() {
        TestEnv env;
        prepareMasters();
        QString before, shown;
        env.dialogs.then([&](QDialog* dlg) {
            FlexGrid* g = gridOf(dlg);
            before = g->textMatrix(1, 1);
            // Half the header's height puts the press inside row 0. Site 1 is first before the
            // press, so a changed first row shows that the sort took effect.
            SortGrid(g, g->rowHeightTwips(0) / 2.0, 1000 + 100); // a press on the name header
            shown = g->textMatrix(1, 1);
            g->setCurrentCell(1, 0);
            clickButton(dlg, QStringLiteral("Cmd1"));
            return dlg->result();
        });
        const auto p = GeneralChooser::choose(ChooserMode::Site, {.caption = QStringLiteral("工地选取")});
        QVERIFY(p);
        QCOMPARE(before, QStringLiteral("一号工地"));
        QCOMPARE(shown, QStringLiteral("二号工地"));
        // The second site was listed second at opening but is now shown first; an answer by the
        // opening order would give 一号工地 here.
        QCOMPARE(p->name, shown);
    }
};

CORVANE_TEST(TstChooser)
#include "tst_chooser.moc"
