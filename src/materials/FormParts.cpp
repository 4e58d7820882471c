#include "materials/FormParts.h"

#include "app/AppContext.h"
#include "common/Calculator.h"
#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "db/SchemaDef.h"
#include "dialogs/DialogWidgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// Keeps a read-only box's background that of the form, whatever sets its palette (the focus
// colour among them).
class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::PaletteChange || e->type() == QEvent::Polish) apply(static_cast<QWidget*>(watched));
        return false;
    }

public:
    static void apply(QWidget* w) {
        QPalette p = w->palette();
        const QColor window = p.color(QPalette::Window);
        if (p.color(QPalette::Active, QPalette::Base) == window && p.color(QPalette::Inactive, QPalette::Base) == window)
            return;
        p.setColor(QPalette::Base, window);
        w->setPalette(p);
    }
};

// Enter in an editable combo box keeps the text it shows. Entered with its text selected (as Tab
// and Enter enter it), the box would otherwise take its completer's last completion instead,
// which after a refill or a choice from the list is another item.
class KeepShownText : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        auto* box = static_cast<QComboBox*>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && box->lineEdit() && !box->view()->isVisible())
            box->lineEdit()->deselect();
        return false;
    }
};

void collectStops(QLayout* layout, QList<QWidget*>* out);

void collectStops(QWidget* w, QList<QWidget*>* out) {
    if (w->focusPolicy() & Qt::TabFocus)
        *out << w;
    else if (w->layout())
        collectStops(w->layout(), out);
}

void collectStops(QLayout* layout, QList<QWidget*>* out) {
    QList<std::pair<std::pair<int, int>, QLayoutItem*>> items;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0, col = i, span = 0;
        if (grid) grid->getItemPosition(i, &row, &col, &span, &span);
        items.append({{row, col}, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, item] : items) {
        if (QLayout* inner = item->layout())
            collectStops(inner, out);
        else if (QWidget* w = item->widget())
            collectStops(w, out);
    }
}

} // namespace

void EntryDialog::showEvent(QShowEvent* e) {
    if (!m_centred) {
        arrangeTabOrder();
        for (QComboBox* box : findChildren<QComboBox*>())
            if (box->isEditable()) box->installEventFilter(new KeepShownText(box));
    }
    QDialog::showEvent(e);
    if (!m_centred) {
        m_centred = true;
        FormParts::centre(this);
    }
}

void EntryDialog::done(int r) {
    app().allowNewMaterial = false;
    app().paperType = 0;
    QDialog::done(r);
}

namespace FormParts {

QToolBar* entryToolbar(QDialog* form, QList<QAction*>* buttons, const QList<std::function<void()>>& steps) {
    auto* bar = new QToolBar(form);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    for (const QString& c : {QStringLiteral("查找"), QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("保存"),
                             QStringLiteral("打印"), QStringLiteral("重置"), QStringLiteral("计算器"), QStringLiteral("退出")}) {
        QAction* a = bar->addAction(c);
        a->setObjectName(c);
        buttons->append(a);
    }
    for (int i = 0; i < steps.size() && i < 6; ++i)
        QObject::connect(buttons->at(i), &QAction::triggered, form, steps.at(i));
    QObject::connect(buttons->at(6), &QAction::triggered, bar, [] { Calculator::run(); });
    QObject::connect(buttons->at(7), &QAction::triggered, form, &QDialog::reject);
    raiseButtons(bar);
    return bar;
}

void raiseButtons(QToolBar* bar) {
    // Drawn as buttons, not as bare words.
    for (QAction* a : bar->actions())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) b->setAutoRaise(false);
}

QLabel* title(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont big = l->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    l->setFont(big);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* fieldButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* pickButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void readOnlyBox(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFrame(false);
    box->installEventFilter(new ReadOnlyLook(box));
    ReadOnlyLook::apply(box);
}

void shareFieldColumns(QGridLayout* grid, int pairs) {
    for (int i = 0; i < pairs; ++i) {
        grid->setColumnStretch(2 * i, 0);
        grid->setColumnStretch(2 * i + 1, 1);
    }
}

void tabInReadingOrder(QLayout* layout, const QList<QWidget*>& after) {
    QList<QWidget*> stops;
    collectStops(layout, &stops);
    stops << after;
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void sizeForFont(QWidget* form, int width, int height) {
    const double scale = DialogWidgets::fontScale(form);
    QSize size(int(std::lround(width * scale)), int(std::lround(height * scale)));
    if (const QScreen* s = form->screen()) {
        // What a desktop leaves: a panel, the window's title bar and its border.
        const QSize room = s->availableGeometry().size() - QSize(4, 32 + 32 + 4);
        size = size.boundedTo(room);
    }
    form->resize(size);
}

int columnTwips(const QWidget* grid, const QString& title, int twips, const QString& widest) {
    const QFontMetrics fm = grid->fontMetrics();
    const int textPx = std::max(fm.horizontalAdvance(title), fm.horizontalAdvance(widest)) + 14;
    return std::max(int(std::lround(twips * DialogWidgets::fontScale(grid))), textPx * FlexGrid::kTwipsPerPixel);
}

QString widestNumber(const QString& table, const QString& key) {
    const TableDef* t = Schema::table(table);
    const ColumnDef* c = t ? t->column(key) : nullptr;
    // Letters of the prefix, then the date and the serial in digits: "DZJ140701001".
    return c && c->size > 0 ? QStringLiteral("DZJ") + QString(std::max(0, c->size - 3), QLatin1Char('0')) : QString();
}

QWidget* withButton(QWidget* field, QWidget* button, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(field, 1);
    h->addWidget(button);
    return w;
}

void setStates(const QList<QAction*>& actions, std::initializer_list<int> states) {
    int i = 0;
    for (int s : states) {
        if (s >= 0 && i < actions.size()) actions.at(i)->setEnabled(s == 1);
        ++i;
    }
}

bool showOutcome(const DocOutcome& r, const QString& failure, const QString& stockTitle) {
    switch (r.status) {
    case DocOutcome::Status::Done:
        return true;
    case DocOutcome::Status::Refused:
        Prompt::warning(r.message);
        break;
    case DocOutcome::Status::StockRefused:
        Prompt::warning(DocStore::kStockFailed, stockTitle);
        break;
    case DocOutcome::Status::Failed:
        Prompt::failure(failure, r.message);
        break;
    }
    return false;
}

void centre(QWidget* form) {
    if (const QScreen* s = form->screen()) form->move(s->availableGeometry().center() - form->rect().center());
}

} // namespace FormParts
