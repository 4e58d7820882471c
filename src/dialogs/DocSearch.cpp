#include "dialogs/DocSearch.h"

#include "common/DialogRunner.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "db/QueryHelpers.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/SearchCondition.h"
#include "dialogs/SearchStore.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The boxes by their control index.
enum Box { Number = 0, Party = 1, Site = 2, Flag = 3, Handler = 4, Maker = 5 };

struct KindSpec {
    QString table;
    QString party, flag, handler, maker, site; // the columns the boxes test; empty: not used
    QStringList columns;                       // what a search answers
};

QStringList split(const char* list) {
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

const KindSpec& specOf(DocSearchKind kind) {
    static const std::map<DocSearchKind, KindSpec> specs = [] {
        std::map<DocSearchKind, KindSpec> m;
        const QString site = QStringLiteral("工地名称"), maker = QStringLiteral("制单人");
        const KindSpec plan{QStringLiteral("采购计划表"),
                            QStringLiteral("计划名称"),
                            QStringLiteral("物资类别"),
                            {},
                            QStringLiteral("计划人"),
                            site,
                            split("编号,工地名称,计划名称,物资类别,日期,计划人,备注")};
        m[DocSearchKind::BulkReceipt] = {QStringLiteral("材料入库表"),
                                         QStringLiteral("姓名"),
                                         QStringLiteral("付款标志"),
                                         QStringLiteral("采购人"),
                                         maker,
                                         site,
                                         split("编号,姓名,日期,付款标志,工地名称,采购人,制单人,备注,计划编号,"
                                               "付款方式,银行,银行帐号,原始单号")};
        m[DocSearchKind::SundryReceipt] = {QStringLiteral("零星材料入库表"),
                                           QStringLiteral("姓名"),
                                           QStringLiteral("付款标志"),
                                           QStringLiteral("经手人"),
                                           maker,
                                           site,
                                           split("编号,工地名称,姓名,日期,发票号码,付款标志,经手人,制单人,"
                                                 "备注,计划编号,付款方式,银行,银行帐号")};
        m[DocSearchKind::PurchasePlan] = plan;
        m[DocSearchKind::PlanExecution] = plan;
        m[DocSearchKind::PlanCombined] = plan;
        m[DocSearchKind::Stocktake] = {QStringLiteral("盘点表"),
                                       QStringLiteral("类别"),
                                       {},
                                       {},
                                       maker,
                                       QStringLiteral("盘点人"),
                                       split("编号,类别,日期,盘点人,备注,制单人")};
        m[DocSearchKind::BulkDirect] = {QStringLiteral("大材直进直出表"),
                                        QStringLiteral("姓名"),
                                        QStringLiteral("付款标志"),
                                        QStringLiteral("采购人"),
                                        maker,
                                        site,
                                        split("编号,姓名,日期,付款标志,工地名称,采购人,制单人,备注,计划编号,"
                                              "付款方式,银行,银行帐号,施工单位,领料人,"
                                              "进度标志,原始单号")};
        m[DocSearchKind::SundryDirect] = {QStringLiteral("零星材料直进直出表"),
                                          QStringLiteral("姓名"),
                                          QStringLiteral("付款标志"),
                                          QStringLiteral("经手人"),
                                          maker,
                                          site,
                                          split("编号,工地名称,姓名,日期,发票号码,付款标志,经手人,制单人,"
                                                "备注,计划编号,付款方式,银行,银行帐号,施工单位,"
                                                "领料人,进度标志")};
        m[DocSearchKind::BulkIssue] = {
            QStringLiteral("材料出库表"),
            QStringLiteral("承包商名称"),
            QStringLiteral("进度标志"),
            QStringLiteral("提货人姓名"),
            maker,
            site,
            split("编号,工地名称,承包商名称,日期,提货人姓名,制单人,备注,进度标志")};
        m[DocSearchKind::SundryIssue] = {QStringLiteral("零星材料出库表"),
                                         QStringLiteral("承包商名称"),
                                         QStringLiteral("进度标志"),
                                         QStringLiteral("经手人"),
                                         maker,
                                         site,
                                         split("编号,工地名称,承包商名称,日期,经手人,制单人,备注,进度标志")};
        m[DocSearchKind::RentalDocument] = {QStringLiteral("租赁明细表"),
                                            QStringLiteral("姓名"),
                                            QStringLiteral("业务类型"),
                                            QStringLiteral("经办人"),
                                            maker,
                                            site,
                                            split("编号,工地名称,姓名,业务类型,日期,经办人,制单人,备注")};
        m[DocSearchKind::MachineRental] = {
            QStringLiteral("设备租赁表"),
            QStringLiteral("供应商名称"),
            QStringLiteral("付款标志"),
            QStringLiteral("经办人"),
            maker,
            site,
            split("编号,工地名称,日期,供应商名称,付款标志,付款方式,银行,银行账号,经办人,制单人,备注")};
        return m;
    }();
    return specs.at(kind);
}

bool dependentLists(DocSearchKind k) {
    return k == DocSearchKind::BulkIssue || k == DocSearchKind::SundryIssue;
}

bool isPlan(DocSearchKind k) {
    return k == DocSearchKind::PurchasePlan || k == DocSearchKind::PlanExecution ||
           k == DocSearchKind::PlanCombined;
}

} // namespace

