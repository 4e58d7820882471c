/*
 * Gives the sundry registers one starting variant, with the list's columns and widths and the
 * export switched on, to which the caller adds texts, spec, picker and search.
 */
#include "sundry/SundryRegisterSetup.h"

#include "core/db/Columns.h"

namespace SundryRegisterSetup {

SundryRegisterForm::Variant common(const QString& department) {
    SundryRegisterForm::Variant v;
    ListEntryForm::Setup& s = v.setup;
    // The issue and return tables share these columns.
    namespace C = Col::SundryReturn;
    // The third value ties a list column to a table column; 序号 has none. The department changes a
    // heading only: 退库部门 and 领料部门 both stand over the contractor column.
    s.list = {{QStringLiteral("^序号"), 1000},
              {QStringLiteral("^编号"), 1300, C::no},
              {QStringLiteral("^日期"), 1400, C::date},
              {QStringLiteral("^品名"), 1000, C::name},
              {QStringLiteral("^规格"), 1000, C::grade},
              {QStringLiteral(">数量"), 1400, C::quantity},
              {QStringLiteral("^领料人"), 1400, C::handler},
              {QStringLiteral("^制单人"), 1300, C::maker},
              {QStringLiteral("^工程进度"), 1300, C::progress},
              {QStringLiteral("^备注"), 1300, C::remark},
              {QStringLiteral("^工地名称"), 1500, C::site},
              {QStringLiteral("^") + department, 2000, C::contractor},
              {QStringLiteral("^单位"), 1500, C::unit},
              {QStringLiteral("^二级类别"), 1000, C::subCategory}};
    s.exportable = true;
    return v;
}

} // namespace SundryRegisterSetup
