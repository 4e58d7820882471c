#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/ComboBoxes.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/InputFilters.h"
#include "core/common/Clock.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A line grid as the document forms have it: 品名 (a combo that stays open), 数量 (a text
// box), 单位 (a combo that hides), 备注 (no editor); and a header box beside the grid.
struct LineForm {
    QWidget form;
    QLineEdit* header = new QLineEdit(&form);
    FlexGrid* grid = new FlexGrid(&form);
    FlexGridEditors* editors = new FlexGridEditors(grid);
    QComboBox* name = nullptr;
    QLineEdit* qty = nullptr;
    QComboBox* unit = nullptr;

    LineForm() {
        auto* lay = new QVBoxLayout(&form);
        lay->addWidget(header);
        lay->addWidget(grid);
        grid->setObjectName(QStringLiteral("MSH"));
        grid->setRows(1);
        grid->setFixedRows(1);
        grid->setFormatString(QStringLiteral("^品名|^数量|^单位|^备注"));
        grid->setRows(51);
        for (int c = 0; c < 4; ++c)
            grid->setColWidth(c, 1500);
        name = editors->addCombo(0, QStringLiteral("CmbIn(0)"), {.trim = false, .hideOnLeave = false});
        qty = editors->addLineEdit(1, QStringLiteral("TxtIn(0)"));
        unit = editors->addCombo(2, QStringLiteral("CmbIn(3)"));
        form.resize(700, 400);
        form.show();
        QApplication::setActiveWindow(&form);
    }

    void click(int row, int col) {
        const QRect r = grid->cellRect(row, col);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->mapFrom(grid, r.center()));
    }
};

// Types into an editor; Qt Test's key clicks carry Latin-1 only, so other text is inserted.
void type(QWidget* editor, const QString& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor)) edit = box->lineEdit();
    edit->insert(text);
}

} // namespace

class TstGridEditors : public QObject {
    Q_OBJECT

private slots:
    // An editor opened on its text selected keeps it selected through the click a clerk makes
    // into it, so that typing replaces the text; a second click places the caret as usual.
    void clickIntoSelectedEditorKeepsSelection_data() {
        QTest::addColumn<int>("col");
        QTest::newRow("line editor") << 1;
        QTest::newRow("combo editor") << 2;
    }
    void clickIntoSelectedEditorKeepsSelection() {
        QFETCH(int, col);
        LineForm f;
        f.grid->setTextMatrix(1, col, QStringLiteral("17.333"));
        QVERIFY(f.editors->open(1, col));
        QWidget* editor = f.editors->editorFor(col);
        QLineEdit* line = qobject_cast<QLineEdit*>(editor);
        if (auto* box = qobject_cast<QComboBox*>(editor)) line = box->lineEdit();
        QVERIFY(line);
        QCOMPARE(line->selectedText(), QStringLiteral("17.333"));
        const QPoint end(line->width() - 3, line->height() / 2);
        QTest::mouseClick(line, Qt::LeftButton, {}, end);
        QCOMPARE(line->selectedText(), QStringLiteral("17.333"));
        QTest::keyClicks(line, QStringLiteral("18"));
        QCOMPARE(line->text(), QStringLiteral("18"));
        // now a click puts the caret where it falls
        line->selectAll();
        QTest::mouseClick(line, Qt::LeftButton, {}, end);
        QVERIFY(!line->hasSelectedText());
    }

    // A drop-down list opens at least as wide as its longest entry, in a grid editor narrower
    // than its entries as in a box of a form; a list as narrow as its box stays so.
    void listsAreAsWideAsTheirEntries_data() {
        QTest::addColumn<bool>("inGrid");
        QTest::addColumn<QString>("longest");
        QTest::newRow("grid editor") << true << "罗纹钢筋HRB400E Φ25mm 定尺12m";
        QTest::newRow("form box") << false << "罗纹钢筋HRB400E Φ25mm 定尺12m";
        QTest::newRow("short entries") << false << "A";
    }
    void listsAreAsWideAsTheirEntries() {
        QFETCH(bool, inGrid);
        QFETCH(QString, longest);
        LineForm f;
        QComboBox* box = f.name;
        if (inGrid) {
            f.click(1, 0);
        } else {
            box = new QComboBox(&f.form);
            box->setGeometry(10, 10, 60, 24);
            box->show();
        }
        box->addItems({QStringLiteral("B"), longest});
        if (inGrid) QCOMPARE(f.editors->openEditor(), box);
        box->showPopup();
        QWidget* list = box->view()->window();
        QVERIFY(list->isVisible());
        QVERIFY2(list->width() >= box->fontMetrics().horizontalAdvance(longest),
                 qPrintable(QString::number(list->width())));
        QVERIFY(list->width() >= ComboBoxes::listWidthForEntries(box) || list->width() == box->width());
        box->hidePopup();
    }

