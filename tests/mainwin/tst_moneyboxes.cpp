#include "TestEnv.h"
#include "TestRegistry.h"

#include "documents/FormRegistry.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <memory>

// The amount boxes of the forms show what the form writes into them to the cent, as the lists
// beside them do; what the user types stays as typed until the box is left or the form writes it
// again.
class TstMoneyBoxes : public QObject {
    Q_OBJECT

private slots:
    void showsToTheCent_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        const struct {
            const char* form;
            const char* box;
        } boxes[] = {{"工资表登记", "Txt(2)"},     {"材料报损管理", "TxtBs(4)"}, {"运输登记", "Txt(6)"},
                     {"固定资产管理", "TxtZC(5)"}, {"分包合同管理", "Txt(5)"},   {"分包合同管理", "Txt(7)"},
                     {"分包合同管理", "TxtBG(5)"}, {"分包合同管理", "TxtSp(5)"}, {"分包合同管理", "TxtJY(3)"},
                     {"分包合同管理", "TxtFK(2)"}, {"供应商管理", "TxtJS(0)"},   {"供应商管理", "TxtJS(1)"},
                     {"供应商管理", "TxtJS(2)"},   {"供应商管理", "TxtJS(3)"}};
        for (const auto& b : boxes)
            QTest::addRow("%s %s", b.form, b.box) << QString::fromUtf8(b.form) << QString::fromUtf8(b.box);
    }
    void showsToTheCent() {
        QFETCH(QString, form);
        QFETCH(QString, box);
        TestEnv env;
        std::unique_ptr<QDialog> dialog(FormRegistry::instance().create(form, nullptr));
        QVERIFY(dialog);
        auto* line = dialog->findChild<QLineEdit*>(box);
        QVERIFY2(line, qPrintable(box));
        for (const auto& [written, shown] : {std::pair{"2900", "2900.00"},
                                             {"3236.825", "3236.83"},
                                             {"0.675", "0.68"},
                                             {"-25", "-25.00"},
                                             {"", ""}}) {
            line->setText(QString::fromUtf8(written));
            QCOMPARE(line->text(), QString::fromUtf8(shown));
        }
        line->clear();
        line->setEnabled(true);
        line->setReadOnly(false);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("12.505"));
        QCOMPARE(line->text(), QStringLiteral("12.505"));
        // Left, the amount shows to the cent, as it is saved.
        QTest::keyClick(line, Qt::Key_Tab);
        QVERIFY(!line->hasFocus());
        QCOMPARE(line->text(), QStringLiteral("12.51"));
    }
};

CORVANE_TEST(TstMoneyBoxes)
#include "tst_moneyboxes.moc"
