#include "sundry/SundryRegisterSetup.h"

namespace SundryRegisterSetup {

SundryRegisterForm::Variant common(const QString& department) {
    SundryRegisterForm::Variant v;
    ListEntryForm::Setup& s = v.setup;
    s.listFormat =
        QStringLiteral("^序号|^编号|^日期|^品名|^规格|>数量|^领料人|^制单人|^工程进度|^备注|^工地名称|^") +
        department + QStringLiteral("|^单位|^二级类别");
    s.listWidths = {1000, 1300, 1400, 1000, 1000, 1400, 1400, 1300, 1300, 1300, 1500, 2000, 1500, 1000};
    s.listColumns = {QString(),
                     QStringLiteral("编号"),
                     QStringLiteral("日期"),
                     QStringLiteral("品名"),
                     QStringLiteral("规格"),
                     QStringLiteral("数量"),
                     QStringLiteral("经手人"),
                     QStringLiteral("制单人"),
                     QStringLiteral("进度标志"),
                     QStringLiteral("备注"),
                     QStringLiteral("工地名称"),
                     QStringLiteral("承包商名称"),
                     QStringLiteral("单位"),
                     QStringLiteral("类别2")};
    s.exportable = true;
    return v;
}

} // namespace SundryRegisterSetup
