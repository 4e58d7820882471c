/*
 * Checks the order in which Tab moves through the search dialogs. Each data row names a dialog
 * family, a kind number and the expected stops; the test builds that dialog, walks its focus chain
 * without showing it, and compares the object names found, joined by blanks, with the row.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "dialogs/DocSearch.h"
#include "dialogs/RegisterSearch.h"
#include "dialogs/RentalSearch.h"
#include "dialogs/SearchDialog.h"

#include <memory>

namespace {

// The names Tab reaches from the dialog, in order, as a user pressing it would meet them.
QStringList tabStops(QDialog* dlg) {
    QStringList out;
    QWidget* w = dlg;
    // The chain is a ring, so the walk normally ends back at the dialog; the cap of 200 steps
    // keeps a broken ring from hanging the test.
    for (int guard = 0; guard < 200; ++guard) {
        w = w->nextInFocusChain();
        if (w == dlg) break;
        // isVisibleTo asks whether the widget would show once the dialog does, so a dialog never
        // opened still gives its stops. A widget with a focus proxy is skipped because its focus
        // lands on the proxy.
        if (w->isVisibleTo(dlg) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            out << w->objectName();
    }
    return out;
}

std::unique_ptr<QDialog> searchDialog(const QString& which, int kind) {
    if (which == QLatin1String("doc"))
        return std::make_unique<SearchDialog>(DocSearch::describe(DocSearchKind(kind)));
    if (which == QLatin1String("register"))
        return std::make_unique<SearchDialog>(RegisterSearch::describe(RegisterSearchKind(kind)));
    // Any other name falls through to here, so a misspelt family in a data row builds a rental
    // search.
    return std::make_unique<SearchDialog>(RentalSearch::describe(RentalSearchKind(kind)));
}

} // namespace

class TstSearchTabOrder : public QObject {
    Q_OBJECT

private slots:
    // Tab runs down the panel as its rows stand, a date's picture button right after its box,
    // then along the buttons; hidden and disabled boxes are passed over.
    void tabFollowsThePanel_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stops");
        const QString docDates = QStringLiteral("Txt(1) Command1(0) Txt(2) Command1(1) Cmd(0) Cmd(1) Cmd(2)");
        QTest::newRow("document search")
            << "doc" << 2 << QStringLiteral("Cmb(0) Cmb(2) Cmb(1) Cmb(3) Cmb(4) Cmb(5) ") + docDates;
        QTest::newRow("stocktake search, two boxes off")
            << "doc" << 13 << QStringLiteral("Cmb(0) Cmb(2) Cmb(1) Cmb(5) ") + docDates;
        QTest::newRow("register search, general panel")
            << "register" << 1
            << "Txt(0) Cmb(0) Cmb(9) Cmb(1) Txt(1) Command1(0) Txt(2) Command1(1) Cmd1(0) Cmd1(1) Cmd1(2)";
        QTest::newRow("register search, subcontract parties")
            << "register" << 6 << "Txt(5) Cmb(3) Cmb(2) Cmd1(3) Cmd1(4) Cmd1(5)";
        // Stops follow position, not index: here the buttons run 8, 7, 6.
        QTest::newRow("register search, claim items")
            << "register" << 7 << "Txt(3) Cmb(4) Cmd1(8) Cmd1(7) Cmd1(6)";
        QTest::newRow("return search") << "rental" << 6
                                       << "Txt(0) Cmb(0) Cmb(1) Cmb(2) Txt(1) Command1(0) Txt(2) Command1(1) "
                                          "Cmb(3) Cmd1(0) Cmd1(1) Cmd1(2)";
        QTest::newRow("rental search, no person row")
            << "rental" << 1
            << "Txt(0) Cmb(0) Cmb(1) Cmb(2) Txt(1) Command1(0) Txt(2) Command1(1) Cmd1(0) Cmd1(1) Cmd1(2)";
    }

    void tabFollowsThePanel() {
        QFETCH(QString, dialog);
        QFETCH(int, kind);
        QFETCH(QString, stops);
        TestEnv env;
        const auto dlg = searchDialog(dialog, kind);
        // A stop without an object name leaves a doubled blank, so it fails the comparison too.
        QCOMPARE(tabStops(dlg.get()).join(QLatin1Char(' ')), stops);
    }
};

CORVANE_TEST(TstSearchTabOrder)
#include "tst_searchtaborder.moc"
