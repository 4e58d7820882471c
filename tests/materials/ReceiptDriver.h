#pragma once

// The bulk receipt form driven as a user drives it: toolbar buttons, header fields, the chooser
// and picker buttons, the overlay editors of the line grid.

#include "MaterialsFixture.h"

#include "common/FlexGridEditors.h"
#include "materials/BulkReceiptForm.h"

#include <QPushButton>

struct ReceiptDriver : FormDriver<BulkReceiptForm> {
    using FormDriver::FormDriver;

    FlexGrid* lines() { return w<FlexGrid>(QStringLiteral("MSH")); }
    FlexGrid* list() { return w<FlexGrid>(QStringLiteral("MSF")); }
    void chooseSite(const QString& name) {
        env.dialogs.then(MaterialsFixture::chooserPicks(name));
        MaterialsFixture::click(w(QStringLiteral("cmdgd")));
    }
    void chooseSupplier(const QString& name) {
        env.dialogs.then(MaterialsFixture::chooserPicks(name));
        MaterialsFixture::click(w(QStringLiteral("CmdGys")));
    }
    void pick(const QStringList& materials) {
        env.dialogs.then(MaterialsFixture::pickerTicks(materials));
        MaterialsFixture::click(w(QStringLiteral("CmdPl")));
    }
    void flag(const QString& f) { MaterialsFixture::chooseItem(cmb(2), f); }
    void method(const QString& m) { MaterialsFixture::chooseItem(w<QComboBox>(QStringLiteral("CmbFkFs")), m); }
    void buyer(const QString& name) { cmb(3)->setEditText(name); }

    // A click on the cell opens its editor; typed text goes back when the editor is left.
    QWidget* open(int row, int col) {
        MaterialsFixture::clickCell(lines(), row, col);
        return form.editors()->openEditor();
    }
    void type(int row, int col, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(open(row, col));
        QVERIFY2(edit, "no text editor opened");
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void choose(int row, int col, const QString& item) {
        auto* box = qobject_cast<QComboBox*>(open(row, col));
        QVERIFY2(box, "no combo editor opened");
        MaterialsFixture::chooseItem(box, item);
    }
    QString cell(int row, int col) { return lines()->textMatrix(row, col); }

    // 添加 and a header: site, supplier, flag, buyer.
    void start(const QString& supplier, const QString& flagText = QStringLiteral("未付"),
               const QString& site = QStringLiteral("一号工地"), const QString& buyerName = QStringLiteral("李四")) {
        press(QStringLiteral("添加"));
        if (!site.isEmpty()) chooseSite(site);
        if (!supplier.isEmpty()) chooseSupplier(supplier);
        flag(flagText);
        buyer(buyerName);
    }

    // 查找: the search dialog asked for one receipt, or for the receipts of a day.
    void find(const QString& no, const QString& day = {}) {
        env.dialogs.then([no, day](QDialog* dlg) {
            dlg->findChild<QComboBox*>(QStringLiteral("Cmb(0)"))->setEditText(no);
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(1)"))->setText(day);
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(2)"))->setText(day);
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"))->click();
            return dlg->result();
        });
        press(QStringLiteral("查找"));
    }
    void load(int listRow) {
        const QRect cell = list()->cellRect(listRow, 1);
        QVERIFY2(!cell.isEmpty(), "list row not shown");
        // A double-click: the first click, then the second one.
        const QPoint at = list()->viewport()->mapFrom(list(), cell.center());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
};
