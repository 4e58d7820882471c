#include "ContractFixture.h"
#include "ShownWhole.h"
#include "SupplierRows.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "TestRows.h"

#include "common/FormSize.h"
#include "documents/FormRegistry.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <memory>

namespace {

// A 1366×768 screen with a desktop's panel along it; a window adds its title bar and border.
// A taller panel leaves 728: what the fields need fits that too.
const QRect kScreen(0, 0, 1366, 768);
const QSize kUsable(1366, 736);
const int kLeastUsableHeight = 728;
const QSize kFrame(4, 34);

// Records whose names and numbers are as long as a clerk's get: a supplier of every kind, a
// site with its contractor, a person, a 19-digit account, a contract party; and a subcontract
// with its dealings.
void longKeys() {
    ContractFixture::world();
    ContractFixture::dealings();
    QVERIFY(ContractStore::saveParty(
        ContractFixture::party(QStringLiteral("FBS003"), QStringLiteral("杭州宏达建筑劳务分包有限公司")),
        ContractStore::Insert));
    SupplierRows::addSupplier(1, QStringLiteral("杭州宏达建筑材料有限公司"), QStringLiteral("11111"));
    TestRows::addSite(2, QStringLiteral("城南经济开发区二期安置房工地"));
    TestRows::exec(QStringLiteral("INSERT INTO 承包商 (工地编号, 承包商编号, 承包商名称) VALUES (2, 1, ?)"),
                   {QStringLiteral("浙江欧阳建国建筑劳务班组")});
    TestRows::addStaff(1, QStringLiteral("欧阳建国"));
    registerAccount(QStringLiteral("2001209001234567890"), QStringLiteral("中国建设银行城东支行"));
}

// What a row is: the captions of the columns that name it or number it.
const QStringList kKeyCaptions{"编号",       "单据编号", "单据号码", "合同编号", "供应商名称", "分包商名称",
                               "承包商名称", "工地名称", "姓名",     "帐号",     "银行帐号",   "帐户"};

// The key texts a form shows cut: in its grids' key columns and in its boxes.
QStringList cutKeys(QWidget* form) {
    ShownWhole::paint(form);
    QStringList cut;
    for (FlexGrid* g : form->findChildren<FlexGrid*>()) {
        if (!g->isVisibleTo(form)) continue;
        int shown = 0;
        for (int c = 0; c < g->cols(); ++c)
            shown += g->isColumnHidden(c) ? 0 : 1;
        // A short list (a side list) shows every key column in view; a longer one those it says are.
        for (int c = 0; c < g->cols(); ++c)
            if (!g->isColumnHidden(c) && kKeyCaptions.contains(g->textMatrix(0, c).trimmed()))
                cut << ShownWhole::column(g, c, shown <= 4 || g->keyColumns().count(c) > 0);
    }
    for (QLineEdit* box : form->findChildren<QLineEdit*>())
        if (box->isVisibleTo(form) && box->echoMode() == QLineEdit::Normal && !box->text().isEmpty() &&
            !box->parentWidget()->inherits("QAbstractSpinBox") && !box->parentWidget()->inherits("QComboBox"))
            if (const QString c = ShownWhole::box(box); !c.isEmpty()) cut << c;
    return cut;
}

// The key texts cut on every page of the form (each tab, each pane a tree switches to), each
// page shown in turn as a clerk opens it.
QStringList cutKeysOnEveryPage(QWidget* form) {
    QStringList cut = cutKeys(form);
    for (QStackedWidget* pages : form->findChildren<QStackedWidget*>()) {
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (i == shown) continue;
            pages->setCurrentIndex(i);
            cut << cutKeys(form);
        }
        pages->setCurrentIndex(shown);
    }
    return cut;
}

} // namespace

class TstFormSizes : public QObject {
    Q_OBJECT

private slots:
    // The wide forms of a tree and tabs fit such a screen, frame included, and give every tab
    // at least the room its fields need.
    void fitTheScreen_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"供应商管理", "借款还款管理", "分包合同管理"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void fitTheScreen() {
        QFETCH(QString, name);
        TestEnv env;
        FormSize::ScreenForTests screen(kScreen);
        std::unique_ptr<QDialog> form(FormRegistry::instance().create(name, nullptr));
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QSize window = form->size() + kFrame;
        QVERIFY2(window.width() <= kUsable.width() && window.height() <= kUsable.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
        const QSize need = form->minimumSizeHint();
        QVERIFY2(form->width() >= need.width() && form->height() >= need.height() &&
                     need.height() + kFrame.height() <= kLeastUsableHeight,
                 qPrintable(QStringLiteral("needs %1x%2").arg(need.width()).arg(need.height())));
    }

    // Every form, on a 1366×768 screen over records with long names and numbers, shows what its
    // rows and boxes are whole: each list's names, numbers and accounts in its columns (the
    // columns that say what a row is in view), and every box its text, on every page as it opens
    // and after 添加.
    void keyTextsShowWhole_data() {
        QTest::addColumn<QString>("name");
        QStringList names = FormRegistry::instance().names();
        names.sort();
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void keyTextsShowWhole() {
        QFETCH(QString, name);
        TestEnv env;
        FormSize::ScreenForTests screen(kScreen);
        longKeys();
        std::unique_ptr<QDialog> form(FormRegistry::instance().create(name, nullptr));
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QStringList cut = cutKeysOnEveryPage(form.get());
        if (QAction* add = form->findChild<QAction*>(QStringLiteral("添加")); add && add->isEnabled()) {
            add->trigger();
            cut << cutKeys(form.get());
        }
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

CORVANE_TEST(TstFormSizes)
#include "tst_formsizes.moc"
