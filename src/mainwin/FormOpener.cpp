#include "mainwin/FormOpener.h"

#include "common/DialogRunner.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "dialogs/RegisteredForms.h"
#include "documents/FormRegistry.h"
#include "mainwin/QueryPanel.h"
#include "mainwin/Rights.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <optional>

using namespace MenuTable;

namespace {

struct Opener {
    QString id;
    FormCall call;
    bool granted = false;
    int tab = kNoTab; // the tab of the call the user must be shown, for a form reached from it
};

// Every menu item and toolbar entry that opens the form, menu items first.
QVector<Opener> directOpenersOf(const QString& form) {
    QVector<Opener> out;
    for (const auto& e : menuEntries())
        if (e.command == Command::OpenForm && e.call.form == form)
            out.push_back({e.name, e.call, Rights::granted(e)});
    for (const auto& b : toolButtons()) {
        if (b.action == ToolAction::OpenForm && b.call.form == form)
            out.push_back({b.caption, b.call, Rights::granted(b)});
        for (const auto& d : b.entries)
            if (d.call.form == form) out.push_back({d.key, d.call, Rights::granted(d)});
    }
    return out;
}

// The direct openers, or for a form shown by other forms theirs, each opening the form itself.
QVector<Opener> openersOf(const QString& form) {
    QVector<Opener> out = directOpenersOf(form);
    if (!out.isEmpty()) return out;
    for (const ReachedForm& r : reachedForms()) {
        if (r.form != form) continue;
        for (const QString& from : r.from)
            for (Opener o : directOpenersOf(from)) {
                o.tab = r.fromTab;
                out.push_back(o);
            }
    }
    return out;
}

// The tabs a call lets the user see; a call without tab rights governs no tab.
bool tabAllowed(const FormCall& call, int tab) {
    if (!call.tabbed()) return true;
    for (int k = call.firstRight; k <= call.lastRight; ++k) {
        const TabRightRow* row = findTabRight(app().tabRight[k]);
        if (row && row->form == call.form && row->tab == tab) return true;
    }
    return false;
}

// The call that opens the form for the first of the openers that the user may use, is the one
// asked for (when one is) and shows the tab (when one is wanted); none when there is none.
std::optional<FormCall> grantedCall(const QString& form, const QVector<Opener>& openers,
                                    const QString& opener, int tab) {
    for (const Opener& o : openers) {
        if (!o.granted || (!opener.isEmpty() && o.id != opener)) continue;
        if (o.call.form == form) {
            if (tab != kNoTab && !tabAllowed(o.call, tab)) continue;
            return o.call;
        }
        if (o.tab != kNoTab && !tabAllowed(o.call, o.tab)) continue;
        FormCall plain;
        plain.form = form;
        return plain;
    }
    return std::nullopt;
}

void selectTab(QTabWidget* tabs, int t) {
    if (t < 0 || t >= tabs->count()) return;
    if (tabs->currentIndex() == t)
        emit tabs->currentChanged(t); // the form does for t what a click on it does
    else
        tabs->setCurrentIndex(t);
}

// Setting an option on runs its click handling, as a user's click would.
void setOption(QAbstractButton* b, bool on) {
    if (!b) return;
    if (!on)
        b->setChecked(false);
    else if (!b->isChecked())
        b->click();
    else
        emit b->clicked(true);
}

void applyPaymentMode(QDialog* form, PaymentMode mode) {
    if (mode == PaymentMode::None) return;
    const bool staff = mode == PaymentMode::Staff;
    auto* staffOption = form->findChild<QAbstractButton*>(QStringLiteral("Option1"));
    auto* supplierOption = form->findChild<QAbstractButton*>(QStringLiteral("Option2"));
    setOption(staff ? staffOption : supplierOption, true);
    setOption(staff ? supplierOption : staffOption, false);
    if (QAbstractButton* off = staff ? supplierOption : staffOption) off->setVisible(false);
    if (auto* combo = form->findChild<QWidget*>(QStringLiteral("Combo1"))) combo->setEnabled(staff);
    if (auto* label = form->findChild<QLabel*>(QStringLiteral("Label1(0)")))
        label->setText(staff ? QStringLiteral("姓名") : QStringLiteral("供应商名称"));
}

} // namespace

