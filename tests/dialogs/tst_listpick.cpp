/*
 * Checks that the combo boxes of the document, register and rental search dialogs keep what the
 * user puts into them, whether an item clicked in the drop-down list or text typed by hand. Each
 * test fills the database tables, opens a dialog through shownDialog(), moves the focus into the
 * box so that its list is read, acts on the box and compares currentText(). The order matters: the
 * rows must exist before the box gets the focus, and the window must be active for the focus to
 * arrive.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "dialogs/DocSearch.h"
#include "dialogs/RegisterSearch.h"
#include "dialogs/RentalSearch.h"
#include "dialogs/SearchDialog.h"

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <memory>

namespace {

// Both contractors and both progress stages belong to site 1, so the tests must choose 一号工地 first
// to get two entries in the dependent boxes. 工种 is emptied and stays empty.
void prepareLists() {
    clearTables({QStringLiteral("工地名称"), QStringLiteral("承包商"), QStringLiteral("工程进度表"),
                 QStringLiteral("工种"), QStringLiteral("材料品名表")});
    insertRows(QStringLiteral("工地名称"), {QStringLiteral("工地编号"), QStringLiteral("工地名称")},
               {{1, "一号工地"}, {2, "二号工地"}});
    insertRows(QStringLiteral("承包商"),
               {QStringLiteral("工地编号"), QStringLiteral("承包商编号"), QStringLiteral("承包商名称")},
               {{1, 1, "木工班"}, {1, 2, "钢筋班"}});
    insertRows(QStringLiteral("工程进度表"),
               {QStringLiteral("工地编号"), QStringLiteral("进度编号"), QStringLiteral("进度标志")},
               {{1, 1, "主体"}, {1, 2, "基础"}});
    insertRows(QStringLiteral("材料品名表"),
               {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名")},
               {{1, "大材", "水泥"}, {2, "大材", "砂子"}});
}

// The register search has two forms, and the box under test decides which one opens: Cmb(9) and
// Cmb(0) mean wages, other boxes mean stock. A dialog name other than "doc" or "register" opens
// the rental search. Returns null if the window does not become active in time, which callers must
// check.
std::unique_ptr<QDialog> shownDialog(const QString& dialog, const QString& box) {
    std::unique_ptr<QDialog> dlg;
    if (dialog == QLatin1String("doc"))
        dlg = std::make_unique<SearchDialog>(DocSearch::describe(DocSearchKind::BulkIssue));
    else if (dialog == QLatin1String("register"))
        dlg = std::make_unique<SearchDialog>(RegisterSearch::describe(
            box == QLatin1String("Cmb(9)") || box == QLatin1String("Cmb(0)") ? RegisterSearchKind::Wages
                                                                             : RegisterSearchKind::Stock));
    else
        dlg = std::make_unique<SearchDialog>(RentalSearch::describe(RentalSearchKind::BulkReturn));
    dlg->show();
    dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(dlg.get())) return {};
    return dlg;
}

} // namespace

class TstListPick : public QObject {
    Q_OBJECT

private slots:
    // A box whose list is read when it is entered: choosing an item from its drop-down list
    // with the mouse puts that item into the box.
    void choosingFromTheDropDownKeepsTheItem_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("before"); // "box=text" set first
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("document search, progress stage")
            << "doc" << QStringList{"Cmb(2)=一号工地"} << "Cmb(3)" << 1 << "基础";
        QTest::newRow("document search, department")
            << "doc" << QStringList{"Cmb(2)=一号工地"} << "Cmb(1)" << 1 << "钢筋班";
        QTest::newRow("stock search, product name")
            << "register" << QStringList{"Cmb(5)=大材"} << "Cmb(6)" << 1 << "砂子";
        QTest::newRow("wage search, site list") << "register" << QStringList{} << "Cmb(9)" << 1 << "二号工地";
        QTest::newRow("return search, site list, no typing")
            << "rental" << QStringList{} << "Cmb(0)" << 1 << "二号工地";
        QTest::newRow("return search, department")
            << "rental" << QStringList{"Cmb(0)=一号工地"} << "Cmb(1)" << 1 << "钢筋班";
    }

    void choosingFromTheDropDownKeepsTheItem() {
        QFETCH(QString, dialog);
        QFETCH(QStringList, before);
        QFETCH(QString, box);
        QFETCH(int, item);
        QFETCH(QString, expected);
        TestEnv env;
        prepareLists();
        const std::unique_ptr<QDialog> dlg = shownDialog(dialog, box);
        QVERIFY(dlg);
        for (const QString& b : before) {
            const auto [name, text] = splitPair(b);
            auto* c = dlg->findChild<QComboBox*>(name);
            QVERIFY(c);
            // Focus comes first here too, because findText() below can only find an item once the
            // list has been read.
            c->setFocus(Qt::MouseFocusReason);
            // setEditText() has no effect on a box that is not editable, so such a box is set by
            // index instead.
            if (c->isEditable())
                c->setEditText(text);
            else
                c->setCurrentIndex(c->findText(text));
        }
        auto* c = dlg->findChild<QComboBox*>(box);
        QVERIFY(c);
        c->setFocus(Qt::MouseFocusReason); // entering the box reads its list
        // Items count from 0, so item 1 needs at least two entries; the second contractor of site
        // 1, 钢筋班, is one such item.
        QVERIFY(c->count() > item);
        c->showPopup();
        QAbstractItemView* list = c->view();
        QTRY_VERIFY(list->isVisible());
        // The view receives its mouse events through the viewport, and visualRect() is in viewport
        // coordinates. The popup opens and closes with a delay, hence the waiting checks on both
        // sides of the click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(item, 0)).center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(c->currentText(), expected);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // A typed criterion is searched as typed: the box does not complete it from its list (the
    // typed "张三" stays "张三" beside the listed "张三丰").
    void typedTextIsNotCompletedFromTheList_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("keys"); // typed key by key; else committed by an input method
        QTest::newRow("document search, maker, input method") << "doc"
                                                              << "Cmb(5)"
                                                              << "张三" << false;
        QTest::newRow("document search, maker, keys") << "doc"
                                                      << "Cmb(5)"
                                                      << "ab" << true;
        QTest::newRow("wage search, name") << "register"
                                           << "Cmb(0)"
                                           << "张三" << false;
        QTest::newRow("stock search, product name") << "register"
                                                    << "Cmb(6)"
                                                    << "砂" << false;
        QTest::newRow("return search, product name") << "rental"
                                                     << "Cmb(2)"
                                                     << "砂" << false;
    }

    void typedTextIsNotCompletedFromTheList() {
        QFETCH(QString, dialog);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, keys);
        TestEnv env;
        prepareLists();
        clearTables({QStringLiteral("员工表")});
        insertRows(QStringLiteral("员工表"), {QStringLiteral("编号"), QStringLiteral("姓名")},
                   {{"YG1", "张三丰"}});
        // Each listed entry begins with a typed text: "abc" with "ab", "张三丰" with "张三". A
        // completing box would therefore lengthen the text and fail the comparison.
        insertRows(QStringLiteral("用户表"), {QStringLiteral("PersonID"), QStringLiteral("PersonName")},
                   {{"U8", "张三丰"}, {"U9", "abc"}});
        const std::unique_ptr<QDialog> dlg = shownDialog(dialog, box);
        QVERIFY(dlg);
        // The product names depend on a category, so 大材 is set before Cmb(6) is entered. In the
        // document search Cmb(5) is itself the box under test, so the dialog name is checked as
        // well.
        if (auto* category = dlg->findChild<QComboBox*>(QStringLiteral("Cmb(5)"));
            dialog == "register" && category)
            category->setEditText(QStringLiteral("大材"));
        auto* c = dlg->findChild<QComboBox*>(box);
        QVERIFY(c && c->isEditable());
        c->setFocus(Qt::MouseFocusReason);
        // With an empty list there would be nothing to complete from, and the test would pass
        // without proving anything.
        QVERIFY(c->count() > 0);
        if (keys) {
            QTest::keyClicks(c, typed);
        } else {
            // Chinese text reaches the line edit as one commit from an input method, not as key
            // presses, so this event takes another path than keyClicks().
            QInputMethodEvent e;
            e.setCommitString(typed);
            QApplication::sendEvent(c->lineEdit(), &e);
        }
        QCOMPARE(c->currentText(), typed);
    }
};

CORVANE_TEST(TstListPick)
#include "tst_listpick.moc"
