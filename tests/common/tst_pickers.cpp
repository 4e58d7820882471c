/*
 * Checks the date picker, the symbol picker and the start of the calculator. The two pickers are
 * worked by steps queued with env.dialogs.then() before pickInto() is called, one step for each
 * showing, and the target box is compared afterwards. For the calculator, env.desktop records the
 * command and can be told to fail, so no real program has to start. Today is 1 July 2014 in these
 * tests.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Calculator.h"
#include "common/DatePicker.h"
#include "common/SymbolPicker.h"
#include "core/app/InstallSettings.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// A click on a date of the shown calendar.
DialogScript::Step clickDate(QDate d, QDate* shownOn = nullptr) {
    // The step runs later, when the dialog is shown, so the date and the pointer are captured by
    // value. The QDate behind the pointer has to live until then.
    return [d, shownOn](QDialog* dlg) {
        auto* cal = dlg->findChild<QCalendarWidget*>(QStringLiteral("MonthView1"));
        // Read before the click, which may change the selected date.
        if (shownOn) *shownOn = cal->selectedDate();
        // Emits the calendar's own signal in place of a mouse click on a cell. The dialog's
        // handler runs within the emit, so the result returned next is already that of the pick.
        emit cal->clicked(d);
        return dlg->result();
    };
}

// Presses the symbol button with number i, found by its object name, such as "Cmd(67)", and
// returns the result the dialog then has.
DialogScript::Step clickSymbol(int i) {
    return [i](QDialog* dlg) {
        QTest::mouseClick(dlg->findChild<QToolButton*>(QStringLiteral("Cmd(%1)").arg(i)), Qt::LeftButton);
        return dlg->result();
    };
}

} // namespace

class TstPickers : public QObject {
    Q_OBJECT

private slots:
    void datePickerCatchesThePickedDate() {
        TestEnv env;
        QLineEdit box;
        // The box's date, today and the picked date all differ, so each comparison below shows
        // which one was used.
        box.setText(QStringLiteral("2014-06-30"));
        QDate shownOn;
        env.dialogs.then(clickDate(QDate(2014, 3, 5), &shownOn));
        QVERIFY(DatePickerDialog::pickInto(&box));
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("日期")});
        QCOMPARE(shownOn, QDate(2014, 7, 1)); // today, not the box's date
        QCOMPARE(box.text(), QStringLiteral("2014-03-05"));
        // The picked date is also kept outside the dialog object and can be asked for after the
        // dialog is gone.
        QCOMPARE(DatePickerDialog::lastPicked(), QDate(2014, 3, 5));

        // The next showing starts on today again; a close without a pick leaves the box alone.
        QDate second;
        env.dialogs.then([&](QDialog* dlg) {
            second = dlg->findChild<QCalendarWidget*>()->selectedDate();
            return int(QDialog::Rejected);
        });
        box.setText(QStringLiteral("2014-01-02"));
        QVERIFY(!DatePickerDialog::pickInto(&box));
        QCOMPARE(second, QDate(2014, 7, 1));
        QCOMPARE(box.text(), QStringLiteral("2014-01-02"));

        // Enter on a date picks it as a click does.
        DatePickerDialog dlg;
        // Shown without a modal loop, so no queued step is used up and the test works the dialog
        // directly.
        dlg.show();
        emit dlg.calendar()->activated(QDate(2014, 12, 31));
        QVERIFY(dlg.picked());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Picking sets the result and the date; it is this call that writes the date into the box.
        dlg.CatchDate(&box);
        QCOMPARE(box.text(), QStringLiteral("2014-12-31"));
    }

    void symbolPickerHasTheHundredCharacters() {
        // A symbol's place in this list is its button number, so the order counts as well as the
        // characters.
        const QList<char16_t> expected{
            0x3220, 0x3222, 0x3221, 0x3224, 0x3225, 0x3226, 0x3227, 0x2208, 0x00F7, 0x00D7, 0x00B1, 0x2164,
            0x2163, 0x2162, 0x2169, 0x2168, 0x2167, 0x2166, 0x2165, 0x2161, 0x2160, 0x3223, 0x2469, 0x2468,
            0x2467, 0x2466, 0x2465, 0x2464, 0x2463, 0x2462, 0x2461, 0x3229, 0x3228, 0x2460, 0xFA0C, 0x03C1,
            0x03A3, 0x03C4, 0x03C0, 0x03BE, 0x03BC, 0x00A7, 0xFFE5, 0x222E, 0x222B, 0x222A, 0x2229, 0x2228,
            0x2227, 0x2225, 0x2220, 0x221E, 0x221D, 0x221A, 0x03C5, 0x03A5, 0x03C6, 0x03BA, 0x03C9, 0x03A9,
            0x0431, 0x03B9, 0x041B, 0x0424, 0x042D, 0x03B3, 0x220F, 0x33A1, 0x339D, 0x339C, 0x33D5, 0x338E,
            0x338F, 0x339E, 0x33CE, 0x33D1, 0x25BC, 0x25BD, 0x25C6, 0x25C7, 0x25CB, 0x25CF, 0x2299, 0x25CE,
            0x2295, 0x22BF, 0x25E2, 0x25E3, 0x25E4, 0x25E5, 0x2605, 0x2606, 0x25B2, 0x25B3, 0x2252, 0x2261,
            0x3013, 0x3012, 0x33D2, 0x203B};
        // Compared first, so that expected.at(i) stays in range in the loop below.
        QCOMPARE(expected.size(), SymbolPickerDialog::kCount);
        QLineEdit box;
        SymbolPickerDialog dlg(&box);
        QCOMPARE(dlg.objectName(), QStringLiteral("特殊符号"));
        for (int i = 0; i < SymbolPickerDialog::kCount; ++i) {
            const QString s = SymbolPickerDialog::symbol(i);
            QCOMPARE(s.size(), 1);
            QCOMPARE(int(s.at(0).unicode()), int(expected.at(i)));
            auto* b = dlg.findChild<QToolButton*>(QStringLiteral("Cmd(%1)").arg(i));
            // The button is tested for null before its text is read; a missing one fails the test
            // and does not crash it.
            QVERIFY(b);
            QCOMPARE(b->text(), s);
        }
        // The valid numbers run from 0 to 99, and the first one beyond them gives an empty string.
        QCOMPARE(SymbolPickerDialog::symbol(100), QString());
    }

    void symbolPickerAppendsToTheTarget() {
        TestEnv env;
        QLineEdit grade;
        // Entry 67 of the list above is 0x33A1.
        env.dialogs.then(clickSymbol(67));
        SymbolPickerDialog::pickInto(&grade);
        QCOMPARE(grade.text(), QString(QChar(0x33A1))); // an empty box gets the character alone

        grade.setText(QStringLiteral("20"));
        grade.setCursorPosition(0); // never inserted at the cursor
        // Two steps for the two calls below, used in the order they were queued: entry 34 is
        // 0xFA0C and entry 0 is 0x3220, which gives the order in the expected text.
        env.dialogs.then(clickSymbol(34)).then(clickSymbol(0));
        SymbolPickerDialog::pickInto(&grade);
        SymbolPickerDialog::pickInto(&grade);
        QCOMPARE(grade.text(), QStringLiteral("20") + QChar(0xFA0C) + QChar(0x3220));
        QCOMPARE(env.dialogs.shownNames.size(), 3);
        QCOMPARE(env.dialogs.unanswered, 0);
    }

    void calculatorRunsTheSetCommand() {
        TestEnv env;
        // The setting holds a whole command line, and its arguments have to reach the desktop
        // unchanged.
        settings().calculatorCommand = QStringLiteral("galculator --mode basic");
        QVERIFY(Calculator::run());
        QCOMPARE(env.desktop.commands(), QStringList{QStringLiteral("galculator --mode basic")});
        QVERIFY(env.prompts.shown.isEmpty());

        // From here on the recorded start reports failure. run() has to pass that on as false and
        // show the command that did not start.
        env.desktop.result = false; // it would not start
        QVERIFY(!Calculator::run());
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("无法启动计算器！\ngalculator --mode basic")});
    }

    void calculatorMissingSaysSo() {
        TestEnv env;
        // With no command set, run() looks for a calculator through PATH.
        settings().calculatorCommand.clear();
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", env.dir().toLocal8Bit()); // a PATH without any calculator
        // The result is kept and PATH put back before the first check. A failing QVERIFY leaves
        // the slot at once, and the changed PATH would otherwise stay for the rest of the process.
        const bool ran = Calculator::run();
        qputenv("PATH", path);
        QVERIFY(!ran);
        QVERIFY(env.desktop.requests.isEmpty());
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY(env.prompts.last().contains(QStringLiteral("没有找到计算器程序")));
        // The prompt also has to name the setting, so that the user can enter a program there.
        QVERIFY(env.prompts.last().contains(QStringLiteral("CalculatorCommand")));
    }
};

CORVANE_TEST(TstPickers)
#include "tst_pickers.moc"
