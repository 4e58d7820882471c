// The material document forms with documents in them: entered, saved, found and loaded again,
// as the pictures of the empty forms cannot show.
#include "Documents.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "core/app/AppContext.h"
#include "core/db/Sql.h"
#include "dialogs/FieldAccess.h"
#include "documents/DocEntryForm.h"
#include "documents/FormRegistry.h"
#include "documents/ListEntryForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QToolBar>
#include <memory>

namespace {

// Samples of shootDialogs: a bulk material every third, a bulk supplier every fifth.
QString material(int i) {
    // Sample row 3 * i, whose name carries the row number plus one: material(1) is 材料4号. Stepping
    // by three keeps to the 大材 rows.
    return QStringLiteral("材料%1号").arg(3 * i + 1);
}
QString grade(int i) {
    // The size of that same sample row, so material(i) and grade(i) must be used with the same i.
    // For i = 1, row 3 gives 3 + 10 and 3 * 5, that is 规格13×15.
    return QStringLiteral("规格%1×%2").arg(3 * i + 10).arg(15 * i);
}
// The site and the supplier repeat the first rows of the samples letter for letter; a changed name
// there has to be changed here too.
const QString kSite = QStringLiteral("城南花园二期1号楼工程");
const QString kSupplier = QStringLiteral("宏达建材有限公司第1经营部");

// The caption is looked up as the action's object name, and the form must have a Toolbar1. An
// action that is missing or disabled is passed over without a word, so a caller that depends on
// the press has to check the form's state afterwards.
void press(QDialog* form, const QString& caption) {
    if (QAction* a = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->findChild<QAction*>(caption);
        a && a->isEnabled())
        a->trigger();
}

void set(QDialog* form, const QString& name, const QString& text) {
    FieldAccess::setText(form->findChild<QWidget*>(name), text);
}

// Picks an entry the list already holds. findText gives -1 when there is no such entry, and
// setting index -1 leaves the box with nothing selected.
void choose(QDialog* form, const QString& name, const QString& item) {
    if (auto* box = form->findChild<QComboBox*>(name)) box->setCurrentIndex(box->findText(item));
}

// The searches a toolbar's 查找 opens run at once over everything stored; other dialogs are
// photographed and closed.
void runSearches(const Screens::Hooks& hooks) {
    // The hooks are captured by copy because the handler stays installed after this function has
    // returned.
    DialogRunner::setHandler([hooks](QDialog* d) {
        // A search dialog is recognised by its field names alone: it must have both a Txt(1) box
        // and a Cmd(0) button to take this branch.
        if (auto* from = d->findChild<QLineEdit*>(QStringLiteral("Txt(1)"));
            from && d->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"))) {
            // A start date well before the program's clock, which main sets to July 2014, so that
            // the documents just saved fall after it.
            from->setText(QStringLiteral("2000-01-01"));
            d->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"))->click();
            // Read after the click, so the form that opened the search gets the outcome the dialog
            // itself has set.
            return d->result();
        }
        // The caller gets Rejected whatever the click does, so only what happens during the click
        // itself counts.
        if (auto* run = d->findChild<QAbstractButton*>(QStringLiteral("Cmd1(0)"))) {
            run->click();
            return int(QDialog::Rejected);
        }
        hooks.save(d, QStringLiteral("run-") + d->objectName());
        return int(QDialog::Rejected);
    });
}

// The lines of a document form: `cells` per line, column by column; an empty text is skipped.
void fillLines(DocEntryForm* form, const QList<QStringList>& lines) {
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < lines.at(r).size(); ++c)
            if (!lines.at(r).at(c).isEmpty()) form->lineGrid()->setTextMatrix(r + 1, c, lines.at(r).at(c));
}

