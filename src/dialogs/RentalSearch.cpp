#include "dialogs/RentalSearch.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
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
#include <map>

namespace {

const QString kAppTitle = QStringLiteral("Corvane");

struct KindSpec {
    QString caption;
    QString table;
    QString siteLabel, departmentLabel, personLabel; // empty: as designed / person row hidden
    QString firm, department, person;                // the columns Cmb(0), Cmb(1), Cmb(3) test
    QString category;                                // the 品名 list's 类别
    QStringList columns;                             // SELECT list, in grid order after 序号
    int qtyColumn = -1;                              // the LineQty of a row; -1: sized only
    bool locked = false;                             // Cmb(1) takes no input
};

QStringList split(const char* list) {
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

const KindSpec& specOf(RentalSearchKind kind) {
    static const std::map<RentalSearchKind, KindSpec> specs = [] {
        std::map<RentalSearchKind, KindSpec> m;
        const QString site = QStringLiteral("工地名称"), contractor = QStringLiteral("承包商名称");
        const QStringList sundry =
            split("编号,日期,品名,规格,数量,经手人,制单人,进度标志,备注,工地名称,承包商名称,单位,类别2");
        m[RentalSearchKind::RentalRegister] = {
            QStringLiteral("租赁材料查询"),
            QStringLiteral("租赁明细表"),
            {},
            {},
            {},
            QStringLiteral("姓名"),
            QStringLiteral("业务类型"),
            {},
            QStringLiteral("租赁材料"),
            split("编号,日期,姓名,业务类型,品名,规格,单位,数量,总量,日租金,工地名称,类别2,ID"),
            8};
        m[RentalSearchKind::SundryIssueRegister] = {QStringLiteral("零星材料出库查询"),
                                                    QStringLiteral("零星材料出库表"),
                                                    site,
                                                    QStringLiteral("领料部门"),
                                                    QStringLiteral("领料人"),
                                                    site,
                                                    contractor,
                                                    QStringLiteral("经手人"),
                                                    QStringLiteral("零星材料"),
                                                    sundry + QStringList{QStringLiteral("ID")},
                                                    4,
                                                    true};
        m[RentalSearchKind::BulkReturn] = {
            QStringLiteral("材料退库登记查询"),
            QStringLiteral("材料退库表"),
            site,
            QStringLiteral("退库部门"),
            QStringLiteral("领料人"),
            site,
            contractor,
            QStringLiteral("提货人姓名"),
            QStringLiteral("大材"),
            split("编号,日期,工地名称,承包商名称,品名,规格,数量,总量,进度标志,提货人姓名,备注,单位,类别2"),
            7};
        m[RentalSearchKind::SundryReturn] = {QStringLiteral("零星材料退库查询"),
                                             QStringLiteral("零星材料退库表"),
                                             site,
                                             QStringLiteral("退库部门"),
                                             QStringLiteral("领料人"),
                                             site,
                                             contractor,
                                             QStringLiteral("经手人"),
                                             QStringLiteral("零星材料"),
                                             sundry,
                                             4,
                                             true};
        m[RentalSearchKind::Lending] = {
            QStringLiteral("借用物资查询"),
            QStringLiteral("借用表"),
            site,
            QStringLiteral("借用部门"),
            QStringLiteral("借用人"),
            site,
            contractor,
            QStringLiteral("经手人"),
            QStringLiteral("零星材料"),
            split("编号,日期,品名,规格,数量,经手人,制单人,归还标志,备注,工地名称,承包商名称,单位"),
            4};
        m[RentalSearchKind::ToolReturn] = {
            QStringLiteral("借用物资查询"),
            QStringLiteral("借用表"),
            site,
            QStringLiteral("归还部门"),
            QStringLiteral("借用人"),
            site,
            contractor,
            QStringLiteral("经手人"),
            QStringLiteral("零星材料"),
            split("编号,日期,品名,规格,数量 - "
                  "已还数量,经手人,制单人,归还标志,备注,工地名称,承包商名称,归还人,归还日期,单位"),
            -1};
        return m;
    }();
    return specs.at(kind);
}

} // namespace

RentalSearchDialog::RentalSearchDialog(RentalSearchKind kind, QWidget* parent)
    : QDialog(parent), m_kind(kind) {
    const KindSpec& s = specOf(kind);
    setObjectName(QStringLiteral("租赁材料查询"));
    setWindowTitle(s.caption);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    panel->setPalette(pal);
    auto* grid = new QGridLayout(panel);

    const auto label = [panel](const QString& name, const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(name);
        return l;
    };
    m_number = new QLineEdit(panel);
    m_number->setObjectName(QStringLiteral("Txt(0)"));
    m_from = new QLineEdit(DateUtil::shortDate(Clock::today()), panel);
    m_from->setObjectName(QStringLiteral("Txt(1)"));
    m_to = new QLineEdit(DateUtil::shortDate(Clock::today()), panel);
    m_to->setObjectName(QStringLiteral("Txt(2)"));
    for (int i = 0; i < 4; ++i) {
        QComboBox* c = DialogWidgets::criteriaBox(i, i != 0, panel);
        c->installEventFilter(this);
        m_boxes.push_back(c);
    }
    if (kind == RentalSearchKind::RentalRegister) {
        m_boxes[1]->addItems({QStringLiteral("租"), QStringLiteral("还")});
        m_boxes[1]->setCurrentIndex(-1);
    }
    if (s.locked) m_boxes[1]->setEnabled(false);

    QLabel* personLabel = label(QStringLiteral("Label1(5)"),
                                s.personLabel.isEmpty() ? QStringLiteral("领料人") : s.personLabel);
    const bool personShown = !s.personLabel.isEmpty();
    personLabel->setVisible(personShown);
    m_boxes[3]->setVisible(personShown);

    int r = 0;
    const auto row = [&](QLabel* l, QWidget* w, QWidget* extra = nullptr) {
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r, 1, 1, extra ? 1 : 2);
        if (extra) grid->addWidget(extra, r, 2);
        ++r;
    };
    row(label(QStringLiteral("Label2(1)"), QStringLiteral("机器编号：")), m_number);
    row(label(QStringLiteral("Label1(3)"), s.siteLabel.isEmpty() ? QStringLiteral("租赁商") : s.siteLabel),
        m_boxes[0]);
    row(label(QStringLiteral("Label1(1)"),
              s.departmentLabel.isEmpty() ? QStringLiteral("业务类型") : s.departmentLabel),
        m_boxes[1]);
    row(label(QStringLiteral("Label1(4)"), QStringLiteral("品名")), m_boxes[2]);
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = i == 0 ? m_from : m_to;
        QWidget* pick = DialogWidgets::datePickButton(QStringLiteral("Command1(%1)").arg(i), box, panel);
        row(label(i == 0 ? QStringLiteral("Label1(0)") : QStringLiteral("Label1(2)"),
                  i == 0 ? QStringLiteral("开始日期") : QStringLiteral("结束日期")),
            box, pick);
    }
    row(personLabel, m_boxes[3]);

    const auto buttons =
        DialogWidgets::searchButtons(QStringLiteral("Cmd1(0)"), QStringLiteral("确定"),
                                     QStringLiteral("Cmd1(1)"), QStringLiteral("Cmd1(2)"), panel);
    grid->addLayout(buttons.row, r, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);

    connect(buttons.search, &QPushButton::clicked, this, &RentalSearchDialog::search);
    connect(buttons.reset, &QPushButton::clicked, this, &RentalSearchDialog::reset);
    connect(buttons.quit, &QPushButton::clicked, this, &QDialog::reject);
    InputFilters::tabInReadingOrder(layout);
    InputFilters::focusColourAll(this);
}

