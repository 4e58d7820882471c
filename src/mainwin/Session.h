#pragma once

class MainWindow;
class SignInForm;

// The sign-in around the main window: at start-up (modal, after the cover) and to unlock
// (not modal, the same user). A confirmed sign-in shows the progress form, applies the
// rights to the window and shows it.
namespace Session {

// False when the user chose "退出" or closed the form: the program is to end, without the
// backup offer.
bool signInAtStart(MainWindow& window);

// Shows the sign-in form in unlock mode beside the locked window (once; a second call
// brings the open one forward) and answers it.
SignInForm* showUnlockForm(MainWindow& window);

} // namespace Session
