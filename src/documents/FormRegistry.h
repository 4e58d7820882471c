#pragma once

#include "documents/FormVariant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// Finds a form by its Chinese name (its objectName) and creates it. The main window's menu
// items, toolbar buttons and OpenRegisteredForm create every form through here; an item
// whose form is not registered stays in the menu, disabled.
//
// Registering a form is one line in mainwin/FormRegistry.cpp (beside the form's #include):
//   r.add<BulkReceiptForm>(QStringLiteral("建材入库登记"));
class FormRegistry {
public:
    using Factory = std::function<QDialog*(QWidget* parent)>;
    // A form with variants: it is told which one the opening entry asked for.
    using VariantFactory = std::function<QDialog*(QWidget* parent, const FormVariant& variant)>;

    static FormRegistry& instance();

    template <class Form> void add(const QString& name) {
        add(name, [](QWidget* parent) -> QDialog* { return new Form(parent); });
    }
    void add(const QString& name, Factory factory);
    void add(const QString& name, VariantFactory factory);
    void remove(const QString& name);

    bool has(const QString& name) const;
    // A new form whose objectName is the name; nullptr when none is registered.
    QDialog* create(const QString& name, QWidget* parent, const FormVariant& variant = {}) const;
    QStringList names() const;

    // Tests only: puts a stand-in form under a name and restores what was there on leaving.
    class Scoped {
    public:
        Scoped(const QString& name, Factory factory);
        Scoped(const QString& name, VariantFactory factory);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        QString m_name;
        VariantFactory m_previous;
    };

private:
    FormRegistry();
    QHash<QString, VariantFactory> m_forms;
};
