#include <QApplication>

#include "common/ComboBoxes.h"

#include "app/Startup.h"
#include "mainwin/MainWindow.h"
#include "mainwin/Session.h"

int main(int argc, char* argv[]) {
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    ComboBoxes::widenListsToEntries(&a);
    // A failed step has shown its message; the program ends without another window.
    if (!Startup::run()) return 1;
    int code = 0;
    {
        // The main window loads before anybody signs in; the sign-in shows it.
        MainWindow window;
        if (Session::signInAtStart(window)) code = QApplication::exec();
    }
    Startup::finish();
    return code;
}
