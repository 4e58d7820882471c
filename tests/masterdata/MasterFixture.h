#pragma once

#include "TestEnv.h"
#include "Typing.h"

#include "common/FlexGrid.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolBar>

// Driving the master-data forms as a user does.
namespace MasterFixture {

// Typing into a text box or an editable combo box, so that a driver need not tell them apart.
inline void type(QLineEdit* box, const QString& text) {
    typeInto(box, text);
}

inline void type(QComboBox* box, const QString& text) {
    QVERIFY(box && box->isEditable());
    box->setFocus();
    box->setEditText(text);
}

inline void click(QWidget* form, const QString& button) {
    auto* b = form->findChild<QPushButton*>(button);
    QVERIFY2(b, qPrintable(button));
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void clickCell(FlexGrid* g, int r, int c = 1) {
    QVERIFY(g);
    g->sync();
    g->scrollTo(g->model()->index(r, c));
    const QRect cell = g->cellRect(r, c);
    QVERIFY2(!cell.isEmpty(), "cell not shown");
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->viewport()->mapFrom(g, cell.center()));
}

// Presses Enter where the focus stands, `times` times, and answers where the focus went each
// time (a combo box by its own name).
inline QStringList enterWalk(int times) {
    QStringList out;
    for (int i = 0; i < times; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) break;
        QTest::keyClick(focus, Qt::Key_Return);
        focus = QApplication::focusWidget();
        if (focus && focus->objectName().isEmpty() && qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        out << (focus ? focus->objectName() : QString());
    }
    return out;
}

inline QAction* action(QWidget* form, const QString& toolbar, const QString& caption) {
    auto* bar = form->findChild<QToolBar*>(toolbar);
    return bar ? bar->findChild<QAction*>(caption, Qt::FindDirectChildrenOnly) : nullptr;
}

inline void trigger(QWidget* form, const QString& toolbar, const QString& caption) {
    QAction* a = action(form, toolbar, caption);
    QVERIFY2(a, qPrintable(toolbar + QLatin1Char(' ') + caption));
    QVERIFY2(a->isEnabled(), qPrintable(caption + QStringLiteral(" disabled")));
    a->trigger();
}

// 退出 of the form's Toolbar1: over unsaved work the question is shown and cancelled, so the form
// stays; with none nothing is asked and the form closes.
inline void exitAsking(PromptScript& prompts, QWidget* form, bool asks) {
    prompts.clear();
    prompts.cancel();
    trigger(form, QStringLiteral("Toolbar1"), QStringLiteral("退出"));
    QCOMPARE(prompts.texts(),
             asks ? QStringList{QStringLiteral("您添加或修改的数据未保存，是否保存?")} : QStringList());
    QCOMPARE(form->isVisible(), asks);
}

// The cells of the grid's data rows, each row's cells joined by "|".
inline QStringList gridRows(FlexGrid* g, int cols = -1) {
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < (cols < 0 ? g->cols() : cols); ++c)
            cells << g->textMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline int count(const QString& sql, const QVariantList& params = {}) {
    return Sql::scalar(sql, params).toInt();
}

// Every row of a statement, each row's columns joined by "|".
inline QStringList rows(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    QSqlQuery q = Sql::query(sql, params);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QString() : ValueText(q.value(i)));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace MasterFixture
