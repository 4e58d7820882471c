#pragma once

#include "core/common/GridColumn.h"
#include "core/common/ValueKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class FlexGrid;
struct DocField;

// One column of a form's list, declared once: its caption led by the grid's alignment mark ("^"
// centred, ">" right, none left), its width in twips (0: carried unseen; kOwnWidth: the grid's
// own), the stored column it shows (empty: the list's own, such as 序号) and, where its caption
// does not tell, what it holds (an amount whose caption names no 金额 is marked Money).
//
//   {QStringLiteral("^编号"), 1300, Col::ToolLoan::no}
//   {QStringLiteral("^基本工资"), 1200, {}, ValueKind::Money}
struct ListColumn {
    static constexpr int kOwnWidth = -1;
    QString caption;
    int width = 1000;
    QString column{};
    std::optional<ValueKind> kind{};
};

// The list's FormatString, its widths and its stored columns, each read off its one list.
QString listFormat(const QList<ListColumn>& columns);
// The widths for a grid that takes them in turn: up to the last one given, the columns after it
// keeping the grid's own.
std::vector<int> listTwips(const QList<ListColumn>& columns);
QStringList listStoredColumns(const QList<ListColumn>& columns);
// The field declared for a stored column of a list, or null.
using ListFieldOf = std::function<const DocField*(const QString& column)>;
// The look-up of the fields a store declares; the list outlives it (a store's declaration is static).
ListFieldOf fieldsOf(const QList<DocField>& fields);
// A grid's titles and widths set from its columns, each width fitted to the font; a column of
// kOwnWidth keeps the grid's own, the grid's default where no caption follows it. Given the
// fields the columns show (`fieldOf`), every column's kind is declared (listKinds); else the
// columns that give none keep what their captions say.
void setListColumns(FlexGrid* grid, const QList<ListColumn>& columns, const ListFieldOf& fieldOf = {});
// The same for the columns a store declares, each given the kind it declares: no caption is read
// for what a column holds.
void setGridColumns(FlexGrid* grid, const QList<GridColumn>& columns);
// The kinds the columns declare given to the grid; the others keep what their captions say.
void setListKinds(FlexGrid* grid, const QList<ListColumn>& columns);

// What each column of a list holds, read off its declaration: the kind the column gives, else
// what the field declared for its stored column holds (`fieldOf`), else text. No caption is read.
QList<ValueKind> listKinds(const QList<ListColumn>& columns, const ListFieldOf& fieldOf = {});
// The columns with each one's kind said as listKinds reads it, for whatever lays them out.
QList<ListColumn> withFieldKinds(QList<ListColumn> columns, const ListFieldOf& fieldOf);
// The grid told every column's kind so: none is guessed from its caption.
void declareListKinds(FlexGrid* grid, const QList<ListColumn>& columns, const ListFieldOf& fieldOf = {});
// The grid's kind of a declared field: money, a number, else text (a code, a date, a name).
ValueKind gridKind(const DocField& field);
