#include "core/stock/LedgerStore.h"

#include "core/common/Numbers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

namespace LedgerStore {

namespace {

// One section: a query of `table` for the material, its rows shown by `fields` from grid
// column 1 on (a field starting with "'" is that fixed text, an empty one an empty cell).
struct Section {
    QString numeral;
    QString title;
    QString table;
    QString condition;    // fixed extra condition, or empty
    bool byCategory;      // losses and stocktakes hold every category: match it too
    QStringList captions; // the section's own caption row (none when empty)
    QStringList fields;
    QString summed;
    int subtotalCol;
    QList<ColumnKind> kinds; // of a record's cells: 序号, then each field as the schema types it
};

struct Layout {
    QList<GridColumn> columns;
    std::vector<Section> sections;
};

QStringList split(const char* s) {
    return QString::fromUtf8(s).split(QLatin1Char('|'));
}

// A record's cells: its 序号 a number, then a field of a number column of the table a number.
QList<ColumnKind> recordKinds(const QString& table, const QStringList& fields) {
    QList<ColumnKind> kinds{ColumnKind::Number};
    const TableDef* t = Schema::table(table);
    for (const QString& f : fields) {
        const ColumnDef* c = t ? t->column(f) : nullptr;
        kinds << (c && (c->type == ColType::Double || c->type == ColType::Currency) ? ColumnKind::Number
                                                                                    : ColumnKind::Text);
    }
    return kinds;
}

Section section(const char* numeral, const char* title, const char* table, const char* captions,
                const char* fields, const char* summed, int subtotalCol, const char* condition = "",
                bool byCategory = false) {
    return {QString::fromUtf8(numeral),
            QString::fromUtf8(title),
            QString::fromUtf8(table),
            QString::fromUtf8(condition),
            byCategory,
            *captions ? split(captions) : QStringList(),
            split(fields),
            QString::fromUtf8(summed),
            subtotalCol,
            recordKinds(QString::fromUtf8(table), split(fields))};
}

Section losses() {
    return section("五", "报损明细", "材料报损表",
                   "序号|报损编号|日期|工地名称|类别|品名|规格|单位|数量|报损人",
                   "编号|日期|工地名称|类别|品名|规格|单位|数量|报损人", "数量", 8, "", true);
}

Section stocktakes() {
    return section("六", "盘点明细", "盘点表",
                   "序号|盘点编号|日期|类别|品名|规格|单位|盘点前数量|盘点数量|盘点人|制单人|备注",
                   "编号|日期|类别|品名|规格|单位|原数量|现数量|盘点人|制单人|备注", "现数量", 8, "", true);
}

Section siteMovement(const char* numeral, const char* title, const char* table, const char* noCaption) {
    return section(numeral, title, table,
                   QStringLiteral("序号|%1|日期|工地名称|施工单位|品名|规格|数量|总量|进度标志|领料人|备注")
                       .arg(QString::fromUtf8(noCaption))
                       .toUtf8()
                       .constData(),
                   "编号|日期|工地名称|承包商名称|品名|规格|数量|总量|进度标志|提货人姓名|备注", "总量", 8);
}

Section sundryMovement(const char* title, const char* table, const char* noCaption) {
    return section("二", title, table,
                   QStringLiteral("序号|%1|日期|品名|规格|数量|领料人|制单人|进度标志|备注|工地名称|施工单位")
                       .arg(QString::fromUtf8(noCaption))
                       .toUtf8()
                       .constData(),
                   "编号|日期|品名|规格|数量|经手人|制单人|进度标志|备注|工地名称|承包商名称", "数量", 5);
}

const Layout& bulk() {
    static const Layout l{
        {{QStringLiteral("^序号"), 1000},
         {QStringLiteral("^入库编号"), 1800},
         {QStringLiteral("^供应商"), 1900},
         {QStringLiteral("^日期"), 1500},
         {QStringLiteral("^品名"), 1000},
         {QStringLiteral("^规格"), 1800},
         {QStringLiteral(">数量"), 1400},
         {QStringLiteral("^吨位"), 1300},
         {QStringLiteral("^总量"), 1800},
         {QStringLiteral("^备注"), 2100},
         {{}, 1200},
         {{}, 2100},
         {},
         {}},
        {section("一", "入库明细", "材料入库表", "", "编号|姓名|日期|品名|规格|数量|吨位|总量|备注", "总量",
                 8),
         section(
             "二", "直进直出明细", "大材直进直出表",
             "序号|单据编号|供应商|日期|品名|规格|数量|吨位|总量|工地名称|进度标志|采购经办人|领料人|备注",
             "编号|姓名|日期|品名|规格|数量|吨位|总量|工地名称|进度标志|采购人|领料人|备注", "总量", 8),
         siteMovement("三", "出库明细", "材料出库表", "出库编号"),
         siteMovement("四", "退库明细", "材料退库表", "退库编号"), losses(), stocktakes()}};
    return l;
}

const Layout& sundry() {
    static const Layout l{
        {{QStringLiteral("^序号"), 2000},
         {QStringLiteral("^编号"), 1800},
         {QStringLiteral("^日期"), 2000},
         {QStringLiteral("^品名"), 1500},
         {QStringLiteral("^规格"), 1500},
         {QStringLiteral(">数量"), 1400},
         {QStringLiteral("^经手人"), 1600},
         {QStringLiteral("^制单人"), 1600},
         {QStringLiteral("^进度标志"), 1600},
         {QStringLiteral("^备注"), 2500},
         {{}, 1600},
         {{}, 1600}},
        {section("一", "入库明细", "零星材料入库表", "", "编号|日期|品名|规格|数量|经手人|制单人|'无|备注",
                 "数量", 5),
         section("二", "直进直出明细", "零星材料直进直出表",
                 "序号|单据编号|日期|供应商|品名|规格|数量|采购人|领料人|工地名称|进度标志",
                 "编号|日期|姓名|品名|规格|数量|经手人|领料人|工地名称|进度标志", "数量", 6),
         sundryMovement("出库明细", "零星材料出库表", "出库编号"),
         sundryMovement("退库明细", "零星材料退库表", "退库编号"),
         section("三", "借用明细", "借用表", "序号|借用编号|日期|品名|规格|数量|借用人|工地名称|承包商名称",
                 "编号|日期|品名|规格|数量|经手人|工地名称|承包商名称", "数量", 5),
         // Only what has come back is a return: a lending with nothing returned is no row here.
         section("四", "归还明细", "借用表",
                 "序号|归还编号|归还日期|品名|规格|归还数量|归还人|工地名称|承包商名称",
                 "编号|归还日期|品名|规格|已还数量|归还人|工地名称|承包商名称", "已还数量", 5,
                 "已还数量 > 0"),
         losses(), stocktakes()}};
    return l;
}

const Layout& rental() {
    static const Layout l{
        {{QStringLiteral("^序号"), 2000},
         {QStringLiteral("^编号"), 1800},
         {QStringLiteral("^日期"), 2000},
         {QStringLiteral("^业务类型"), 1000},
         {QStringLiteral("^租赁商"), 2000},
         {QStringLiteral("^品名"), 1500},
         {QStringLiteral("^规格"), 1900},
         {QStringLiteral("^单位"), 1050},
         {QStringLiteral(">数量"), 1300},
         {QStringLiteral("^总量"), 1300},
         {},
         {}},
        {section("一", "租进明细", "租赁明细表", "", "编号|日期|业务类型|姓名|品名|规格|单位|数量|总量",
                 "总量", 9, "业务类型 = '租'"),
         section("二", "已还明细", "租赁明细表", "", "编号|日期|业务类型|姓名|品名|规格|单位|数量|总量",
                 "总量", 9, "业务类型 = '还'"),
         losses(), stocktakes()}};
    return l;
}

const Layout* layoutOf(const QString& category) {
    if (category == kBulk) return &bulk();
    if (category == kSundry) return &sundry();
    if (category == kRental) return &rental();
    return nullptr;
}

QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Num::text15(v.toDouble());
    default:
        return v.toString();
    }
}

