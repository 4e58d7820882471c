#include "dialogs/SearchDialog.h"

#include "common/DateUtil.h"
#include "common/DialogRunner.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "db/QueryHelpers.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/SearchCondition.h"
#include "dialogs/SearchStore.h"
#include "documents/DocSpec.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QStringList dateColumnsOf(const QList<DocField>& fields) {
    QStringList out;
    for (const DocField& f : fields)
        if (f.type == FieldType::Date) out << f.column;
    return out;
}

SearchBox searchBox(SearchBox::Kind kind, const QString& name, const QString& labelName, const QString& label,
                    const QString& column, std::function<QStringList()> fill) {
    SearchBox b;
    b.kind = kind;
    b.name = name;
    b.labelName = labelName;
    b.label = label;
    b.column = column;
    b.fill = std::move(fill);
    return b;
}

namespace {

bool isDate(const SearchBox& b) {
    return b.kind == SearchBox::Kind::DateFrom || b.kind == SearchBox::Kind::DateTo;
}

QWidget* makeInput(const SearchBox& b, QWidget* parent) {
    if (b.kind == SearchBox::Kind::List) {
        QComboBox* c = DialogWidgets::criteriaBox(0, b.editable, parent);
        c->setObjectName(b.name);
        c->addItems(b.items);
        c->setCurrentIndex(-1);
        if (b.fill) FieldAccess::refill(c, b.fill());
        return c;
    }
    auto* t = new QLineEdit(b.text, parent);
    t->setObjectName(b.name);
    return t;
}

} // namespace

SearchDialog::SearchDialog(SearchDesc desc, QWidget* parent) : QDialog(parent), m_desc(std::move(desc)) {
    setObjectName(m_desc.name);
    setWindowTitle(m_desc.caption);
    auto* layout = new QVBoxLayout(this);
    QWidget* host = this;
    QVBoxLayout* hostLayout = layout;
    if (!m_desc.frame.isEmpty()) {
        host = new QWidget(this);
        host->setObjectName(m_desc.frame);
        hostLayout = new QVBoxLayout(host);
        layout->addWidget(host);
    }
    for (size_t p = 0; p < m_desc.panels.size(); ++p) {
        const SearchPanel& sp = m_desc.panels[p];
        auto* panel = new QWidget(host);
        panel->setObjectName(sp.name);
        if (m_desc.background.isValid()) {
            panel->setAutoFillBackground(true);
            QPalette pal = panel->palette();
            pal.setColor(QPalette::Window, m_desc.background);
            panel->setPalette(pal);
        }
        auto* grid = new QGridLayout(panel);
        int r = 0;
        for (const SearchBox& b : sp.boxes) {
            auto* label = new QLabel(b.label, panel);
            label->setObjectName(b.labelName);
            QWidget* input = makeInput(b, panel);
            QWidget* pick =
                isDate(b) ? DialogWidgets::datePickButton(b.pickName, static_cast<QLineEdit*>(input), panel)
                          : nullptr;
            grid->addWidget(label, r, 0);
            grid->addWidget(input, r, 1, 1, pick ? 1 : 2);
            if (pick) grid->addWidget(pick, r, 2);
            ++r;
            input->setEnabled(b.enabled);
            if (!b.visible) {
                label->hide();
                input->hide();
            }
            if (b.entered) input->installEventFilter(this);
            if (p == size_t(m_desc.shown)) m_inputs.emplace_back(&b, input);
        }
        const auto buttons =
            DialogWidgets::searchButtons(sp.searchName, sp.searchCaption, sp.resetName, sp.quitName, panel);
        grid->addLayout(buttons.row, r, 0, 1, 3);
        connect(buttons.search, &QPushButton::clicked, this, &SearchDialog::search);
        connect(buttons.reset, &QPushButton::clicked, this, &SearchDialog::reset);
        connect(buttons.quit, &QPushButton::clicked, this, &QDialog::reject);
        panel->setVisible(p == size_t(m_desc.shown));
        hostLayout->addWidget(panel);
    }
    InputFilters::tabInReadingOrder(layout);
    InputFilters::focusColourAll(this);
}

QComboBox* SearchDialog::list(const QString& name) const {
    return findChild<QComboBox*>(name);
}

QString SearchDialog::text(const QString& name) const {
    return FieldAccess::text(findChild<QWidget*>(name));
}

