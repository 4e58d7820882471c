#pragma once

// Driving a form as a user does: clicks on widgets, grid cells and list entries, the steps a
// user takes in the dialogs the forms open (chooser, material picker, paper choice, report
// preview), and an entry form's toolbar and line grid.

#include "TestEnv.h"
#include "TestRows.h"

#include "common/FlexGrid.h"
#include "common/ReportPreviewDialog.h"
#include "dialogs/CheckList.h"
#include "mainwin/FormOpener.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <functional>

namespace FormSteps {

using namespace TestRows;

// The texts of a grid's rows below its header, trailing empty cells dropped, cells joined by "|";
// empty rows at the end left out.
inline QStringList gridRows(FlexGrid* g, int fromCol = 0) {
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        QStringList cells;
        for (int c = fromCol; c < g->cols(); ++c)
            cells << g->textMatrix(r, c);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out << cells.join(QLatin1Char('|'));
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

inline void click(QWidget* w) {
    QVERIFY2(w, "missing widget");
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName() + QStringLiteral(" is disabled")));
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->click();
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

inline void clickCell(FlexGrid* g, int row, int col) {
    const QRect cell = g->cellRect(row, col);
    QVERIFY2(!cell.isEmpty(), "cell not shown");
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->viewport()->mapFrom(g, cell.center()));
}

// A press on a grid's header cell, as the user sorts by that column.
inline void clickHeader(FlexGrid* g, int col) {
    const QRect head = g->cellRect(0, col);
    QWidget* target = g->childAt(head.center());
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(g, head.center()));
}

// The grid row whose column `col` reads `text`; -1 when none.
inline int rowWith(FlexGrid* g, int col, const QString& text) {
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, col) == text) return r;
    return -1;
}

// A mouse click into a combo box, as a user enters it.
inline void clickInto(QComboBox* box) {
    QVERIFY2(box && box->isEnabled(), "combo box missing or disabled");
    QWidget* at = box->lineEdit() ? static_cast<QWidget*>(box->lineEdit()) : box;
    QTest::mouseClick(at, Qt::LeftButton);
}

// The box gets the focus back (as a click, the way a window manager gives it) the moment its
// list closes, before the entry clicked in the list is taken.
class FocusBackOnClose : public QObject {
public:
    explicit FocusBackOnClose(QComboBox* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) {
            QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(m_box, &in);
        }
        return false;
    }

private:
    QComboBox* m_box;
};

// Enters a combo box with the mouse, opens its list and clicks the entry `text`.
inline void clickListEntry(QComboBox* box, const QString& text) {
    clickInto(box);
    box->showPopup();
    QAbstractItemView* view = box->view();
    const int i = box->findText(text);
    QVERIFY2(i >= 0,
             qPrintable(QStringLiteral("no item ") + text + QStringLiteral(" in ") + box->objectName()));
    QVERIFY2(view->isVisible(), "list not shown");
    const QRect r = view->visualRect(box->model()->index(i, box->modelColumn()));
    auto* focusBack = new FocusBackOnClose(box);
    QWidget* list = view->window();
    list->installEventFilter(focusBack);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    list->removeEventFilter(focusBack);
    delete focusBack;
    QVERIFY2(!view->isVisible(), "list still shown");
}