// A document form: a new document with its lines, an editor open, saved twice, found, loaded.
void shootDocument(QWidget* parent, const QString& name, const std::function<void(DocEntryForm*)>& fill,
                   int editorCol, const Screens::Hooks& hooks) {
    // The pointer owns the form although it also has a parent: a QObject deleted early takes
    // itself off its parent's list, so it is not deleted twice.
    std::unique_ptr<QDialog> dialog(FormRegistry::instance().create(name, parent));
    // The cast gives null both when nothing was created and when the form is of another class, so
    // one test covers the two.
    auto* form = qobject_cast<DocEntryForm*>(dialog.get());
    if (!form) {
        hooks.problem(QStringLiteral("%1 is no document form").arg(name));
        return;
    }
    form->show();
    const QString file = QStringLiteral("50-") + name;
    // Only the first round is photographed while it is being filled in. The second saves the same
    // content again, so the search is run with two documents entered.
    for (int copy = 0; copy < 2; ++copy) {
        press(form, QStringLiteral("添加"));
        fill(form);
        if (copy == 0) {
            hooks.save(form, file + QStringLiteral("-lines"));
            // Row 2 is the second line that fill wrote. The editor is closed again after its
            // picture, before the document is saved.
            form->editors()->open(2, editorCol);
            hooks.save(form, file + QStringLiteral("-editor"));
            form->editors()->hideAll();
        }
        press(form, QStringLiteral("保存"));
        // press reports nothing, so the save is judged by its effect: the Add button is expected
        // to be enabled again once the document is stored.
        if (!form->button(DocEntryForm::Add)->isEnabled())
            hooks.problem(name + QStringLiteral(" was not saved"));
    }
    // The search this opens is answered by the handler from runSearches, which must be installed
    // before shootDocument is called.
    press(form, QStringLiteral("查找"));
    hooks.save(form, file + QStringLiteral("-list"));
    // Takes the first row below row 0 of the list the search has filled.
    form->loadListRow(1);
    hooks.save(form, file + QStringLiteral("-loaded"));
}

} // namespace