namespace FormOpener {

QString refusedText() {
    return QStringLiteral("您没有使用该功能的权限！");
}
QString missingText() {
    return QStringLiteral("该功能尚未提供！");
}

QTabWidget* tabControl(QDialog* form) {
    for (const auto& row : tabRights())
        if (row.form == form->objectName())
            if (auto* t = form->findChild<QTabWidget*>(row.tabControl)) return t;
    return form->findChild<QTabWidget*>();
}

void ShowAllowedTabs(QDialog* form, int first, int last) {
    app().lastAllowedTab = 0;
    QTabWidget* tabs = tabControl(form);
    for (int k = std::max(first, 1); k <= std::min(last, 31); ++k) {
        const TabRightRow* row = findTabRight(app().tabRight[k]);
        if (!row || row->form != form->objectName()) continue;
        if (tabs && row->tab < tabs->count()) tabs->setTabVisible(row->tab, true);
        app().lastAllowedTab = row->tab;
    }
}

void applyTabs(QDialog* form, const FormCall& call, int wantedTab) {
    QTabWidget* tabs = tabControl(form);
    if (!tabs) return;
    int t = wantedTab != kNoTab ? wantedTab : call.tab;
    if (call.keepTabs) {
        selectTab(tabs, t);
        return;
    }
    if (!call.tabbed()) return;
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabVisible(i, false);
    ShowAllowedTabs(form, call.firstRight, call.lastRight);
    if (t == kLastAllowedTab) t = app().lastAllowedTab;
    if (t == kNoTab && !tabs->isTabVisible(tabs->currentIndex())) {
        for (int i = 0; i < tabs->count() && t == kNoTab; ++i)
            if (tabs->isTabVisible(i)) t = i;
    }
    if (t != kNoTab && tabs->isTabVisible(t)) selectTab(tabs, t);
}

} // namespace FormOpener

int OpenFormCall(const FormCall& call, int wantedTab, const std::function<void(QDialog*)>& prepare) {
    if (!FormRegistry::instance().has(call.form)) {
        Prompt::warning(FormOpener::missingText());
        return kFormMissing;
    }
    if (call.resetFind) QueryPanel::ResetFind();

    QPointer<QDialog> form =
        FormRegistry::instance().create(call.form, QApplication::activeWindow(), call.variant);
    if (!form) {
        Prompt::warning(FormOpener::missingText());
        return kFormMissing;
    }
    if (!call.caption.isEmpty()) form->setWindowTitle(call.caption);
    applyPaymentMode(form, call.payment);
    FormOpener::applyTabs(form, call, wantedTab);
    if (call.normalState)
        form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (prepare) prepare(form);
    const int result = DialogRunner::exec(form);
    delete form.data();
    return result;
}

bool MayOpenForm(const QString& name, int tab) {
    return FormRegistry::instance().has(name) && grantedCall(name, openersOf(name), {}, tab).has_value();
}

void InstallRegisteredFormsOpener() {
    RegisteredForms::install({[](const QString& name, int tab) { return MayOpenForm(name, tab); },
                              [](const QString& name, int tab, const std::function<void(QDialog*)>& prepare) {
                                  OpenOptions o;
                                  o.tab = tab;
                                  o.prepare = prepare;
                                  return OpenRegisteredForm(name, o);
                              }});
}

int OpenRegisteredForm(const QString& name, const OpenOptions& options) {
    if (!FormRegistry::instance().has(name)) {
        Prompt::warning(FormOpener::missingText());
        return kFormMissing;
    }
    // Every way in asks here: a form that neither the menus nor a form the user may open
    // shows is refused.
    if (const auto call = grantedCall(name, openersOf(name), options.opener, options.tab))
        return OpenFormCall(*call, options.tab, options.prepare);
    Prompt::warning(FormOpener::refusedText());
    return kFormRefused;
}
