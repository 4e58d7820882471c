#include "db/SchemaDef.h"

// The tables in creation order, column by column.
namespace Schema {

const std::vector<TableDef>& tables() {
    static const std::vector<TableDef> t = {
        {QStringLiteral("流程表"),
         {{QStringLiteral("编号"), ColType::AutoIncrement},
          {QStringLiteral("流程名称"), ColType::Text, 20},
          {QStringLiteral("流程标志"), ColType::Byte}}},
    };
    return t;
}

const std::vector<ViewDef>& views() {
    static const std::vector<ViewDef> v;
    return v;
}

} // namespace Schema
