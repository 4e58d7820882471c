#include "documents/ListColumn.h"

#include "common/FlexGrid.h"

QString listFormat(const QList<ListColumn>& columns) {
    QStringList captions;
    for (const ListColumn& c : columns)
        captions << c.caption;
    return captions.join(u'|');
}

std::vector<int> listTwips(const QList<ListColumn>& columns) {
    std::vector<int> twips;
    for (const ListColumn& c : columns)
        twips.push_back(c.width);
    while (!twips.empty() && twips.back() == ListColumn::kOwnWidth)
        twips.pop_back();
    return twips;
}

QStringList listStoredColumns(const QList<ListColumn>& columns) {
    QStringList stored;
    for (const ListColumn& c : columns)
        stored << c.column;
    return stored;
}

void setListColumns(FlexGrid* grid, const QList<ListColumn>& columns) {
    grid->setFormatString(listFormat(columns));
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).width != ListColumn::kOwnWidth) grid->setColWidthForFont(c, columns.at(c).width);
    setListKinds(grid, columns);
}

void setListKinds(FlexGrid* grid, const QList<ListColumn>& columns) {
    for (int c = 0; c < columns.size(); ++c)
        if (const std::optional<ColumnKind> kind = columns.at(c).kind) grid->setColKind(c, *kind);
}
