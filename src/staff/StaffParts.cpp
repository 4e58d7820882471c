#include "staff/StaffParts.h"

#include "common/DateUtil.h"
#include "common/FormQueries.h"
#include "db/QueryHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace StaffParts {

namespace {

class FocusFill : public QObject {
public:
    FocusFill(QComboBox* box, std::function<std::optional<QStringList>()> list)
        : QObject(box), m_box(box), m_list(std::move(list)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_box && e->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // The focus coming back from a message box or the list is no entering, unless the
            // box has never been filled (it held the focus when the form was first shown).
            if ((reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) ||
                m_box->count() == 0)
                FillCombo(m_box, m_list());
        }
        return false;
    }

private:
    QComboBox* m_box;
    std::function<std::optional<QStringList>()> m_list;
};

} // namespace

void fillOnFocus(QComboBox* box, std::function<std::optional<QStringList>()> list) {
    new FocusFill(box, std::move(list));
}

void fillOnFocus(QComboBox* box, const QString& sql, std::function<QVariantList()> params) {
    fillOnFocus(box, [sql, params] { return ColumnTexts(sql, params ? params() : QVariantList()); });
}

QComboBox* comboBox(const QString& name, QWidget* parent, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setEditText(QString());
    return box;
}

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

ListEntryForm::Setup wageListSetup(const QString& name, const RegisterSpec& desc) {
    ListEntryForm::Setup s;
    s.name = name;
    s.caption = name;
    s.docSpec = &desc;
    s.listColumns = {QString()};
    for (const DocField& f : desc.columns)
        s.listColumns << f.column;
    s.printQuestion = QStringLiteral("是否打印工资单");
    s.continueQuestion = QStringLiteral("是否继续添加");
    s.unsavedQuestion = QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?");
    s.emptyListMessage = QStringLiteral(
        "列表中没有您要保存的记录,请先点击列表右上方的确认按钮后，再点击这里的保存按钮进行保存！");
    return s;
}

QString dbDate(const QLineEdit* box) {
    const QString t = box->text().trimmed();
    return t.isEmpty() ? t : DateUtil::toDbDate(t);
}

} // namespace StaffParts
