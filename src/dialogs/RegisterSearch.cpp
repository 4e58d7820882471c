#include "dialogs/RegisterSearch.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

namespace {

struct KindSpec {
    QString caption;
    QString table;
    QString number;   // the column Txt(0) tests
    bool wholeNumber; // Txt(0) holds a whole number
    QString first, second, date;
    QString firstLabel, secondLabel; // empty: as designed ("姓名", "部门")
    QStringList columns;             // what is read, in the order written
};

QStringList split(const char* list) {
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

const KindSpec& specOf(RegisterSearchKind kind) {
    static const std::map<RegisterSearchKind, KindSpec> specs = [] {
        std::map<RegisterSearchKind, KindSpec> m;
        const QString date = QStringLiteral("日期"), handler = QStringLiteral("经办人");
        m[RegisterSearchKind::Wages] = {QStringLiteral("工资表查询"),
                                        QStringLiteral("工资表"),
                                        QStringLiteral("工资编号"),
                                        true,
                                        QStringLiteral("姓名"),
                                        QStringLiteral("类别"),
                                        date,
                                        {},
                                        {},
                                        split("工资编号,日期,姓名,类别,付款方式,支取金额,备注,大写,银行,"
                                              "银行帐号,票据号码,工地名称,应付年份,应付月份,"
                                              "借款归还,基本工资,奖金,扣款,天数")};
        m[RegisterSearchKind::Income] = {
            QStringLiteral("收款查询"),
            QStringLiteral("入帐表"),
            QStringLiteral("编号"),
            true,
            QStringLiteral("项目"),
            handler,
            date,
            QStringLiteral("收款类别"),
            handler,
            split("编号,日期,金额,备注,工地名称,项目,收款方式,银行,银行帐号,经办人")};
        m[RegisterSearchKind::Expenses] = {
            QStringLiteral("其他支出查询"),
            QStringLiteral("其它支出表"),
            QStringLiteral("编号"),
            true,
            QStringLiteral("项目"),
            handler,
            date,
            QStringLiteral("支出科目"),
            handler,
            split("编号,日期,费用,事由,工地名称,项目,付款方式,银行,银行帐号,经办人")};
        m[RegisterSearchKind::Transport] = {
            QStringLiteral("运力查询"),
            QStringLiteral("运力明细表"),
            QStringLiteral("编号"),
            true,
            QStringLiteral("姓名"),
            QStringLiteral("运力工具"),
            date,
            {},
            QStringLiteral("运力工具"),
            split("编号,日期,姓名,始发地,目的地,数量,运力工具,备注,工地名称,单价,金额,付款标志")};
        m[RegisterSearchKind::WageSettlement] = {
            QStringLiteral("工资表查询"),
            QStringLiteral("员工工资结算表"),
            QStringLiteral("编号"),
            false,
            QStringLiteral("姓名"),
            QStringLiteral("部门"),
            QStringLiteral("结算日期"),
            {},
            {},
            split("编号,工地名称,部门,姓名,基本工资,欠款金额,出勤天数,应付金额,已付金额,结算扣款,结算奖励,"
                  "结算金额,大写,"
                  "付款方式,银行,银行帐号,票据号码,备注,结算日期,经办人")};
        m[RegisterSearchKind::SubcontractParty] = {
            QStringLiteral("分包商查询"),
            QStringLiteral("分包商"),
            {},
            false,
            {},
            {},
            {},
            {},
            {},
            split("编号,分包商名称,电话,地址,付款限额,银行,帐号,备注,法人代表,法人职务,邮政编号")};
        m[RegisterSearchKind::ClaimItem] = {
            QStringLiteral("合同索赔项目登记查询"),  QStringLiteral("项目表"), {}, false, {}, {}, {}, {}, {},
            split("编号,项目名称,计量单位,成本单价")};
        m[RegisterSearchKind::Stock] = {QStringLiteral("库存信息查询"),
                                        QStringLiteral("材料规格表"),
                                        {},
                                        false,
                                        {},
                                        {},
                                        {},
                                        {},
                                        {},
                                        split("编号,类别,类别2,品名,规格,ifnull(数量, 0),单位,(SELECT 名称 "
                                              "FROM 库房信息表 WHERE 库房信息表.编号 = "
                                              "材料规格表.库房编号),单位平均价格")};
        return m;
    }();
    return specs.at(kind);
}

bool general(RegisterSearchKind k) {
    return k != RegisterSearchKind::SubcontractParty && k != RegisterSearchKind::ClaimItem &&
           k != RegisterSearchKind::Stock;
}

// The panel of a kind and the boxes it holds (the text boxes first).
struct PanelBoxes {
    std::vector<int> texts, boxes;
};

PanelBoxes boxesOf(RegisterSearchKind k) {
    switch (k) {
    case RegisterSearchKind::SubcontractParty:
        return {{5}, {3, 2}};
    case RegisterSearchKind::ClaimItem:
        return {{3}, {4}};
    case RegisterSearchKind::Stock:
        return {{}, {5, 6, 7, 8}};
    default:
        return {{0, 1, 2}, {0, 1, 9}};
    }
}

} // namespace

RegisterSearchDialog::RegisterSearchDialog(RegisterSearchKind kind, QWidget* parent)
    : QDialog(parent), m_kind(kind) {
    const KindSpec& s = specOf(kind);
    setObjectName(QStringLiteral("工资表查询"));
    setWindowTitle(s.caption);

    for (int i = 0; i < 10; ++i)
        m_boxes.push_back(DialogWidgets::criteriaBox(i, true, this));
    for (int i = 0; i < 6; ++i) {
        auto* t = i == 4 ? nullptr : new QLineEdit(this);
        if (t) t->setObjectName(QStringLiteral("Txt(%1)").arg(i));
        m_texts.push_back(t);
    }

    auto* layout = new QVBoxLayout(this);
    struct Row {
        QString labelName, label;
        QWidget* input;
        QWidget* extra = nullptr;
    };
    const auto panel = [&](const QString& name, const std::vector<Row>& rows, const QStringList& buttons,
                           const QString& searchCaption) {
        auto* p = new QWidget(this);
        p->setObjectName(name);
        auto* g = new QGridLayout(p);
        int r = 0;
        for (const Row& row : rows) {
            auto* l = new QLabel(row.label, p);
            l->setObjectName(row.labelName);
            g->addWidget(l, r, 0);
            row.input->setParent(p);
            g->addWidget(row.input, r, 1, 1, row.extra ? 1 : 2);
            if (row.extra) g->addWidget(row.extra, r, 2);
            ++r;
        }
        const auto b =
            DialogWidgets::searchButtons(buttons.at(0), searchCaption, buttons.at(1), buttons.at(2), p);
        g->addLayout(b.row, r, 0, 1, 3);
        connect(b.search, &QPushButton::clicked, this, &RegisterSearchDialog::search);
        connect(b.reset, &QPushButton::clicked, this, &RegisterSearchDialog::reset);
        connect(b.quit, &QPushButton::clicked, this, &QDialog::reject);
        p->hide();
        layout->addWidget(p);
        return p;
    };
    QWidget* shown = nullptr;
    QWidget* qt = panel(QStringLiteral("PictQt"),
                        {{QStringLiteral("Label2(1)"), QStringLiteral("编号："), text(0)},
                         {QStringLiteral("Label1(3)"),
                          s.firstLabel.isEmpty() ? QStringLiteral("姓名") : s.firstLabel, box(0)},
                         {QStringLiteral("Label1(10)"), QStringLiteral("工地名称"), box(9)},
                         {QStringLiteral("Label1(1)"),
                          s.secondLabel.isEmpty() ? QStringLiteral("部门") : s.secondLabel, box(1)},
                         {QStringLiteral("Label1(0)"), QStringLiteral("开始日期"), text(1),
                          DialogWidgets::datePickButton(QStringLiteral("Command1(0)"), text(1), this)},
                         {QStringLiteral("Label1(2)"), QStringLiteral("结束日期"), text(2),
                          DialogWidgets::datePickButton(QStringLiteral("Command1(1)"), text(2), this)}},
                        {QStringLiteral("Cmd1(0)"), QStringLiteral("Cmd1(1)"), QStringLiteral("Cmd1(2)")},
                        QStringLiteral("查询"));
    QWidget* fbs = panel(QStringLiteral("PicFbs"),
                         {{QStringLiteral("Label2(0)"), QStringLiteral("分包商编号："), text(5)},
                          {QStringLiteral("Label1(7)"), QStringLiteral("分包商名称："), box(3)},
                          {QStringLiteral("Label1(6)"), QStringLiteral("法人代表："), box(2)}},
                         {QStringLiteral("Cmd1(3)"), QStringLiteral("Cmd1(4)"), QStringLiteral("Cmd1(5)")},
                         QStringLiteral("查询"));
    QWidget* xm = panel(QStringLiteral("PictSpXm"),
                        {{QStringLiteral("Label2(2)"), QStringLiteral("项目编号："), text(3)},
                         {QStringLiteral("Label1(4)"), QStringLiteral("项目名称："), box(4)}},
                        {QStringLiteral("Cmd1(8)"), QStringLiteral("Cmd1(7)"), QStringLiteral("Cmd1(6)")},
                        QStringLiteral("查询"));
    QWidget* kf = panel(QStringLiteral("PicKf"),
                        {{QStringLiteral("Label2(3)"), QStringLiteral("类别："), box(5)},
                         {QStringLiteral("Label1(5)"), QStringLiteral("品名："), box(6)},
                         {QStringLiteral("Label1(8)"), QStringLiteral("规格："), box(7)},
                         {QStringLiteral("Label1(9)"), QStringLiteral("所属库房："), box(8)}},
                        {QStringLiteral("Cmd1(11)"), QStringLiteral("Cmd1(10)"), QStringLiteral("Cmd1(9)")},
                        QStringLiteral("查询"));
    box(5)->addItems({QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料")});
    box(5)->setCurrentIndex(-1);

    using namespace SearchStore;
    switch (kind) {
    case RegisterSearchKind::Wages:
    case RegisterSearchKind::WageSettlement:
        FieldAccess::refill(box(0), staffNames());
        FieldAccess::refill(box(1), trades());
        shown = qt;
        break;
    case RegisterSearchKind::Income:
    case RegisterSearchKind::Expenses:
        FieldAccess::refill(box(0), list(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 类别 = ?"),
                                         {kind == RegisterSearchKind::Income ? QStringLiteral("入帐")
                                                                             : QStringLiteral("其它支出")}));
        FieldAccess::refill(box(1), distinctStaffNames());
        shown = qt;
        break;
    case RegisterSearchKind::Transport:
        FieldAccess::refill(box(0), suppliersFlagged(5));
        FieldAccess::refill(box(1), list(QStringLiteral("SELECT DISTINCT 运输工具 FROM 运输工具表")));
        shown = qt;
        break;
    case RegisterSearchKind::SubcontractParty:
        FieldAccess::refill(box(3), list(QStringLiteral("SELECT 分包商名称 FROM 分包商")));
        FieldAccess::refill(box(2), list(QStringLiteral("SELECT 法人代表 FROM 分包商")));
        shown = fbs;
        break;
    case RegisterSearchKind::ClaimItem:
        FieldAccess::refill(box(4), list(QStringLiteral("SELECT 项目名称 FROM 项目表")));
        shown = xm;
        break;
    case RegisterSearchKind::Stock:
        shown = kf;
        break;
    }
    shown->show();
    text(1)->setText(DateUtil::shortDate(Clock::today()));
    text(2)->setText(DateUtil::shortDate(Clock::today()));
    for (int i : {6, 7, 8, 9})
        box(i)->installEventFilter(this);
    InputFilters::tabInReadingOrder(layout);
    InputFilters::focusColourAll(this);
}

bool RegisterSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (!DialogWidgets::entersBox(event)) return QDialog::eventFilter(watched, event);
    using namespace SearchStore;
    const QString category = box(5)->currentText().trimmed();
    const QString name = box(6)->currentText().trimmed();
    if (watched == box(6)) {
        if (box(5)->currentText().isEmpty()) {
            box(5)->setFocus(Qt::OtherFocusReason);
            Prompt::information(QStringLiteral("请选择类别！"));
        } else {
            FieldAccess::refill(
                box(6), list(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ?"), {category}));
        }
    } else if (watched == box(7)) {
        if (box(6)->currentText().isEmpty()) {
            box(6)->setFocus(Qt::OtherFocusReason);
            Prompt::information(QStringLiteral("请选择品名！"));
        } else {
            FieldAccess::refill(
                box(7), list(QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ?"),
                             {category, name}));
        }
    } else if (watched == box(8)) {
        FieldAccess::refill(box(8), list(QStringLiteral("SELECT 名称 FROM 库房信息表")));
    } else if (watched == box(9)) {
        FieldAccess::refill(box(9), sites());
    }
    return QDialog::eventFilter(watched, event);
}

bool RegisterSearchDialog::condition(QString* sql, QVariantList* params) {
    const KindSpec& s = specOf(m_kind);
    SearchCondition c;
    const auto value = [](QWidget* w) { return FieldAccess::text(w).trimmed(); };
    const auto used = [](QWidget* w) { return !FieldAccess::text(w).isEmpty(); };
    QString order;
    if (general(m_kind)) {
        if (used(text(0))) {
            if (s.wholeNumber) {
                bool whole = false;
                const qlonglong n = value(text(0)).toLongLong(&whole);
                if (!whole) {
                    text(0)->setFocus(Qt::OtherFocusReason);
                    Prompt::failure(QStringLiteral("查询信息出错！"), QStringLiteral("编号应为整数。"));
                    return false;
                }
                c.equal(s.number, n);
            } else {
                c.equal(s.number, value(text(0)));
            }
        }
        if (used(box(0))) c.equal(s.first, value(box(0)));
        if (used(box(1))) c.equal(s.second, value(box(1)));
        if (used(box(9))) c.equal(QStringLiteral("工地名称"), value(box(9)));
        if (!DialogWidgets::addDateRange(c, s.date, text(1), text(2))) return false;
        order = c.orderBy(s.date);
    } else {
        const PanelBoxes p = boxesOf(m_kind);
        bool any = false;
        for (int t : p.texts)
            any = any || used(text(t));
        for (int b : p.boxes)
            any = any || used(box(b));
        if (!any) {
            Prompt::information(QStringLiteral("请输入或选择查询条件！"));
            return false;
        }
        if (m_kind == RegisterSearchKind::SubcontractParty) {
            if (used(text(5))) c.equal(QStringLiteral("编号"), value(text(5)));
            if (used(box(3))) c.equal(QStringLiteral("分包商名称"), value(box(3)));
            if (used(box(2))) c.equal(QStringLiteral("法人代表"), value(box(2)));
        } else if (m_kind == RegisterSearchKind::ClaimItem) {
            if (used(text(3))) c.equal(QStringLiteral("编号"), value(text(3)));
            if (used(box(4))) c.equal(QStringLiteral("项目名称"), value(box(4)));
        } else {
            const char* columns[] = {"类别", "品名", "规格"};
            for (int i = 0; i < 3; ++i)
                if (used(box(5 + i))) c.equal(QString::fromUtf8(columns[i]), value(box(5 + i)));
            if (used(box(8))) {
                QString error;
                const auto no = GetBhByName(QStringLiteral("库房信息表"), value(box(8)), &error);
                if (!no) {
                    Prompt::failure(QStringLiteral("查询信息出错！"), error);
                    return false;
                }
                if (no->isEmpty()) // no warehouse of that name: its message has been shown
                    return false;
                c.equal(QStringLiteral("库房编号"), *no);
            }
        }
    }
    *sql = QStringLiteral("SELECT ") + s.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           s.table + c.where() + order;
    *params = c.params();
    return true;
}

void RegisterSearchDialog::search() {
    QString sql;
    QVariantList params;
    if (!condition(&sql, &params)) return;
    const bool transport = m_kind == RegisterSearchKind::Transport;
    const int flagCol = int(specOf(m_kind).columns.size()) - 1;
    std::vector<QStringList> found;
    QString error;
    const bool ok =
        SearchStore::rows(sql, params, &found, &error, [transport, flagCol](int c, const QVariant& v) {
            if (transport && c == flagCol)
                return v.toInt() != 0 ? QStringLiteral("已付") : QStringLiteral("未付");
            return ValueText(v);
        });
    if (!ok) {
        Prompt::failure(QStringLiteral("查询信息出错！"), error);
        return;
    }
    if (m_sink) m_sink(found);
    m_result = std::move(found);
    if (m_result.empty()) Prompt::information(QStringLiteral("对不起，没有您要查询的结果！"));
    accept();
}

void RegisterSearchDialog::reset() {
    const PanelBoxes p = boxesOf(m_kind);
    for (int t : p.texts)
        text(t)->clear();
    for (int b : p.boxes)
        box(b)->setEditText(QString());
}

namespace RegisterSearch {

bool search(RegisterSearchKind kind, QWidget* parent, Found found) {
    RegisterSearchDialog dlg(kind, parent);
    // A register's list is replaced before the dialog says that nothing matched.
    if (general(kind)) dlg.setSink(found);
    if (DialogRunner::exec(&dlg) != QDialog::Accepted) return false;
    // Finding nothing, the catalogue's list and the party fields keep what they held.
    if (!general(kind) && !dlg.result().empty() && found) found(dlg.result());
    return true;
}

} // namespace RegisterSearch
