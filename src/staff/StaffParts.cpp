/*
 * Builds the field descriptions and the list setup that a wage register hands to ListEntryForm, so
 * that messages, clearing rules and column binding come from one place.
 */
#include "staff/StaffParts.h"

#include <utility>

namespace StaffParts {

HeaderField entryField(const char* column, const char* name, const char* label, int row, int col,
                       bool required, HeaderField::Kind kind) {
    return HeaderField{.column = QString::fromUtf8(column),
                       .name = QString::fromUtf8(name),
                       .kind = kind,
                       .label = QString::fromUtf8(label),
                       .row = row,
                       .col = col,
                       .required = required ? QStringLiteral("填写项不能为空，请检查！") : QString(),
                       .clearedForNext = true,
                       .clearedOnCancel = true};
}

ListEntryForm::Setup wageListSetup(const QString& name, const RegisterSpec& desc, QList<ListColumn> list) {
    ListEntryForm::Setup s;
    s.name = name;
    s.caption = name;
    // Keeps the address, so desc must outlive the form built from this setup.
    s.docSpec = &desc;
    // Starts at 1 because column 0, 序号, has no column in desc: list column 1 takes
    // desc.columns[0], list column 2 takes desc.columns[1]. value() gives a default entry when
    // desc is shorter than the list.
    for (qsizetype c = 1; c < list.size(); ++c)
        list[c].column = desc.columns.value(c - 1).column;
    s.list = std::move(list);
    s.printQuestion = QStringLiteral("是否打印工资单");
    s.continueQuestion = QStringLiteral("是否继续添加");
    s.unsavedQuestion = QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?");
    s.emptyListMessage = QStringLiteral(
        "列表中没有您要保存的记录,请先点击列表右上方的确认按钮后，再点击这里的保存按钮进行保存！");
    return s;
}

} // namespace StaffParts
