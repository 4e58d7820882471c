// The shared pickers, choosers and search dialogs, in every mode and caller kind, over a small
// catalogue and master data written for the pictures.
#include "Dialogs.h"

#include "core/db/Sql.h"
#include "dialogs/DocSearch.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/MaterialPicker.h"
#include "dialogs/PersonPicker.h"
#include "dialogs/RegisterSearch.h"
#include "dialogs/RentalSearch.h"
#include "dialogs/SearchDialog.h"
#include "documents/FormRegistry.h"

#include <QDialog>
#include <QStringList>
#include <QVariantList>

namespace {

// Fills the database with sample rows, then shows the shared pickers, choosers and search dialogs
// one after another and hands each to the caller's save hook. The rows go in before the first
// dialog is built; writeSamples sends each table through insert, which runs one INSERT per row. A
// row that fails is reported through the problem hook and the rest still go in. Empty forms stand
// in FormRegistry for unregistered names while the pictures are taken, and are taken out again at
// the end.
void insert(const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
            const Screens::Hooks& hooks) {
    // One placeholder per column, so three columns give "?,?,?". Each row must therefore hold as
    // many values as there are columns, in the same order. The table and column names are put into
    // the text because placeholders can bind values only.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    for (const QVariantList& r : rows) {
        QString err;
        if (!Sql::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns.join(QLatin1Char(',')), marks),
                       r, &err))
            hooks.problem(QStringLiteral("sample %1: %2").arg(table, err));
    }
}