// Chooses an item of a combo box's list as a click on it does.
inline void chooseItem(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    QVERIFY2(i >= 0,
             qPrintable(QStringLiteral("no item ") + text + QStringLiteral(" in ") + box->objectName()));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Dialog steps.

// The chooser: the row whose name column holds `name`, then 确定.
inline DialogScript::Step chooserPicks(const QString& name) {
    return [name](QDialog* dlg) {
        FlexGrid* g = dlg->findChild<FlexGrid*>(QStringLiteral("MSF"));
        for (int r = 1; g && r < g->rows(); ++r)
            if (g->textMatrix(r, 1) == name || g->textMatrix(r, 2) == name) {
                g->setCurrentCell(r, 0);
                dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd1"))->click();
            }
        return dlg->result();
    };
}

// The material picker: ticks the materials "品名/规格" given, 确定, then closes.
inline DialogScript::Step pickerTicks(const QStringList& materials) {
    return [materials](QDialog* dlg) {
        CheckListModel* m = dlg->findChild<CheckListView*>(QStringLiteral("List"))->listModel();
        for (int r = 0; r < m->count(); ++r)
            if (materials.contains(m->text(r, 2) + QLatin1Char('/') + m->text(r, 3)))
                m->setData(m->index(r, 0), Qt::Checked, Qt::CheckStateRole);
        dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"))->click();
        return int(QDialog::Rejected);
    };
}

// The paper choice: A4 (0) or continuous paper (1), then 确定.
inline DialogScript::Step paperChosen(int paper) {
    return [paper](QDialog* dlg) {
        dlg->findChild<QRadioButton*>(paper ? QStringLiteral("针式241标准系列纸张")
                                            : QStringLiteral("标准A4纸张"))
            ->setChecked(true);
        dlg->findChild<QAbstractButton*>(QStringLiteral("确定"))->click();
        return dlg->result();
    };
}

// The report preview: its template name and page text kept.
inline DialogScript::Step previewRead(QString* name, QString* text) {
    return [name, text](QDialog* dlg) {
        auto* p = qobject_cast<ReportPreviewDialog*>(dlg);
        if (p) {
            *name = p->objectName();
            *text = p->report().text();
        }
        return int(QDialog::Accepted);
    };
}

// The rows of a test of a two-layout print: "A4" the template `base`, "continuous" its "(zs)".
inline void paperRows(const QString& base) {
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("name");
    QTest::newRow("A4") << 0 << base;
    QTest::newRow("continuous") << 1 << base + QStringLiteral("(zs)");
}

// `print` run with the paper chosen: the preview shows the template `name` with every one of
// `parts`; its text in *text.
inline void printShows(TestEnv& env, int paper, const QString& name, const std::function<void()>& print,
                       const QStringList& parts, QString* text) {
    QString shown;
    env.dialogs.then(paperChosen(paper)).then(previewRead(&shown, text));
    print();
    QCOMPARE(shown, name);
    for (const QString& part : parts)
        QVERIFY2(text->contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + *text));
}

// 打印 on a form emptied by its save shows the slip `name` (on `paper`) with its `heading` of the document
// just saved, `savedNo`, with `parts` of its lines, and says nothing.
inline void emptiedFormPrintsTheSavedSlip(TestEnv& env, int paper, const QString& name,
                                          const QString& heading, const QString& savedNo,
                                          const QStringList& parts, const std::function<void()>& print) {
    env.prompts.clear();
    QString text;
    printShows(env, paper, name, print, QStringList{heading, savedNo} + parts, &text);
    QCOMPARE(env.prompts.texts(), QStringList());
}

// 删除 pressed (`del`) with no record chosen in the register's list: the form asks for one first.
inline void deleteAsksForARecord(TestEnv& env, const std::function<void()>& del) {
    env.prompts.clear();
    del();
    QCOMPARE(env.prompts.texts(),
             QStringList{QStringLiteral(
                 "请在列表中选择您要删除的记录，如果没有请先查询出要删除的记录再进行删除操作！")});
}

// Opened from the menu item or toolbar entry `opener`, the form shows with its caption; a user
// who holds only `otherRight` is refused it.
inline void opensWithItsRightOnly(TestEnv& env, const QString& opener, const QString& form,
                                  const QString& caption, int otherRight) {
    QString shown;
    env.dialogs.then([&shown](QDialog* dlg) {
        shown = dlg->objectName() + QLatin1Char('/') + dlg->windowTitle();
        return int(QDialog::Rejected);
    });
    OpenOptions as;
    as.opener = opener;
    QCOMPARE(OpenRegisteredForm(form, as), int(QDialog::Rejected));
    QCOMPARE(shown, form + QLatin1Char('/') + caption);
    env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({otherRight}));
    QCOMPARE(OpenRegisteredForm(form, as), kFormRefused);
}

} // namespace FormSteps

