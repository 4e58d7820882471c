/*
 * Gives the dialog tests a form to call from and the helpers that drive it: clicks, typing, focus
 * events, table set-up and grid reading. CallerForm builds its widgets from a list of names, and
 * both the tests and the code they call then reach them by object name. The helpers with QVERIFY
 * inside return only from themselves on failure, so the calling test runs on with the failure
 * recorded.
 */
#pragma once

#include "common/FlexGrid.h"
#include "core/db/Sql.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

// A stand-in for a calling form: the controls a caller code reads and writes, by name.
// "MSH", "MSF", "MSFSL" are grids; names starting "Txt" are line edits; any other name an
// editable combo box.
class CallerForm : public QDialog {
public:
    explicit CallerForm(const QStringList& names, int gridRows = 4, int gridCols = 14) {
        setObjectName(QStringLiteral("调用窗体"));
        auto* layout = new QVBoxLayout(this);
        for (const QString& n : names) {
            // A name given twice makes one widget, because a later findChild by that name could
            // return only one of them.
            if (findChild<QWidget*>(n)) continue;
            QWidget* w = nullptr;
            if (n == QLatin1String("MSH") || n == QLatin1String("MSF") || n == QLatin1String("MSFSL")) {
                auto* g = new FlexGrid(this);
                g->setCols(gridCols);
                g->setRows(gridRows);
                g->setFixedRows(1);
                w = g;
            } else if (n.startsWith(QLatin1String("Txt"))) {
                w = new QLineEdit(this);
            } else if (n.startsWith(QLatin1String("Picture")) || n.startsWith(QLatin1String("Toolbar"))) {
                w = new QWidget(this);
            } else {
                auto* c = new QComboBox(this);
                c->setEditable(true);
                w = c;
            }
            w->setObjectName(n);
            layout->addWidget(w);
        }
    }
    FlexGrid* grid(const QString& name = QStringLiteral("MSH")) const { return findChild<FlexGrid*>(name); }
    // Tries a line edit first, then a combo box. A name that is absent, or that belongs to a grid
    // or plain widget, gives a marker with the name in it, so a failed comparison shows which
    // control was wanted.
    QString text(const QString& name) const {
        if (auto* e = findChild<QLineEdit*>(name)) return e->text();
        if (auto* c = findChild<QComboBox*>(name)) return c->currentText();
        return QStringLiteral("<missing %1>").arg(name);
    }
    void setText(const QString& name, const QString& t) {
        if (auto* e = findChild<QLineEdit*>(name))
            e->setText(t);
        else if (auto* c = findChild<QComboBox*>(name))
            c->setEditText(t);
    }
};

// "name=value" pairs split at the first "=".
inline std::pair<QString, QString> splitPair(const QString& s) {
    // "a=b=c" gives "a" and "b=c". Without a "=" the index is -1, and left(-1) and mid(0) both
    // return the whole text.
    const int i = s.indexOf(QLatin1Char('='));
    return {s.left(i), s.mid(i + 1)};
}

inline void clickButton(QWidget* dlg, const QString& name) {
    auto* b = dlg->findChild<QAbstractButton*>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types a text key by key; characters beyond ASCII arrive as an input method would give them.
inline void typeText(QLineEdit* box, const QString& text) {
    // Both branches act at the cursor, so earlier text in the box stays unless it is selected or
    // cleared first.
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(box, ch.toLatin1());
        else
            box->insert(QString(ch));
    }
}

// What entering a box does, without a window that must first be activated.
inline void focusIn(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &e);
}

inline QStringList items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

inline void clearTables(const QStringList& tables) {
    for (const QString& t : tables)
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM ") + t));
}

inline void insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    // Three columns give "?,?,?". Only the row values are bound; table and column names cannot be
    // placeholders, so they go into the statement text.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    for (const QVariantList& r : rows) {
        QString err;
        QVERIFY2(Sql::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QLatin1Char(',')), marks),
                           r, &err),
                 qPrintable(err));
    }
}

inline QStringList gridRows(FlexGrid* g) {
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->cols(); ++c)
            cells << g->textMatrix(r, c);
        // Only trailing empty cells go: "a", "", "b", "" becomes "a||b", and a blank row becomes
        // an empty string.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
