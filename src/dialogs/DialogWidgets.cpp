#include "dialogs/DialogWidgets.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace DialogWidgets {

QPushButton* flatButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setAutoDefault(false);
    return b;
}

QWidget* strip(const QString& name, QWidget* parent, std::initializer_list<std::pair<QWidget*, int>> widgets) {
    auto* s = new QWidget(parent);
    s->setObjectName(name);
    auto* l = new QHBoxLayout(s);
    l->setContentsMargins(4, 2, 4, 2);
    for (const auto& [w, stretch] : widgets) {
        w->setParent(s);
        l->addWidget(w, stretch);
    }
    return s;
}

} // namespace DialogWidgets