DocSearchDialog::DocSearchDialog(DocSearchKind kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
    setObjectName(QStringLiteral("原材料单据查询"));
    QString caption = QStringLiteral("原材料单据查询");
    if (kind == DocSearchKind::PurchasePlan)
        caption = QStringLiteral("采购计划查询");
    else if (isPlan(kind))
        caption = QStringLiteral("采购计划执行情况查询");
    setWindowTitle(caption);

    auto* picture1 = new QWidget(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    auto* panel = new QWidget(picture1);
    panel->setObjectName(QStringLiteral("PicDR"));
    auto* grid = new QGridLayout(panel);

    // Design labels by their control index; the rows stand as laid out: number, site, party, …
    QStringList labels{QStringLiteral("单据编号"), QStringLiteral("供应商名称"),
                       QStringLiteral("付款标志"), QStringLiteral("经办(采购人)"),
                       QStringLiteral("制单人"),   QStringLiteral("开始日期"),
                       QStringLiteral("结束日期"), QStringLiteral("工地名称")};
    if (isPlan(kind)) {
        labels[0] = QStringLiteral("计划编号");
        labels[1] = QStringLiteral("计划名称");
        labels[2] = QStringLiteral("材料类别");
    } else if (kind == DocSearchKind::Stocktake) {
        labels[0] = QStringLiteral("盘点编号");
        labels[1] = QStringLiteral("材料类别");
        labels[7] = QStringLiteral("盘点人");
    } else if (dependentLists(kind)) {
        labels[1] = QStringLiteral("领料部门");
        labels[2] = QStringLiteral("进度标志");
        labels[3] = QStringLiteral("领料人");
    } else if (kind == DocSearchKind::RentalDocument) {
        labels[2] = QStringLiteral("业务类型");
    }
    for (int i = 0; i < labels.size(); ++i) {
        auto* l = new QLabel(labels.at(i), panel);
        l->setObjectName(QStringLiteral("Lab(%1)").arg(i));
        m_labels.push_back(l);
    }
    for (int i = 0; i < 6; ++i)
        m_boxes.push_back(DialogWidgets::criteriaBox(i, true, panel));
    m_from = new QLineEdit(panel);
    m_from->setObjectName(QStringLiteral("Txt(1)"));
    m_to = new QLineEdit(panel);
    m_to->setObjectName(QStringLiteral("Txt(2)"));

    const std::pair<int, int> rows[] = {{0, Number}, {7, Site},    {1, Party},
                                        {2, Flag},   {3, Handler}, {4, Maker}};
    int r = 0;
    for (const auto& [label, b] : rows) {
        grid->addWidget(m_labels[size_t(label)], r, 0);
        grid->addWidget(box(b), r, 1, 1, 2);
        ++r;
    }
    for (int i = 0; i < 2; ++i) {
        QLineEdit* dateBox = i == 0 ? m_from : m_to;
        grid->addWidget(m_labels[size_t(5 + i)], r, 0);
        grid->addWidget(dateBox, r, 1);
        grid->addWidget(DialogWidgets::datePickButton(QStringLiteral("Command1(%1)").arg(i), dateBox, panel),
                        r, 2);
        ++r;
    }
    const auto buttons =
        DialogWidgets::searchButtons(QStringLiteral("Cmd(0)"), QStringLiteral("确定"),
                                     QStringLiteral("Cmd(1)"), QStringLiteral("Cmd(2)"), panel);
    grid->addLayout(buttons.row, r, 0, 1, 3);
    auto* outer = new QVBoxLayout(picture1);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture1);

    if (kind == DocSearchKind::Stocktake) {
        box(Flag)->setEnabled(false);
        box(Handler)->setEnabled(false);
    }
    connect(buttons.search, &QPushButton::clicked, this, &DocSearchDialog::search);
    connect(buttons.reset, &QPushButton::clicked, this, &DocSearchDialog::reset);
    connect(buttons.quit, &QPushButton::clicked, this, &QDialog::reject);

    InputFilters::tabInReadingOrder(layout);
    InputFilters::focusColourAll(this);
    if (dependentLists(kind))
        for (int b : {Party, Flag, Handler})
            box(b)->installEventFilter(this);
    loadLists();
}

