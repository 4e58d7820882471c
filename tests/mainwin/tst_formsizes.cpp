#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FormSize.h"
#include "documents/FormRegistry.h"

#include <QDialog>
#include <QTest>
#include <memory>

namespace {

// A 1366×768 screen with a desktop's panel along it; a window adds its title bar and border.
// A taller panel leaves 728: what the fields need fits that too.
const QRect kScreen(0, 0, 1366, 768);
const QSize kUsable(1366, 736);
const int kLeastUsableHeight = 728;
const QSize kFrame(4, 34);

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
};

CORVANE_TEST(TstFormSizes)
#include "tst_formsizes.moc"