void SearchDialog::refuse(const QString& name, const QString& message, const QString& title) {
    if (QWidget* w = findChild<QWidget*>(name)) w->setFocus(Qt::OtherFocusReason);
    Prompt::information(message, title);
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (DialogWidgets::entersBox(event))
        for (const SearchPanel& p : m_desc.panels)
            for (const SearchBox& b : p.boxes)
                if (b.entered && watched->objectName() == b.name)
                    if (auto* box = qobject_cast<QComboBox*>(watched))
                        if (const auto items = b.entered(*this)) FieldAccess::refill(box, *items);
    return QDialog::eventFilter(watched, event);
}

bool SearchDialog::test(const SearchBox& b, QWidget* w, SearchCondition& c) {
    const QString typed = FieldAccess::text(w);
    if (typed.isEmpty()) {
        if (b.required.isEmpty()) return true;
        w->setFocus(Qt::OtherFocusReason);
        Prompt::information(b.required);
        return false;
    }
    if (b.column.isEmpty()) return true;
    if (isDate(b)) {
        auto* box = static_cast<QLineEdit*>(w);
        if (!InputFilters::DateTextCheck(box)) return false;
        if (b.kind == SearchBox::Kind::DateFrom)
            c.dateFrom(b.column, DateUtil::toDbDate(box->text()));
        else
            c.dateTo(b.column, DateUtil::toDbDate(box->text()));
        return true;
    }
    const QString value = typed.trimmed();
    if (b.wholeNumber) {
        bool whole = false;
        const qlonglong n = value.toLongLong(&whole);
        if (!whole) {
            w->setFocus(Qt::OtherFocusReason);
            Prompt::failure(QStringLiteral("查询信息出错！"), QStringLiteral("编号应为整数。"));
            return false;
        }
        c.equal(b.column, n);
    } else if (b.value) {
        const auto v = b.value(value);
        if (!v) return false;
        c.equal(b.column, *v);
    } else {
        c.equal(b.column, value);
    }
    return true;
}

bool SearchDialog::condition(QString* sql, QVariantList* params) {
    SearchCondition c;
    for (const auto& [column, value] : m_desc.always)
        c.equal(column, value);
    const int fixed = c.size();
    for (const auto& [box, widget] : m_inputs)
        if (!test(*box, widget, c)) return false;
    if (c.size() == fixed && !m_desc.emptyMessage.isEmpty()) {
        Prompt::information(m_desc.emptyMessage);
        return false;
    }
    *sql = (m_desc.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) +
           m_desc.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_desc.table + c.where() +
           (m_desc.order.isEmpty() ? QString() : c.orderBy(m_desc.order));
    *params = c.params();
    return true;
}

QString SearchDialog::cellText(int column, const QVariant& v) const {
    const QString& name = m_desc.columns.at(column);
    if (!m_desc.yesNo.column.isEmpty() && name == m_desc.yesNo.column)
        return v.toInt() != 0 ? m_desc.yesNo.yes : m_desc.yesNo.no;
    return m_desc.dateColumns.contains(name) ? SearchStore::dateText(v) : ValueText(v);
}

void SearchDialog::search() {
    QString sql;
    QVariantList params;
    if (!condition(&sql, &params)) return;
    std::vector<QStringList> found;
    QString error;
    const bool ok = SearchStore::rows(sql, params, &found, &error,
                                      [this](int c, const QVariant& v) { return cellText(c, v); });
    if (!ok) {
        Prompt::failure(QStringLiteral("查询信息出错！"), error);
        return;
    }
    if (m_sink && !m_desc.handAfterClose) m_sink(found);
    m_result = std::move(found);
    if (m_result.empty()) Prompt::information(QStringLiteral("对不起，没有您要查询的结果！"));
    if (m_desc.closes) accept();
}

void SearchDialog::reset() {
    for (const auto& [box, widget] : m_inputs) {
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->clear();
        else if (auto* list = qobject_cast<QComboBox*>(widget); list && list->isEditable())
            list->setEditText(QString());
        else if (list)
            list->setCurrentIndex(-1);
    }
}

bool SearchDialog::run(SearchDesc desc, QWidget* parent, Sink found) {
    const bool afterClose = desc.handAfterClose;
    SearchDialog dlg(std::move(desc), parent);
    dlg.setSink(found);
    if (DialogRunner::exec(&dlg) != QDialog::Accepted) return false;
    if (afterClose && !dlg.result().empty() && found) found(dlg.result());
    return true;
}