void DocSearchDialog::loadLists() {
    using namespace SearchStore;
    const KindSpec& s = specOf(m_kind);
    FieldAccess::refill(box(Number), list(QStringLiteral("SELECT DISTINCT 编号 FROM ") + s.table));
    FieldAccess::refill(box(Site), m_kind == DocSearchKind::Stocktake ? staffNames() : sites());
    FieldAccess::refill(box(Handler), staffNames());
    FieldAccess::refill(box(Maker), makers());
    QStringList flags{QStringLiteral("已付"), QStringLiteral("未付")};
    QStringList parties;
    switch (m_kind) {
    case DocSearchKind::BulkReceipt:
    case DocSearchKind::BulkDirect:
        parties = suppliersFlagged(1);
        break;
    case DocSearchKind::SundryReceipt:
    case DocSearchKind::SundryDirect:
        parties = suppliersFlagged(2);
        break;
    case DocSearchKind::PurchasePlan:
    case DocSearchKind::PlanExecution:
    case DocSearchKind::PlanCombined:
        parties = list(QStringLiteral("SELECT DISTINCT 计划名称 FROM 采购计划表"));
        flags = {QStringLiteral("零星材料"), QStringLiteral("大材")};
        break;
    case DocSearchKind::Stocktake:
        parties = {QStringLiteral("零星材料"), QStringLiteral("大材"), QStringLiteral("租赁材料")};
        break;
    case DocSearchKind::RentalDocument:
        parties = suppliersFlagged(4);
        flags = {QStringLiteral("租"), QStringLiteral("还")};
        break;
    case DocSearchKind::MachineRental:
        parties = suppliersFlagged(4);
        break;
    case DocSearchKind::BulkIssue:
    case DocSearchKind::SundryIssue:
        break; // filled when entered
    }
    FieldAccess::refill(box(Party), parties);
    FieldAccess::refill(box(Flag), dependentLists(m_kind) ? QStringList{} : flags);
}

bool DocSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (DialogWidgets::entersBox(event)) {
        const QString site = box(Site)->currentText().trimmed();
        auto* b = qobject_cast<QComboBox*>(watched);
        if (b && site.isEmpty()) {
            box(Site)->setFocus(Qt::OtherFocusReason);
            Prompt::information(QStringLiteral("请选择工地名称！"));
        } else if (b == box(Party)) {
            FieldAccess::refill(b, SearchStore::contractorsAndTrades(site));
        } else if (b == box(Flag)) {
            FieldAccess::refill(b, SearchStore::progressStages(site));
        } else if (b == box(Handler)) {
            const QString party = box(Party)->currentText().trimmed();
            if (party.isEmpty()) {
                box(Party)->setFocus(Qt::OtherFocusReason);
                Prompt::information(QStringLiteral("请选择领料部门或分包商！"));
            } else {
                FieldAccess::refill(b, SearchStore::pickupPersonsAndStaff(site, party));
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool DocSearchDialog::condition(QString* sql, QVariantList* params) {
    const KindSpec& s = specOf(m_kind);
    SearchCondition c;
    const std::pair<int, QString> tests[] = {{Number, QStringLiteral("编号")},
                                             {Party, s.party},
                                             {Site, s.site},
                                             {Flag, s.flag},
                                             {Handler, s.handler},
                                             {Maker, s.maker}};
    for (const auto& [b, column] : tests)
        if (!column.isEmpty() && !box(b)->currentText().isEmpty())
            c.equal(column, box(b)->currentText().trimmed());
    if (!DialogWidgets::addDateRange(c, QStringLiteral("日期"), m_from, m_to)) return false;
    if (c.isEmpty()) {
        Prompt::information(QStringLiteral("请选择查询条件"));
        return false;
    }
    *sql = QStringLiteral("SELECT DISTINCT ") + s.columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ") + s.table + c.where() + c.orderBy(QStringLiteral("日期"));
    *params = c.params();
    return true;
}

void DocSearchDialog::search() {
    QString sql;
    QVariantList params;
    if (!condition(&sql, &params)) return;
    const int dateCol = int(specOf(m_kind).columns.indexOf(QStringLiteral("日期")));
    std::vector<QStringList> found;
    QString error;
    const bool ok = SearchStore::rows(sql, params, &found, &error, [dateCol](int c, const QVariant& v) {
        return c == dateCol ? SearchStore::dateText(v) : ValueText(v);
    });
    if (!ok) {
        Prompt::failure(QStringLiteral("查询信息出错！"), error);
        return;
    }
    if (m_sink) m_sink(found);
    if (found.empty()) Prompt::information(QStringLiteral("对不起，没有您要查询的结果！"));
    m_result = std::move(found);
    accept();
}

void DocSearchDialog::reset() {
    for (QComboBox* b : m_boxes)
        b->setEditText(QString());
    m_from->clear();
    m_to->clear();
}

namespace DocSearch {

bool search(DocSearchKind kind, QWidget* parent, Found found) {
    DocSearchDialog dlg(kind, parent);
    dlg.setSink(std::move(found));
    return DialogRunner::exec(&dlg) == QDialog::Accepted;
}

} // namespace DocSearch