bool RentalSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (!DialogWidgets::entersBox(event)) return QDialog::eventFilter(watched, event);
    const KindSpec& s = specOf(m_kind);
    const QString site = m_boxes[0]->currentText().trimmed();
    const QString department = m_boxes[1]->currentText().trimmed();
    const bool rental = m_kind == RentalSearchKind::RentalRegister;
    if (watched == m_boxes[0]) {
        FieldAccess::refill(m_boxes[0], rental ? SearchStore::allSuppliers() : SearchStore::sites());
    } else if (watched == m_boxes[1] && !rental) {
        if (site.isEmpty()) {
            m_boxes[0]->setFocus(Qt::OtherFocusReason);
            Prompt::information(QStringLiteral("工地名称不能为空!"), kAppTitle);
        } else {
            FieldAccess::refill(m_boxes[1], SearchStore::contractorsAndTrades(site));
        }
    } else if (watched == m_boxes[2]) {
        FieldAccess::refill(
            m_boxes[2],
            SearchStore::list(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ?"), {s.category}));
    } else if (watched == m_boxes[3]) {
        FieldAccess::refill(m_boxes[3], site.isEmpty() || department.isEmpty()
                                            ? QStringList{}
                                            : SearchStore::pickupPersonsAndStaff(site, department));
    }
    return QDialog::eventFilter(watched, event);
}

bool RentalSearchDialog::condition(QString* sql, QVariantList* params) {
    const KindSpec& s = specOf(m_kind);
    SearchCondition c;
    if (m_kind == RentalSearchKind::ToolReturn) c.equal(QStringLiteral("归还标志"), QStringLiteral("未还"));
    const auto boxTest = [&](int i, const QString& column) {
        const QString t = m_boxes[size_t(i)]->currentText();
        if (!column.isEmpty() && !t.isEmpty()) c.equal(column, t.trimmed());
    };
    if (!m_number->text().isEmpty()) c.equal(QStringLiteral("编号"), m_number->text().trimmed());
    boxTest(0, s.firm);
    if (m_kind == RentalSearchKind::RentalRegister && m_boxes[1]->currentText().isEmpty()) {
        m_boxes[1]->setFocus(Qt::OtherFocusReason);
        Prompt::information(QStringLiteral("业务类型不能为空，请选择！"));
        return false;
    }
    boxTest(1, s.department);
    boxTest(2, QStringLiteral("品名"));
    if (!DialogWidgets::addDateRange(c, QStringLiteral("日期"), m_from, m_to)) return false;
    boxTest(3, s.person);
    *sql = QStringLiteral("SELECT ") + s.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           s.table + c.where() + c.orderBy(QStringLiteral("日期"));
    *params = c.params();
    return true;
}

void RentalSearchDialog::search() {
    QString sql;
    QVariantList params;
    if (!condition(&sql, &params)) return;
    const KindSpec& s = specOf(m_kind);
    const QStringList dates{QStringLiteral("日期"), QStringLiteral("归还日期")};
    RentalSearchResult result;
    QString error;
    const bool ok =
        SearchStore::rows(sql, params, &result.rows, &error, [&s, &dates](int c, const QVariant& v) {
            return dates.contains(s.columns.at(c)) ? SearchStore::dateText(v) : ValueText(v);
        });
    if (!ok) {
        Prompt::failure(QStringLiteral("查询信息出错！"), error);
        return;
    }
    for (const QStringList& r : result.rows)
        result.lineQty << (s.qtyColumn >= 0 ? Num::val(r.at(s.qtyColumn)) : 0.0);
    if (m_sink) m_sink(result);
    if (result.rows.empty()) Prompt::information(QStringLiteral("对不起，没有您要查询的结果！"));
}

void RentalSearchDialog::reset() {
    m_number->clear();
    m_from->clear();
    m_to->clear();
    for (QComboBox* b : m_boxes) {
        if (b->isEditable())
            b->setEditText(QString());
        else
            b->setCurrentIndex(-1);
    }
}

namespace RentalSearch {

void search(RentalSearchKind kind, QWidget* parent, Found found) {
    RentalSearchDialog dlg(kind, parent);
    dlg.setSink(std::move(found));
    DialogRunner::exec(&dlg);
}

} // namespace RentalSearch
