/*
 * Sets a text box's length limit from the database schema, builds the bold title and wrapping note
 * labels, and deletes a site while telling the user how that went.
 */
#include "documents/MasterDataUi.h"

#include "common/Prompt.h"
#include "core/db/SchemaDef.h"
#include "core/db/SiteDeletion.h"

#include <QLabel>
#include <QLineEdit>

namespace MasterDataUi {

void limitTo(QLineEdit* box, const QString& table, const QString& column, int limit) {
    const TableDef* t = Schema::table(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    // A number column's bound is its range, checked when saved: a width would cut a longer number.
    if (c && c->type != ColType::Text && c->type != ColType::Memo && c->type != ColType::DateTime) return;
    // An explicit limit wins over the column's size. When the column is unknown and no limit is
    // given, the box keeps its own maximum.
    if (limit <= 0 && c) limit = c->size;
    if (limit > 0) box->setMaxLength(limit);
}

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* noteLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace MasterDataUi

bool DeleteGd(const QString& siteName, int siteNo) {
    const SiteDeletionResult r = DeleteSiteRecords(siteName, siteNo);
    if (!r.ok) {
        Prompt::warning(QStringLiteral("错误删除工地数据"));
        return false;
    }
    Prompt::information(QStringLiteral("您已经成功删除该工地所有信息！"));
    // Documents that could not be deleted bring a second message, but the result stays true
    // because the site's records are gone.
    if (!r.documentsLeft.isEmpty())
        Prompt::warning(QStringLiteral("以下合同文档未能删除，请关闭后手工删除：\n") +
                        r.documentsLeft.join(QLatin1Char('\n')));
    return true;
}
