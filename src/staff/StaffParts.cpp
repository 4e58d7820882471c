#include "staff/StaffParts.h"

#include "common/DateUtil.h"
#include "common/FormQueries.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace StaffParts {

namespace {

class FocusFill : public QObject {
public:
    FocusFill(QComboBox* box, QString sql, std::function<QVariantList()> params)
        : QObject(box), m_box(box), m_sql(std::move(sql)), m_params(std::move(params)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_box && e->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                FillCombo(m_box, m_sql, m_params ? m_params() : QVariantList());
        }
        return false;
    }

private:
    QComboBox* m_box;
    QString m_sql;
    std::function<QVariantList()> m_params;
};

} // namespace

void fillOnFocus(QComboBox* box, const QString& sql, std::function<QVariantList()> params) {
    new FocusFill(box, sql, std::move(params));
}

QDateEdit* datePicker(QLineEdit* box, const QString& name, QWidget* parent, bool blankFirst) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(blankFirst ? QStringLiteral(" ") : QStringLiteral("yyyy-MM-dd"));
    picker->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(picker, &QDateEdit::userDateChanged, box, [picker, box](const QDate& d) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setText(DateUtil::shortDate(d));
    });
    return picker;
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

QString dbDate(const QLineEdit* box) {
    const QString t = box->text().trimmed();
    return t.isEmpty() ? t : DateUtil::toDbDate(t);
}

} // namespace StaffParts
