/*
 * Holds what the entry forms share: the dialog base class and small builders for toolbar, title,
 * field buttons and message display. A form passes its steps to entryToolbar in button order,
 * later switches the same action list with setStates, and hands the outcome of a save or delete to
 * showOutcome, which reports any trouble and tells the form whether to go on.
 */
#include "materials/FormParts.h"

#include "app/AppContext.h"
#include "common/Calculator.h"
#include "common/Prompt.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

void EntryDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event also comes when a hidden form is shown again; the flag keeps a form the user
    // has moved where it is.
    if (!m_centred) {
        m_centred = true;
        FormParts::centre(this);
    }
}

// accept() and reject() both end in done(), so these application-wide values are reset however the
// dialog is closed.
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
    // Positions count from the start of *buttons, so the list must come in empty. With fewer than
    // six steps the remaining actions get no handler here.
    for (int i = 0; i < steps.size() && i < 6; ++i)
        QObject::connect(buttons->at(i), &QAction::triggered, form, steps.at(i));
    QObject::connect(buttons->at(6), &QAction::triggered, bar, [] { Calculator::run(); });
    QObject::connect(buttons->at(7), &QAction::triggered, form, &QDialog::reject);
    return bar;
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
    // Without this, Enter pressed in a field of the dialog could click the button.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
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
        // States beyond the end of the list are ignored.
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
    // form->rect() starts at 0,0, so its centre is half the form's size: an 800 x 600 form on a
    // 1920 x 1040 area at the origin moves to 560,220.
    if (const QScreen* s = form->screen()) form->move(s->availableGeometry().center() - form->rect().center());
}

} // namespace FormParts
