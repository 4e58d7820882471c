#include "TestEnv.h"
#include "TestRegistry.h"

#include "documents/FieldList.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>

namespace {

// A material entry as the registers declare it: 品名 filled on entering, 规格 following it,
// 数量 with a step of its own on entering and on leaving; what ran is written down in order.
struct Entry {
    QDialog form;
    FieldSet set;
    QStringList ran;
    QStringList names = {QStringLiteral("铁钉"), QStringLiteral("铁丝")};

    Entry() {
        using K = HeaderField::Kind;
        set.build(&form, new QGridLayout(&form),
                  {{.column = QStringLiteral("品名"),
                    .name = QStringLiteral("Cmb(0)"),
                    .kind = K::Combo,
                    .fill =
                        [this] {
                            ran << QStringLiteral("fill");
                            return std::optional(names);
                        },
                    .entered = [this] { ran << QStringLiteral("entered"); }},
                   {.column = QStringLiteral("规格"),
                    .name = QStringLiteral("Cmb(1)"),
                    .kind = K::Combo,
                    .fill = followingList(set, QStringLiteral("品名"), QStringLiteral("请选择品名"),
                                          [this](const QString& name) {
                                              ran << QStringLiteral("grades of ") + name;
                                              return std::optional(
                                                  QStringList{name + QStringLiteral("-50mm")});
                                          })},
                   {.column = QStringLiteral("数量"),
                    .name = QStringLiteral("Txt(0)"),
                    .entered = [this] { ran << QStringLiteral("qty in"); },
                    .left = [this] { ran << QStringLiteral("qty out"); }}});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    QComboBox* name() const { return set.comboOf(QStringLiteral("品名")); }
    QComboBox* grade() const { return set.comboOf(QStringLiteral("规格")); }
    QLineEdit* qty() const { return set.lineOf(QStringLiteral("数量")); }
};

QStringList itemsOf(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TstFieldSteps : public QObject {
    Q_OBJECT

private slots:
    // The user moving into a field runs the step of the one left, then the list of the one
    // entered, then its own step; the focus coming back from another window or a list runs none.
    void enteringRunsListThenStep_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << QStringList{"qty out", "fill", "entered"};
        QTest::newRow("mouse") << int(Qt::MouseFocusReason) << QStringList{"qty out", "fill", "entered"};
        QTest::newRow("window back") << int(Qt::ActiveWindowFocusReason) << QStringList{};
        QTest::newRow("list closed") << int(Qt::PopupFocusReason) << QStringList{};
    }
    void enteringRunsListThenStep() {
        QFETCH(int, reason);
        QFETCH(QStringList, ran);
        TestEnv env;
        Entry e;
        e.name()->setFocus(Qt::TabFocusReason); // its first focus fills it, whatever brought it
        e.qty()->setFocus(Qt::TabFocusReason);
        e.name()->clear();
        e.ran.clear();
        e.name()->setEditText(QStringLiteral("铁钉"));
        e.name()->setFocus(Qt::FocusReason(reason));
        QCOMPARE(e.ran, ran);
        QCOMPARE(e.name()->currentText(), QStringLiteral("铁钉"));
        QCOMPARE(e.name()->count(), ran.isEmpty() ? 0 : 2);
    }

    // Leaving a field runs its step only when the user moves on, not when a list or a message
    // takes the focus for a moment.
    void leavingRunsStep_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("runs");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("backtab") << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("window away") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("list opened") << int(Qt::PopupFocusReason) << false;
    }
    void leavingRunsStep() {
        QFETCH(int, reason);
        QFETCH(bool, runs);
        TestEnv env;
        Entry e;
        e.qty()->setFocus(Qt::TabFocusReason);
        e.ran.clear();
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(e.qty(), &out);
        QCOMPARE(e.ran, runs ? QStringList{"qty out"} : QStringList{});
    }

    // A list following another field: while that field is empty the user is told, sent back to
    // it and offered nothing (an earlier list is not left behind); then it is read for the text.
    void followingListNeedsItsField() {
        TestEnv env;
        Entry e;
        e.grade()->addItems({QStringLiteral("旧规格")});
        e.grade()->setEditText(QStringLiteral("8#"));
        e.grade()->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.prompts.texts(), QStringList{"请选择品名"});
        QCOMPARE(QApplication::focusWidget(), e.name());
        QCOMPARE(e.grade()->count(), 0);
        QCOMPARE(e.grade()->currentText(), QStringLiteral("8#"));

        e.name()->setEditText(QStringLiteral("铁丝"));
        e.ran.clear();
        e.grade()->setFocus(Qt::TabFocusReason);
        QCOMPARE(e.ran, QStringList{"grades of 铁丝"});
        QCOMPARE(itemsOf(e.grade()), QStringList{"铁丝-50mm"});
        QCOMPARE(env.prompts.shown.size(), 1);
    }
};

CORVANE_TEST(TstFieldSteps)
#include "tst_fieldsteps.moc"
