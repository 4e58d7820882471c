/*
 * Turns a form's column declarations into what a FlexGrid takes: a format string, widths and value
 * kinds. setListColumns lays out titles first, then widths, then kinds. Given a field look-up,
 * listKinds settles every column's kind; without one, only the kinds the columns state themselves
 * are passed on. setGridColumns converts a store's columns and takes the same path.
 */
#include "documents/ListColumn.h"

#include "common/FlexGrid.h"
#include "core/documents/DocSpec.h"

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
    // Only trailing kOwnWidth entries go: 1300, -1, 900, -1 becomes 1300, -1, 900. An inner one
    // must stay, or the widths after it would move one column to the left.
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

void setListColumns(FlexGrid* grid, const QList<ListColumn>& columns, const ListFieldOf& fieldOf) {
    // The format string would size an uncaptioned column to no caption: those of the grid's own
    // width past the last caption are added after it at the grid's default.
    qsizetype formatted = columns.size();
    // An uncaptioned column with a width of its own, 0 included, stops the walk. Three captioned
    // columns followed by two bare ones give formatted = 3, and setCols then brings the grid to 5.
    while (formatted > 0 && columns.at(formatted - 1).caption.isEmpty() &&
           columns.at(formatted - 1).width == ListColumn::kOwnWidth)
        --formatted;
    grid->setFormatString(listFormat(columns.first(formatted)));
    if (formatted < columns.size()) grid->setCols(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).width != ListColumn::kOwnWidth) grid->setColWidthForFont(c, columns.at(c).width);
    if (fieldOf)
        declareListKinds(grid, columns, fieldOf);
    else
        setListKinds(grid, columns);
}

void setGridColumns(FlexGrid* grid, const QList<GridColumn>& columns) {
    // Widths are copied across unchanged below, so both types must use the same value for "the
    // grid's own width".
    static_assert(GridColumn::kGridWidth == ListColumn::kOwnWidth);
    QList<ListColumn> list;
    QList<ValueKind> kinds;
    for (const GridColumn& c : columns) {
        list.append({c.caption, c.width, {}, c.kind});
        kinds << c.kind;
    }
    setListColumns(grid, list);
    grid->declareColKinds(kinds);
}

void setListKinds(FlexGrid* grid, const QList<ListColumn>& columns) {
    for (int c = 0; c < columns.size(); ++c)
        if (const std::optional<ValueKind> kind = columns.at(c).kind) grid->setColKind(c, *kind);
}

ListFieldOf fieldsOf(const QList<DocField>& fields) {
    return [&fields](const QString& column) { return fieldIn(fields, column); };
}

ValueKind gridKind(const DocField& field) {
    return shownKind(field.kind());
}

QList<ValueKind> listKinds(const QList<ListColumn>& columns, const ListFieldOf& fieldOf) {
    QList<ValueKind> kinds;
    for (const ListColumn& c : columns) {
        // The look-up runs only for a column that gives no kind and names a stored column; a field
        // not found leaves Text.
        const DocField* f = c.kind || c.column.isEmpty() || !fieldOf ? nullptr : fieldOf(c.column);
        kinds << (c.kind ? *c.kind : f ? gridKind(*f) : ValueKind::Text);
    }
    return kinds;
}

QList<ListColumn> withFieldKinds(QList<ListColumn> columns, const ListFieldOf& fieldOf) {
    const QList<ValueKind> kinds = listKinds(columns, fieldOf);
    for (qsizetype c = 0; c < columns.size(); ++c)
        columns[c].kind = kinds.at(c);
    return columns;
}

void declareListKinds(FlexGrid* grid, const QList<ListColumn>& columns, const ListFieldOf& fieldOf) {
    grid->declareColKinds(listKinds(columns, fieldOf));
}
