#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "dialogs/DocSearch.h"
#include "dialogs/RegisterSearch.h"
#include "dialogs/RentalSearch.h"

#include <QAbstractItemView>
#include <memory>

namespace {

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
        std::unique_ptr<QDialog> dlg;
        if (dialog == QLatin1String("doc"))
            dlg = std::make_unique<DocSearchDialog>(DocSearchKind::BulkIssue);
        else if (dialog == QLatin1String("register"))
            dlg = std::make_unique<RegisterSearchDialog>(box == QLatin1String("Cmb(9)") ? RegisterSearchKind::Wages
                                                                                        : RegisterSearchKind::Stock);
        else
            dlg = std::make_unique<RentalSearchDialog>(RentalSearchKind::BulkReturn);
        dlg->show();
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        for (const QString& b : before) {
            const auto [name, text] = splitPair(b);
            auto* c = dlg->findChild<QComboBox*>(name);
            QVERIFY(c);
            c->setFocus(Qt::MouseFocusReason);
            if (c->isEditable())
                c->setEditText(text);
            else
                c->setCurrentIndex(c->findText(text));
        }
        auto* c = dlg->findChild<QComboBox*>(box);
        QVERIFY(c);
        c->setFocus(Qt::MouseFocusReason); // entering the box reads its list
        QVERIFY(c->count() > item);
        c->showPopup();
        QAbstractItemView* list = c->view();
        QTRY_VERIFY(list->isVisible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(item, 0)).center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(c->currentText(), expected);
        QVERIFY(env.prompts.shown.isEmpty());
    }
};

CORVANE_TEST(TstListPick)
#include "tst_listpick.moc"