namespace Screens {

void shootDocuments(QWidget* parent, const Hooks& hooks) {
    // The flag belongs to the whole application, so its value is kept here and put back once the
    // last form has been drawn.
    const int planFlag = app().forcePlanFlag;
    app().forcePlanFlag = 0;
    runSearches(hooks);

    // 车数, 车牌号, 车载量, 总量, 单价, 金额 of a receipt's or a delivery's line.
    const auto purchaseLines = [](DocEntryForm* f) {
        // The totals are typed in, not worked out here, so they must agree by hand: 3 loads of
        // 12.5 make 37.5, at 85.5 that is 3206.25. The second line leaves the three vehicle
        // columns empty and gives only a total, 120 at 40 for 4800.
        fillLines(f, {{material(0), grade(0), QStringLiteral("3"), QStringLiteral("苏A12345"),
                       QStringLiteral("12.5"), QStringLiteral("37.5"), QStringLiteral("吨"),
                       QStringLiteral("85.5"), QStringLiteral("3206.25"), QStringLiteral("二级0")},
                      {material(1),
                       grade(1),
                       {},
                       {},
                       {},
                       QStringLiteral("120"),
                       QStringLiteral("吨"),
                       QStringLiteral("40"),
                       QStringLiteral("4800"),
                       QStringLiteral("二级3")},
                      {material(2), grade(2), QStringLiteral("2"), QStringLiteral("苏A54321"),
                       QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("方"),
                       QStringLiteral("102.25"), QStringLiteral("6135"), QStringLiteral("二级6")}});
    };
    // Shared by the two purchase forms, whose header fields have the same names. The bank and its
    // account number are those of the first sample row.
    const auto purchaseHeader = [](DocEntryForm* f) {
        set(f, QStringLiteral("Cmb(0)"), kSite);
        set(f, QStringLiteral("Cmb(1)"), kSupplier);
        choose(f, QStringLiteral("Cmb(2)"), QStringLiteral("已付"));
        set(f, QStringLiteral("Cmb(3)"), QStringLiteral("张1"));
        choose(f, QStringLiteral("CmbFkFs"), QStringLiteral("支票"));
        set(f, QStringLiteral("TxtBank"), QStringLiteral("中国工商银行南京城南支行1"));
        set(f, QStringLiteral("TxtBankNo"), QStringLiteral("6222021910000000000"));
        set(f, QStringLiteral("Txt(5)"), QStringLiteral("A-0098"));
        set(f, QStringLiteral("Txt(3)"), QStringLiteral("雨天卸货，含税价"));
    };
    // Editor column 1 is the size in purchaseLines; the next form opens column 4, the load per
    // vehicle, over the same lines.
    shootDocument(
        parent, QStringLiteral("建材入库登记"),
        [&](DocEntryForm* f) {
            purchaseHeader(f);
            purchaseLines(f);
        },
        1, hooks);
    shootDocument(
        parent, QStringLiteral("大材直进直出管理"),
        [&](DocEntryForm* f) {
            purchaseHeader(f);
            set(f, QStringLiteral("Cmb(4)"), QStringLiteral("第1施工班组"));
            set(f, QStringLiteral("Cmb(5)"), QStringLiteral("张1"));
            set(f, QStringLiteral("Cmb(6)"), QStringLiteral("基础"));
            purchaseLines(f);
        },
        4, hooks);
    shootDocument(
        parent, QStringLiteral("大材出库登记"),
        [](DocEntryForm* f) {
            set(f, QStringLiteral("Cmb(0)"), kSite);
            set(f, QStringLiteral("Cmb(1)"), QStringLiteral("第1施工班组"));
            set(f, QStringLiteral("Cmb(2)"), QStringLiteral("主体结构"));
            set(f, QStringLiteral("Cmb(3)"), QStringLiteral("张1"));
            set(f, QStringLiteral("Txt(2)"), QStringLiteral("二楼楼板浇筑"));
            // This grid starts with the second category, so the columns sit differently and column
            // 4 is the quantity. The prices are those of the sample rows: 12.5 at 80 makes 1000,
            // and 3 at 83.75 makes 251.25.
            fillLines(f, {{QStringLiteral("二级0"), material(0), grade(0), QStringLiteral("吨"),
                           QStringLiteral("12.5"), QStringLiteral("80"), QStringLiteral("1000")},
                          {QStringLiteral("二级3"), material(1), grade(1), QStringLiteral("吨"),
                           QStringLiteral("3"), QStringLiteral("83.75"), QStringLiteral("251.25")}});
        },
        4, hooks);

    // The return register: items confirmed into the list, saved, found again.
    std::unique_ptr<QDialog> dialog(FormRegistry::instance().create(QStringLiteral("建材退库登记"), parent));
    if (auto* form = qobject_cast<ListEntryForm*>(dialog.get())) {
        form->show();
        press(form, QStringLiteral("添加"));
        // The fields are set afresh for each item, with quantities 2.5, 5 and 7.5.
        for (int i = 0; i < 3; ++i) {
            set(form, QStringLiteral("Cmb(0)"), kSite);
            set(form, QStringLiteral("Cmb(1)"), QStringLiteral("第1施工班组"));
            set(form, QStringLiteral("Cmb(2)"), material(i));
            set(form, QStringLiteral("Cmb(3)"), grade(i));
            set(form, QStringLiteral("Cmb(6)"), QStringLiteral("吨"));
            set(form, QStringLiteral("Txt(3)"), QString::number(2.5 * (i + 1)));
            set(form, QStringLiteral("Cmb(4)"), QStringLiteral("基础"));
            set(form, QStringLiteral("Cmb(5)"), QStringLiteral("张1"));
            // Taken before the third item is confirmed, so the picture has a full entry and the
            // two earlier items already confirmed.
            if (i == 2) hooks.save(form, QStringLiteral("50-建材退库登记-entry"));
            form->confirmEntry();
            // Called only between items; after the third the form is left as confirmEntry put it,
            // ready to be saved.
            if (i < 2) form->continueAdding();
        }
        hooks.save(form, QStringLiteral("50-建材退库登记-list"));
        press(form, QStringLiteral("保存"));
        press(form, QStringLiteral("查找"));
        hooks.save(form, QStringLiteral("50-建材退库登记-found"));
    }

    // In plan mode, as a new database starts: the plan comes first (one plan of bulk materials
    // to choose; without any the form says where plans are made).
    if (!Sql::exec(QStringLiteral("INSERT INTO 采购计划表 (编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, "
                                  "数量, 计划单价, 计划金额) VALUES ('JH140701001', 1, ?, '大材', ?, ?, "
                                  "'吨', 100, 85.5, 8550)"),
                   {QStringLiteral("城南花园二期1号楼工程"), material(0), grade(0)}))
        hooks.problem(QStringLiteral("sample 采购计划表 not written"));
    // Set after the plan row is written and before the forms are created, so both are in place
    // when 添加 is pressed.
    app().forcePlanFlag = 1;
    for (const QString& name : {QStringLiteral("建材入库登记"), QStringLiteral("大材直进直出管理")}) {
        std::unique_ptr<QDialog> form(FormRegistry::instance().create(name, parent));
        form->show();
        press(form.get(), QStringLiteral("添加"));
        hooks.save(form.get(), QStringLiteral("50-") + name + QStringLiteral("-plan"));
    }
    app().forcePlanFlag = planFlag;
    // Replaces the search handler, so dialogs opened from here on are photographed and closed
    // instead of having their buttons clicked. It too holds its own copy of the hooks, since it
    // outlives this call.
    DialogRunner::setHandler([hooks](QDialog* d) {
        hooks.save(d, QStringLiteral("run-") + d->objectName());
        return int(QDialog::Rejected);
    });
}

} // namespace Screens