QString quoted(const QString& column) {
    return QLatin1Char('"') + column + QLatin1Char('"');
}

bool fill(const Section& s, int cols, bool always, const QString& category, const QString& name,
          const QString& grade, std::vector<Row>* rows, QString* error) {
    QStringList select;
    for (const QString& f : s.fields)
        if (!f.isEmpty() && !f.startsWith(QLatin1Char('\''))) select << quoted(f);
    select << quoted(s.summed);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 品名 = ? AND 规格 = ?")
                      .arg(select.join(QStringLiteral(", ")), quoted(s.table));
    QVariantList params{name, grade};
    if (!s.condition.isEmpty()) sql += QStringLiteral(" AND ") + s.condition;
    if (s.byCategory) {
        sql += QStringLiteral(" AND 类别 = ?");
        params << category;
    }
    // The unary + keeps the planner off the 日期 index: walking it visits every row of the table.
    sql += QStringLiteral(" ORDER BY +日期, rowid");

    auto title = [&] {
        QStringList cells(cols);
        cells[0] = s.numeral;
        cells[1] = name + s.title;
        rows->push_back({Row::Kind::Title, cells, QList<ColumnKind>(cols, ColumnKind::Text)});
    };
    if (always) title();
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok, error);
    if (!ok) return false;
    int serial = 0;
    double total = 0;
    while (q.next()) {
        if (serial == 0 && !always) {
            title();
            if (!s.captions.isEmpty()) {
                QStringList cells = s.captions;
                while (cells.size() < cols)
                    cells << QString();
                rows->push_back({Row::Kind::Caption, cells, QList<ColumnKind>(cols, ColumnKind::Text)});
            }
        }
        QStringList cells(cols);
        cells[0] = QString::number(++serial);
        int read = 0;
        for (int i = 0; i < s.fields.size() && i + 1 < cols; ++i) {
            const QString& f = s.fields.at(i);
            if (f.startsWith(QLatin1Char('\'')))
                cells[i + 1] = f.mid(1);
            else if (!f.isEmpty())
                cells[i + 1] = cellText(q.value(read++));
        }
        QList<ColumnKind> kinds = s.kinds;
        kinds.resize(cols, ColumnKind::Text);
        rows->push_back({Row::Kind::Data, cells, kinds});
        // A missing quantity counts 0 rather than ending the ledger.
        total = Num::normalise15(total + q.value(read).toDouble());
    }
    if (total != 0) {
        QStringList cells(cols);
        cells[1] = QStringLiteral("合计：");
        cells[s.subtotalCol] = Num::text15(total);
        QList<ColumnKind> kinds(cols, ColumnKind::Text);
        kinds[s.subtotalCol] = ColumnKind::Number;
        rows->push_back({Row::Kind::Subtotal, cells, kinds});
    }
    return true;
}

} // namespace

bool knows(const QString& category) {
    return layoutOf(category) != nullptr;
}

bool build(const QString& category, const QString& name, const QString& grade, Ledger* ledger,
           QString* error) {
    if (error) error->clear();
    ledger->rows.clear();
    const Layout* l = layoutOf(category);
    if (!l) return false;
    ledger->columns = l->columns;
    bool first = true;
    for (const Section& s : l->sections) {
        if (!fill(s, int(l->columns.size()), first, category, name, grade, &ledger->rows, error))
            return false;
        first = false;
    }
    return true;
}

} // namespace LedgerStore