// An entry form shown and active, found by its controls' names, its toolbar pressed as a user
// presses it.
template <class Form> struct FormDriver {
    TestEnv& env;
    Form form;

    explicit FormDriver(TestEnv& e) : env(e) {
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowActive(&form)) qWarning("form not active");
    }
    template <class T = QWidget> T* w(const QString& name) { return form.template findChild<T*>(name); }
    QLineEdit* txt(int i) { return w<QLineEdit>(QStringLiteral("Txt(%1)").arg(i)); }
    QComboBox* cmb(int i) { return w<QComboBox>(QStringLiteral("Cmb(%1)").arg(i)); }
    QAction* action(const QString& caption) {
        return w<QToolBar>(QStringLiteral("Toolbar1"))->template findChild<QAction*>(caption);
    }
    void press(const QString& caption) {
        QAction* a = action(caption);
        QVERIFY2(a && a->isEnabled(), qPrintable(caption + QStringLiteral(" is disabled")));
        a->trigger();
    }
    // Which of 查找, 添加, 删除, 保存, 打印 are on.
    QStringList enabled() {
        QStringList out;
        for (const QString& c : {QStringLiteral("查找"), QStringLiteral("添加"), QStringLiteral("删除"),
                                 QStringLiteral("保存"), QStringLiteral("打印")})
            if (action(c)->isEnabled()) out << c;
        return out;
    }
    // 保存 refused with just these messages.
    void refusedOnSave(const QStringList& messages) {
        env.prompts.clear();
        press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), messages);
    }
    // 保存, answering the print question.
    void save(bool print = false) {
        if (print)
            env.prompts.yes();
        else
            env.prompts.no();
        press(QStringLiteral("保存"));
    }
};

// A document form of the DocEntryForm family driven through its line grid's overlay editors,
// its chooser and picker buttons and its document search.
template <class Form> struct DocFormDriver : FormDriver<Form> {
    using FormDriver<Form>::FormDriver;
    using FormDriver<Form>::env;
    using FormDriver<Form>::form;
    using FormDriver<Form>::w;

    FlexGrid* lines() { return this->template w<FlexGrid>(QStringLiteral("MSH")); }
    FlexGrid* list() { return this->template w<FlexGrid>(QStringLiteral("MSF")); }
    QString cell(int row, int col) { return lines()->textMatrix(row, col); }

    // The chooser behind a field's button picks the row of `name`.
    void chooseWith(const QString& button, const QString& name) {
        env.dialogs.then(FormSteps::chooserPicks(name));
        FormSteps::click(w(button));
    }
    void pick(const QStringList& materials) {
        env.dialogs.then(FormSteps::pickerTicks(materials));
        FormSteps::click(w(QStringLiteral("CmdPl")));
    }

    // A click on the cell opens its editor; typed text goes back when the editor is left.
    QWidget* open(int row, int col) {
        FormSteps::clickCell(lines(), row, col);
        return form.editors()->openEditor();
    }
    void type(int row, int col, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(open(row, col));
        QVERIFY2(edit, "no text editor opened");
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Text typed into a combo editor instead of an item chosen from its list.
    void typeInCombo(int row, int col, const QString& text) {
        auto* box = qobject_cast<QComboBox*>(open(row, col));
        QVERIFY2(box && box->lineEdit(), "no editable combo editor opened");
        box->lineEdit()->selectAll();
        bool latin = true;
        for (QChar c : text)
            latin = latin && c.unicode() < 0x80;
        // Text the key simulation cannot send (Chinese) is committed at once, as an input method does.
        if (latin)
            QTest::keyClicks(box->lineEdit(), text);
        else
            box->lineEdit()->insert(text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    void choose(int row, int col, const QString& item) {
        auto* box = qobject_cast<QComboBox*>(open(row, col));
        QVERIFY2(box, "no combo editor opened");
        FormSteps::chooseItem(box, item);
    }

    // 查找, and in the search every document dated from `from` on.
    void search(const QString& from = QStringLiteral("2000-01-01")) {
        env.dialogs.then([from](QDialog* dlg) {
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(1)"))->setText(from);
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"))->click();
            return dlg->result();
        });
        this->press(QStringLiteral("查找"));
    }
    // A double-click on a row of the list.
    void load(int listRow) {
        const QRect cell = list()->cellRect(listRow, 1);
        QVERIFY2(!cell.isEmpty(), "list row not shown");
        const QPoint at = list()->viewport()->mapFrom(list(), cell.center());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
};
