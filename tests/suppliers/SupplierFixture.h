#pragma once

// The supplier tests' helpers: rows of the tables the settlement reads, and 供应商管理 driven
// as a user drives it.

#include "FormDriver.h"
#include "SupplierRows.h"

#include "Typing.h"

#include "documents/ContractFormParts.h"
#include "suppliers/SupplierForm.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>

namespace SupplierFixture {

using namespace SupplierRows;

// 供应商管理 shown and active.
struct SupplierDriver {
    TestEnv& env;
    SupplierForm form;
    explicit SupplierDriver(TestEnv& e) : env(e) {
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowActive(&form)) qWarning("form not active");
    }
    template <class T = QWidget> T* w(const QString& name) {
        T* x = form.findChild<T*>(name);
        if (!x) qWarning("no %s", qPrintable(name));
        return x;
    }
    QLineEdit* line(const QString& name) { return w<QLineEdit>(name); }
    QComboBox* combo(const QString& name) { return w<QComboBox>(name); }
    FlexGrid* grid(const QString& name) { return w<FlexGrid>(name); }
    void press(const QString& bar, QStringView caption) {
        QAction* a = FormParts::button(w<QToolBar>(bar), caption);
        QVERIFY2(a && a->isEnabled(), qPrintable(bar + caption.toString()));
        a->trigger();
    }
    void type(const QString& name, const QString& text) { typeInto(line(name), text); }
    // An entry of a combo's list chosen after entering it.
    void choose(const QString& name, const QString& entry) {
        QComboBox* c = combo(name);
        c->setFocus(Qt::MouseFocusReason);
        const int i = c->findText(entry);
        QVERIFY2(i >= 0, qPrintable(name + QLatin1Char('/') + entry));
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    void tick(const QString& kinds) {
        auto* l = w<QListWidget>(QStringLiteral("List1"));
        for (int k = 0; k < 5; ++k)
            l->item(k)->setCheckState(kinds.mid(k, 1) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
    }
    // 添加, the name and categories typed, 保存 answering No to another entry.
    void addSupplier(const QString& name, const QString& kinds) {
        press(QStringLiteral("TobarGYSH"), u"添加");
        type(QStringLiteral("Txt(1)"), name);
        tick(kinds);
        env.prompts.no();
        press(QStringLiteral("TobarGYSH"), u"保存");
    }
};

} // namespace SupplierFixture
