#include "masterdata/MasterData.h"

#include "common/Prompt.h"
#include "db/SchemaDef.h"
#include "db/Sql.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace MasterData {

bool tell(const StoreOutcome& r, const QString& failed) {
    if (r.ok)
        return true;
    if (r.refused)
        Prompt::information(r.message);
    else
        Prompt::failure(failed, r.message);
    return false;
}

void limitTo(QLineEdit* box, const QString& table, const QString& column, int limit) {
    if (limit <= 0)
        if (const TableDef* t = Schema::table(table))
            if (const ColumnDef* c = t->column(column))
                limit = c->size;
    if (limit > 0)
        box->setMaxLength(limit);
}

void centre(QWidget* form) {
    const QScreen* s = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (s)
        form->move(s->availableGeometry().center() - form->rect().center());
}

} // namespace MasterData

namespace References {

namespace {

// The document tables whose lines move the stock of a category's materials.
QStringList movementTables(const QString& kind) {
    if (kind == QStringLiteral("大材"))
        return {QStringLiteral("材料入库表"), QStringLiteral("材料出库表"), QStringLiteral("材料退库表"),
                QStringLiteral("大材直进直出表")};
    if (kind == QStringLiteral("零星材料"))
        return {QStringLiteral("零星材料入库表"), QStringLiteral("零星材料出库表"), QStringLiteral("零星材料退库表"),
                QStringLiteral("零星材料直进直出表"), QStringLiteral("借用表")};
    if (kind == QStringLiteral("租赁材料"))
        return {QStringLiteral("租赁明细表")};
    return {};
}

// Documents that keep the category on each line.
const QStringList kKindTables = {QStringLiteral("材料报损表"), QStringLiteral("盘点表")};

// The first of the tables holding a row that the condition (on the given values) finds.
QString firstHolding(const QStringList& tables, const QString& where, const QVariantList& values, QString* error) {
    for (const QString& t : tables) {
        bool ok = false;
        QString err;
        // Table names come from the schema list, never from input.
        const QVariant v = Sql::scalar(QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2 LIMIT 1").arg(t, where), values,
                                       &ok, &err);
        if (!ok) {
            if (error)
                *error = err;
            return {};
        }
        if (v.isValid())
            return t;
    }
    return {};
}

QStringList tablesWithColumn(const QString& column, const QString& except) {
    QStringList out;
    for (const TableDef& t : Schema::tables())
        if (t.name != except && t.column(column))
            out << t.name;
    return out;
}

} // namespace

QString tableNamingSite(const QString& siteName, QString* error) {
    return firstHolding(tablesWithColumn(QStringLiteral("工地名称"), QStringLiteral("工地名称")),
                        QStringLiteral("工地名称 = ?"), {siteName}, error);
}

QString tableNamingMaterial(const QString& kind, const QString& name, const QString& spec, QString* error) {
    QString found = firstHolding(movementTables(kind), QStringLiteral("品名 = ? AND 规格 = ?"), {name, spec}, error);
    if (found.isEmpty() && (!error || error->isEmpty()))
        found = firstHolding(kKindTables, QStringLiteral("类别 = ? AND 品名 = ? AND 规格 = ?"), {kind, name, spec},
                             error);
    return found;
}

QString tableNamingAnyMaterial(QString* error) {
    QStringList all;
    for (const char* k : {"大材", "零星材料", "租赁材料"})
        all << movementTables(QString::fromUtf8(k));
    all << kKindTables;
    return firstHolding(all, QStringLiteral("品名 IS NOT NULL"), {}, error);
}

QString tableNamingWarehouse(int no, QString* error) {
    return firstHolding(tablesWithColumn(QStringLiteral("库房编号"), QString()), QStringLiteral("库房编号 = ?"), {no},
                        error);
}

} // namespace References
