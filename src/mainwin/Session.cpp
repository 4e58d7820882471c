/*
 * Runs the sign-in form modally at start-up and non-modally for unlocking. In both cases the
 * form's signed-in handler receives the rights, runs ProgressForm and then calls completeSignIn on
 * the window. g_unlockForm remembers the open unlock form between calls.
 */
#include "mainwin/Session.h"

#include "app/CoverForm.h"
#include "app/ProgressForm.h"
#include "app/Startup.h"
#include "auth/SignInForm.h"
#include "common/DialogRunner.h"
#include "core/app/AppContext.h"
#include "mainwin/MainWindow.h"
#include "mainwin/ProgramEnd.h"

#include <QPointer>

namespace Session {

namespace {
QPointer<SignInForm> g_unlockForm;
}

bool signInAtStart(MainWindow& window) {
    SignInForm form(SignInForm::Mode::Startup);
    form.setCover(CoverForm::picture());
    form.setVersionText(AppContext::kVersion);
    // Called while exec is still running. The cover is closed here after a sign-in, and below when
    // exec ends without one.
    form.setSignedInHandler([&window](const QString& rights) {
        ProgressForm::run();
        window.completeSignIn(rights);
        Startup::closeCover();
    });
    const bool signedIn = DialogRunner::exec(&form) == QDialog::Accepted;
    if (!signedIn) Startup::closeCover();
    return signedIn;
}

SignInForm* showUnlockForm(MainWindow& window) {
    // WA_DeleteOnClose deletes a closed form, which empties this QPointer, so the next call builds
    // a new one.
    if (g_unlockForm) {
        g_unlockForm->raise();
        g_unlockForm->activateWindow();
        return g_unlockForm;
    }
    auto* form = new SignInForm(SignInForm::Mode::Unlock, &window);
    form->setWindowFlag(Qt::Window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setCover(CoverForm::picture());
    form->setVersionText(AppContext::kVersion);
    QPointer<MainWindow> target(&window);
    form->setSignedInHandler([target](const QString& rights) {
        if (!target) return;
        ProgressForm::run(target);
        target->completeSignIn(rights);
    });
    // "退出" ends the program here too, without the backup offer.
    QObject::connect(form, &SignInForm::exitRequested, form, [] { ProgramEnd::end(); });
    g_unlockForm = form;
    form->show();
    form->activateWindow();
    return form;
}

} // namespace Session
