/*
 * Reads the rows of the material, staff and general chooser lists and looks up one supplier price.
 * Callers pass flags, enum values or a mode number; the SQL is put together here from fixed
 * pieces, and typed text goes in only as bound values. The list readers clear their output first
 * and return false when the query fails, so a failed read leaves no stale rows. The price lookup
 * reports no error and answers with its fallback instead.
 */
#include "core/dialogs/PickerStore.h"

#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

namespace PickerStore {

namespace {

QString orderClause(Order o) {
    switch (o) {
    case Order::ClassThenName:
        return QStringLiteral(" ORDER BY 类别2, 品名");
    case Order::Name:
        return QStringLiteral(" ORDER BY 品名");
    case Order::None:
        break;
    }
    return {};
}

} // namespace

bool load(const ListSpec& list, std::vector<QStringList>* rows, QString* error) {
    rows->clear();
    const QString stock = QStringLiteral("数量");
    // These columns drive both the SELECT and the cells of each row, so their order is the order
    // shown. 数量 must stay last among the material columns, because the NULL handling below
    // replaces row.last().
    const QStringList columns = list.productNames
                                    ? QStringList{QStringLiteral("编号"), QStringLiteral("类别"),
                                                  QStringLiteral("类别2"), QStringLiteral("品名")}
                                    : QStringList{QStringLiteral("编号"),
                                                  QStringLiteral("类别2"),
                                                  QStringLiteral("品名"),
                                                  QStringLiteral("规格"),
                                                  QStringLiteral("单位"),
                                                  QStringLiteral("单位平均价格"),
                                                  stock};
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
    QVariantList params;
    if (list.productNames) {
        sql += QStringLiteral(" FROM 材料品名表 ORDER BY 类别, 类别2, 品名");
    } else {
        sql += QStringLiteral(" FROM 材料规格表");
        QStringList where;
        // Each test is added together with its value, so the ? marks and params keep the same
        // order.
        if (!list.category.trimmed().isEmpty()) {
            where << QStringLiteral("类别 = ?");
            params << list.category.trimmed();
        }
        if (!list.subCategory.trimmed().isEmpty()) {
            where << QStringLiteral("类别2 = ?");
            params << list.subCategory.trimmed();
        }
        // A NULL 数量 also fails this test, as NULL <> 0 is not true in SQL; without the test such
        // materials are listed and show 0.
        if (list.nonZeroStock) where << QStringLiteral("数量 <> 0");
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        sql += orderClause(list.order);
    }

    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok, error);
    if (!ok) return false;
    q.setForwardOnly(true);
    const RowReader r(q);
    while (q.next()) {
        QStringList row;
        row.reserve(columns.size());
        for (const QString& c : columns)
            row << r.shown(c);
        row.first().prepend(QLatin1Char(' '));
        if (!list.productNames && r.value(stock).isNull()) row.last() = QStringLiteral("0");
        rows->push_back(std::move(row));
    }
    return true;
}

QString supplierPrice(const QString& name, const QString& grade, const QString& supplier,
                      const QString& fallback) {
    bool ok = false;
    QSqlQuery s = Sql::query(QStringLiteral("SELECT 编号 FROM 原材料供应商 WHERE 供应商名称 = ?"),
                             {supplier.trimmed()}, &ok);
    if (!ok || !s.next()) return fallback;
    const QVariant supplierNo = RowReader(s).value(QStringLiteral("编号"));
    if (s.next()) return fallback; // two suppliers of one name: no price can be told
    const QVariant price = Sql::scalar(
        QStringLiteral("SELECT 单位平均价格 FROM 材料价格表 WHERE 品名 = ? AND 规格 = ? AND 供应商编号 = ?"),
        {name, grade, supplierNo}, &ok);
    // A failed read or an invalid value counts as 0, so the one test p > 0 covers these and a
    // stored price of 0; a negative price falls back too.
    const double p = ok && price.isValid() ? Num::val(ValueText(price)) : 0.0;
    return p > 0 ? Num::text15(p) : fallback;
}

bool persons(std::vector<QStringList>* rows, QString* error) {
    rows->clear();
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 编号, 工种, 姓名 FROM 员工表"), {}, &ok, error);
    if (!ok) return false;
    const RowReader r(q);
    while (q.next()) {
        rows->push_back({QLatin1Char(' ') + r.shown(QStringLiteral("编号")), r.shown(QStringLiteral("工种")),
                         r.shown(QStringLiteral("姓名"))});
    }
    return true;
}

bool choices(int mode, const QString* filter, QList<Choice>* out, QString* error) {
    out->clear();
    struct List {
        const char* select;
        const char* condition; // fixed, no user value
        const char* noColumn;
        const char* nameColumn;
    };
    // Indexed by mode, so the order of the entries must not change. In LIKE, _ stands for exactly
    // one character: modes 1, 2, 9, 6 and 8 ask for a 1 at places 1 to 5 of a five-character 类别. A
    // supplier with 10010 is therefore listed by modes 1 and 6, and by mode 3, which tests no
    // category.
    static const List lists[] = {
        {"SELECT 编号, 帐户, 开户行 FROM 银行帐户", "", "编号", "开户行"},
        {"SELECT 编号, 供应商名称 FROM 原材料供应商", "类别 LIKE '1____'", "编号", "供应商名称"},
        {"SELECT 编号, 供应商名称 FROM 原材料供应商", "类别 LIKE '_1___'", "编号", "供应商名称"},
        {"SELECT 编号, 供应商名称 FROM 原材料供应商", "", "编号", "供应商名称"},
        {"SELECT 工地编号, 工地名称 FROM 工地名称", "", "工地编号", "工地名称"},
        {"SELECT 编号, 分包商名称 FROM 分包商", "", "编号", "分包商名称"},
        {"SELECT 编号, 供应商名称 FROM 原材料供应商", "类别 LIKE '___1_'", "编号", "供应商名称"},
        {"SELECT 承包商编号, 承包商名称 FROM 承包商", "", "承包商编号", "承包商名称"},
        {"SELECT 编号, 供应商名称 FROM 原材料供应商", "类别 LIKE '____1'", "编号", "供应商名称"},
        {"SELECT 编号, 供应商名称 FROM 原材料供应商", "类别 LIKE '__1__'", "编号", "供应商名称"},
    };
    // A mode outside 0 to 9 is not an error: out stays empty and the answer is true.
    if (mode < 0 || mode >= int(std::size(lists))) return true;
    const List& l = lists[mode];
    const QString noColumn = QString::fromUtf8(l.noColumn), nameColumn = QString::fromUtf8(l.nameColumn);
    QStringList where;
    if (*l.condition) where << QString::fromUtf8(l.condition);
    QVariantList params;
    // A null filter means no name test. A filter that is given adds the test even if its text is
    // blank, which leaves out records with a NULL name.
    if (filter) {
        where << nameColumn + QStringLiteral(" LIKE ? ESCAPE '\\'");
        params << Sql::likeContains(*filter);
    }
    QString sql = QString::fromUtf8(l.select);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok, error);
    if (!ok) return false;
    while (q.next())
        out->append({ValueText(q.value(noColumn)),
                     mode == 0 ? ValueText(q.value(QStringLiteral("帐户"))) : QString(),
                     ValueText(q.value(nameColumn))});
    return true;
}

} // namespace PickerStore