    // A year list opens at this year while its box shows no year of it, at the shown year else.
    void yearListsOpenAtThisYear_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("empty box") << ""
                                   << "2014";
        QTest::newRow("a year shown") << "2009"
                                      << "2009";
    }
    void yearListsOpenAtThisYear() {
        QFETCH(QString, shown);
        QFETCH(QString, highlighted);
        Clock::set(QDate(2014, 6, 1));
        LineForm f;
        auto* box = new QComboBox(&f.form);
        box->setEditable(true);
        box->setGeometry(10, 10, 80, 24);
        box->addItems(ComboBoxes::yearItems(2007, 2015));
        box->setCurrentIndex(box->findText(shown));
        box->setEditText(shown);
        box->show();
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(box->view()->currentIndex().data().toString(), highlighted);
        box->hidePopup();
        Clock::reset();
    }

    void clickOpensTheColumnsEditorOverTheCell() {
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        f.grid->setTextMatrix(3, 1, QStringLiteral("12.5"));
        f.grid->setTextMatrix(3, 0, QStringLiteral("水泥"));
        f.click(3, 1);
        QVERIFY(f.qty->isVisible());
        QVERIFY(f.qty->hasFocus());
        QCOMPARE(f.qty->text(), QStringLiteral("12.5"));
        QCOMPARE(f.qty->selectedText(), QStringLiteral("12.5"));
        QVERIFY(f.qty->geometry().intersects(f.grid->cellRect(3, 1)));
        QCOMPARE(f.editors->editRow(), 3);
        QCOMPARE(f.editors->editCol(), 1);

        // A column without an editor only hides the others.
        f.click(3, 3);
        QVERIFY(!f.qty->isVisible());
        QVERIFY(!f.name->isVisible());
        QCOMPARE(f.editors->openEditor(), nullptr);
    }

    void enterWritesBackAndMovesOn() {
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QSignalSpy changed(f.editors, &FlexGridEditors::cellChanged);
        QVERIFY(f.editors->open(1, 1));
        QTest::keyClicks(f.qty, QStringLiteral(" 37.5 "));
        QTest::keyClick(f.qty, Qt::Key_Return);
        QCOMPARE(f.grid->textMatrix(1, 1), QStringLiteral("37.5")); // trimmed
        QCOMPARE(changed.size(), 1);
        QVERIFY(!f.qty->isVisible());
        // The next editable cell of the line is open.
        QVERIFY(f.unit->isVisible());
        QVERIFY(f.unit->hasFocus());
        QCOMPARE(f.grid->col(), 2);
        type(f.unit, QStringLiteral("吨"));
        QTest::keyClick(f.unit, Qt::Key_Enter);
        QCOMPARE(f.grid->textMatrix(1, 2), QStringLiteral("吨"));
        // After the last editor of a line comes the first of the next line.
        QVERIFY(f.name->isVisible());
        QCOMPARE(f.editors->editRow(), 2);
        QCOMPARE(f.editors->editCol(), 0);
    }

    // A number cell holds the number as it reads: digits typed after the 0 a cell showed do not
    // keep that 0 in front of them.
    void numberCellDropsZerosInFront() {
        TestEnv env;
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        InputFilters::NumKeyOnly(f.qty, InputFilters::Sign::Allowed, InputFilters::Message::Plain);
        f.grid->setTextMatrix(1, 1, QStringLiteral("0"));
        QVERIFY(f.editors->open(1, 1));
        f.qty->end(false);
        QTest::keyClicks(f.qty, QStringLiteral("4047.059"));
        QCOMPARE(f.qty->text(), QStringLiteral("04047.059"));
        QTest::keyClick(f.qty, Qt::Key_Return);
        QCOMPARE(f.grid->textMatrix(1, 1), QStringLiteral("4047.059"));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // Tab takes the cell and leaves the focus in the grid: the typing that follows never lands
    // in a header field (the key goes where a user's would, to the focused widget).
    void tabStaysInTheGrid_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("text box") << 1 << "12"
                                  << "12";
        QTest::newRow("combo box") << 2 << "吨"
                                   << "吨";
    }
    void tabStaysInTheGrid() {
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, written);
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        f.header->setText(QStringLiteral("2014-07-01"));
        QVERIFY(f.editors->open(1, col));
        QWidget* ed = f.editors->openEditor();
        QVERIFY(ed);
        type(ed, text);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
        QCOMPARE(f.grid->textMatrix(1, col), written);
        QVERIFY(!ed->isVisible());
        QVERIFY(!f.header->hasFocus());
        QVERIFY(f.grid->hasFocus());
        QCOMPARE(f.header->text(), QStringLiteral("2014-07-01"));
    }

    void leavingWritesBack() {
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QVERIFY(f.editors->open(2, 0));
        type(f.name, QStringLiteral(" 钢筋"));
        f.header->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.grid->textMatrix(2, 0), QStringLiteral(" 钢筋")); // this editor keeps blanks
        QVERIFY(f.name->isVisible());                                // and stays over its cell

        QVERIFY(f.editors->open(2, 1));
        QTest::keyClicks(f.qty, QStringLiteral("3"));
        f.click(5, 3); // a click elsewhere on the grid
        QCOMPARE(f.grid->textMatrix(2, 1), QStringLiteral("3"));
        QVERIFY(!f.qty->isVisible());
    }

    void refusedTextKeepsTheEditor() {
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        int refusals = 0;
        f.editors->written = [&](int row, int col) {
            if (col == 1 && f.grid->textMatrix(row, col).isEmpty()) {
                ++refusals; // the form says "数量不能为空！" here
                return false;
            }
            return true;
        };
        QVERIFY(f.editors->open(4, 1));
        f.header->setFocus(Qt::TabFocusReason);
        QCOMPARE(refusals, 1);
        QVERIFY(f.qty->isVisible());
        QVERIFY(f.qty->hasFocus());
        f.click(6, 3);
        QVERIFY(f.qty->isVisible()); // no other cell opens meanwhile
        QTest::keyClick(f.qty, Qt::Key_Return);
        QCOMPARE(refusals, 3);
        QVERIFY(f.qty->hasFocus());

        // validate refuses before anything is written.
        f.editors->written = {};
        f.editors->validate = [](int, int, QString& text) { return !text.contains(QLatin1Char('x')); };
        QTest::keyClicks(f.qty, QStringLiteral("5x"));
        QTest::keyClick(f.qty, Qt::Key_Return);
        QCOMPARE(f.grid->textMatrix(4, 1), QString());
        QVERIFY(f.qty->hasFocus());
        QTest::keyClick(f.qty, Qt::Key_Backspace);
        QTest::keyClick(f.qty, Qt::Key_Return);
        QCOMPARE(f.grid->textMatrix(4, 1), QStringLiteral("5"));
        QVERIFY(!f.qty->isVisible());
    }

    void comboListRefilledTextKeptAndChoiceWritten() {
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        f.grid->setTextMatrix(1, 2, QStringLiteral("袋"));
        int fills = 0;
        f.editors->fillList = [&](int row, int col, QComboBox* box) {
            ++fills;
            QCOMPARE(row, 1);
            QCOMPARE(col, 2);
            box->clear();
            box->addItems({QStringLiteral("吨"), QStringLiteral("立方")});
        };
        QStringList chosen;
        f.editors->chosen = [&](int, int, const QString& item) { chosen << item; };
        QVERIFY(f.editors->open(1, 2));
        QCOMPARE(fills, 1);
        QCOMPARE(f.unit->count(), 2);
        QCOMPARE(f.unit->currentText(), QStringLiteral("袋"));
        f.unit->setCurrentIndex(1);
        emit f.unit->activated(1);
        QCOMPARE(f.grid->textMatrix(1, 2), QStringLiteral("立方"));
        QCOMPARE(chosen, QStringList{QStringLiteral("立方")});
        QVERIFY(!f.unit->isVisible());
    }

    void refusedOrEmptyOpenings() {
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        f.editors->canOpen = [&](int row, int col) {
            return col == 0 || !f.grid->textMatrix(row, 0).isEmpty();
        };
        QVERIFY(!f.editors->open(1, 1)); // no 品名 on the line yet
        QVERIFY(!f.qty->isVisible());
        QVERIFY(!f.editors->open(0, 0)); // the header row has no editor
        QVERIFY(f.editors->open(1, 0));

        // entered may turn an editor away (the form's "请选择品名").
        f.editors->entered = [](int, int col, QWidget*) { return col != 2; };
        f.grid->setTextMatrix(1, 0, QStringLiteral("水泥"));
        QVERIFY(!f.editors->open(1, 2));
        QVERIFY(!f.unit->isVisible());
    }

    // A sort moves the rows: what was typed goes to its own line, and no editor stays over another.
    void sortingWritesBackAndHidesTheEditors() {
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        f.grid->setTextMatrix(1, 0, QStringLiteral("砂"));
        f.grid->setTextMatrix(2, 0, QStringLiteral("水泥"));
        f.click(2, 0);
        QVERIFY(f.name->isVisible());
        f.name->lineEdit()->clear();
        type(f.name, QStringLiteral("钢筋"));
        f.grid->sort(0, false);
        QVERIFY(!f.name->isVisible());
        QVERIFY(!f.editors->openEditor());
        QCOMPARE(f.grid->textMatrix(1, 0), QStringLiteral("砂"));
        QCOMPARE(f.grid->textMatrix(2, 0), QStringLiteral("钢筋"));
    }

    void scrollingHidesTheEditors() {
        LineForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QVERIFY(f.editors->open(1, 1));
        QTest::keyClicks(f.qty, QStringLiteral("8"));
        f.grid->setTopRow(20);
        QVERIFY(!f.qty->isVisible());
        QCOMPARE(f.grid->textMatrix(1, 1), QStringLiteral("8")); // what was typed is not lost
    }
};

CORVANE_TEST(TstGridEditors)
#include "tst_grideditors.moc"
