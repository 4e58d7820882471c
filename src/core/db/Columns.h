#pragma once

#include <QString>
#include <QStringView>

// The schema's tables and columns under the names the code uses, each spelt once here: a misspelt
// column is then a compile error, not a statement that fails at run time. tst_columns reads this
// file and finds every table and column it names in the schema, so keep one declaration a line:
//   inline constexpr TableName table{u"…"};
//   inline constexpr ColumnName member{table, u"…"};
// Sections follow the folders of src/core; add a table at the end of its folder's section.
struct TableName {
    const char16_t* text;

    QString name() const { return QString::fromUtf16(text); }
    operator QString() const { return name(); }
    operator QStringView() const { return QStringView(text); }
};

struct ColumnName {
    TableName table;
    const char16_t* text;

    QString name() const { return QString::fromUtf16(text); }
    operator QString() const { return name(); }
    operator QStringView() const { return QStringView(text); }
};

namespace Col {

// ---- masterdata ----------------------------------------------------------------------------

// The sites: the table shares its name with its name column.
namespace Site {
inline constexpr TableName table{u"工地名称"};
inline constexpr ColumnName no{table, u"工地编号"};
inline constexpr ColumnName name{table, u"工地名称"};
} // namespace Site

// ---- end of masterdata

// ---- suppliers -----------------------------------------------------------------------------

// ---- end of suppliers

// ---- analysis ------------------------------------------------------------------------------

// ---- end of analysis

// ---- contracts -----------------------------------------------------------------------------

// ---- end of contracts

// ---- assets --------------------------------------------------------------------------------

// ---- end of assets

// ---- staff ---------------------------------------------------------------------------------

// ---- end of staff

// ---- finance -------------------------------------------------------------------------------

// ---- end of finance

// ---- sitelog -------------------------------------------------------------------------------

// ---- end of sitelog

// ---- purchase ------------------------------------------------------------------------------

// ---- end of purchase

// ---- materials, stock, sundry, rental, machines, lending, transport ------------------------

// ---- end of materials

// ---- query ---------------------------------------------------------------------------------

// ---- end of query

} // namespace Col