// Enough rows that every list scrolls, with the longest names the columns allow.
void writeSamples(const Screens::Hooks& hooks) {
    // The category follows i % 3, so rows 0, 3, 6 and so on are 大材. The material() and grade()
    // helpers in Documents.cpp count on this cycle and on the name and size formulas below; change
    // them together.
    const QString categories[] = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                  QStringLiteral("租赁材料")};
    QList<QVariantList> materials;
    // Every value is worked out from i. Row 3, for example, is number 1003, 大材, 材料4号, 规格13×15,
    // with quantity 10.5, price 83.75 and 二级3.
    for (int i = 0; i < 60; ++i)
        materials << QVariantList{1000 + i,
                                  categories[i % 3],
                                  QStringLiteral("材料%1号").arg(i + 1),
                                  QStringLiteral("规格%1×%2").arg(i + 10).arg(i * 5),
                                  QStringLiteral("吨"),
                                  i * 3.5,
                                  80 + i * 1.25,
                                  QStringLiteral("二级%1").arg(i % 7)};
    insert(QStringLiteral("材料规格表"),
           {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("规格"),
            QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单位平均价格"),
            QStringLiteral("类别2")},
           materials, hooks);
    QList<QVariantList> names;
    // The same formulas as for the first 30 materials, so a product name has the same category and
    // second category in both tables.
    for (int i = 0; i < 30; ++i)
        names << QVariantList{500 + i, categories[i % 3], QStringLiteral("材料%1号").arg(i + 1),
                              QStringLiteral("二级%1").arg(i % 7)};
    insert(QStringLiteral("材料品名表"),
           {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("类别2")},
           names, hooks);
    // The five flag strings are dealt out in turn by i % 5, so the 40 suppliers give eight of
    // each. The first supplier, which Documents.cpp enters on its receipts, gets "10000".
    const QString flags[] = {QStringLiteral("10000"), QStringLiteral("01000"), QStringLiteral("00010"),
                             QStringLiteral("00001"), QStringLiteral("11111")};
    QList<QVariantList> suppliers;
    for (int i = 0; i < 40; ++i)
        suppliers << QVariantList{300 + i, QStringLiteral("宏达建材有限公司第%1经营部").arg(i + 1),
                                  flags[i % 5]};
    insert(QStringLiteral("原材料供应商"),
           {QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("类别")}, suppliers, hooks);
    QList<QVariantList> banks, sites, parties, contractors, staff;
    for (int i = 0; i < 30; ++i) {
        // The number is padded to three digits, ZH001 to ZH030. The account's tail starts at
        // 10000000000, too large for a 32-bit int, hence the LL. Row 0 gives 6222021910000000000,
        // the account that Documents.cpp types in.
        banks << QVariantList{QStringLiteral("ZH%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                              QStringLiteral("62220219%1").arg(10000000000LL + i),
                              QStringLiteral("中国工商银行南京城南支行%1").arg(i + 1)};
        sites << QVariantList{700 + i, QStringLiteral("城南花园二期%1号楼工程").arg(i + 1)};
        parties << QVariantList{QStringLiteral("FBS%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                QStringLiteral("江苏建工劳务分包有限公司%1").arg(i + 1)};
        // i % 5 spreads the 30 contractors over the first five sites, six to each. 第1施工班组 lands on
        // site 700, which is the site the document forms are filled with.
        contractors << QVariantList{700 + i % 5, 800 + i, QStringLiteral("第%1施工班组").arg(i + 1)};
        staff << QVariantList{QStringLiteral("YG%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                              QStringLiteral("张%1").arg(i + 1), QStringLiteral("钢筋工")};
    }
    insert(QStringLiteral("银行帐户"),
           {QStringLiteral("编号"), QStringLiteral("帐户"), QStringLiteral("开户行")}, banks, hooks);
    insert(QStringLiteral("工地名称"), {QStringLiteral("工地编号"), QStringLiteral("工地名称")}, sites,
           hooks);
    insert(QStringLiteral("分包商"), {QStringLiteral("编号"), QStringLiteral("分包商名称")}, parties, hooks);
    insert(QStringLiteral("承包商"),
           {QStringLiteral("工地编号"), QStringLiteral("承包商编号"), QStringLiteral("承包商名称")},
           contractors, hooks);
    insert(QStringLiteral("员工表"), {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("工种")},
           staff, hooks);
}

} // namespace

namespace Screens {

// Each dialog lives only for its own block or loop turn, so it is destroyed before the next one is
// built. The prefixes 40 to 45 keep the pictures of a group together and stop equal mode numbers
// of different groups from overwriting each other.
void shootDialogs(QWidget* parent, const Hooks& hooks) {
    writeSamples(hooks);
    // The register forms behind "增加" / "添加" that have not been built yet stand in empty, so
    // that the buttons show as they will.
    QStringList standIns;
    for (const QString& name : {QStringLiteral("原材料参数设置"), QStringLiteral("建筑工地参数设置"),
                                QStringLiteral("银行帐管理"), QStringLiteral("供应商管理")}) {
        // A form that is already registered is kept. Only the names added here go into standIns,
        // so the clean-up at the end cannot remove a real form.
        if (FormRegistry::instance().has(name)) continue;
        FormRegistry::instance().add(name, [](QWidget* p) -> QDialog* { return new QDialog(p); });
        standIns << name;
    }
    const auto shoot = [&](QDialog* d, const QString& file) {
        d->show();
        hooks.save(d, file);
        d->hide();
    };

    // Each entry pairs a caller kind with its request; empty braces leave the request at its
    // defaults. The categories named here must be spelt as in writeSamples to match its rows.
    const std::pair<PickFor, MaterialPickRequest> picks[] = {
        {PickFor::BulkReceipt, {}},         {PickFor::PurchasePlan, {.category = QStringLiteral("大材")}},
        {PickFor::RentalDocument, {}},      {PickFor::LossEntry, {.category = QStringLiteral("零星材料")}},
        {PickFor::ToolReturn, {}},          {PickFor::CatalogueProductName, {}},
        {PickFor::SiteMaterialSummary, {}},
    };
    for (const auto& [code, request] : picks) {
        MaterialPickerDialog d(code, request, parent);
        // The picture is named after the enum's numeric value, so renumbering PickFor renames the
        // files.
        shoot(&d, QStringLiteral("40-picker-%1").arg(int(code)));
    }
    {
        PersonPickerDialog d(parent);
        shoot(&d, QStringLiteral("41-person"));
    }
    // The modes are cast from plain numbers, 0 to 8, which gives nine pictures. A mode added after
    // 8 needs the bound raised to be drawn.
    for (int mode = 0; mode <= 8; ++mode) {
        GeneralChooserDialog d(ChooserMode(mode), {}, parent);
        shoot(&d, QStringLiteral("42-chooser-%1").arg(mode));
    }
    // The kinds are written out one by one, here and in the two loops below, so a new enumerator
    // gets no picture until it is added to its list.
    for (DocSearchKind k :
         {DocSearchKind::BulkReceipt, DocSearchKind::SundryReceipt, DocSearchKind::PurchasePlan,
          DocSearchKind::PlanExecution, DocSearchKind::PlanCombined, DocSearchKind::Stocktake,
          DocSearchKind::BulkDirect, DocSearchKind::SundryDirect, DocSearchKind::BulkIssue,
          DocSearchKind::SundryIssue, DocSearchKind::RentalDocument, DocSearchKind::MachineRental}) {
        // One SearchDialog class serves all three search families; what differs is the description
        // that describe(k) returns.
        SearchDialog d(DocSearch::describe(k), parent);
        shoot(&d, QStringLiteral("43-docsearch-%1").arg(int(k)));
    }
    for (RegisterSearchKind k :
         {RegisterSearchKind::Wages, RegisterSearchKind::Income, RegisterSearchKind::Expenses,
          RegisterSearchKind::Transport, RegisterSearchKind::SubcontractParty, RegisterSearchKind::ClaimItem,
          RegisterSearchKind::Stock, RegisterSearchKind::WageSettlement}) {
        SearchDialog d(RegisterSearch::describe(k), parent);
        shoot(&d, QStringLiteral("44-registersearch-%1").arg(int(k)));
    }
    for (RentalSearchKind k : {RentalSearchKind::RentalRegister, RentalSearchKind::SundryIssueRegister,
                               RentalSearchKind::BulkReturn, RentalSearchKind::SundryReturn,
                               RentalSearchKind::Lending, RentalSearchKind::ToolReturn}) {
        SearchDialog d(RentalSearch::describe(k), parent);
        shoot(&d, QStringLiteral("45-rentalsearch-%1").arg(int(k)));
    }
    for (const QString& name : standIns)
        FormRegistry::instance().remove(name);
}

} // namespace Screens
