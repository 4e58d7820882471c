#include <QApplication>

#include "app/Startup.h"

int main(int argc, char* argv[]) {
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    // A failed step has shown its message; the program ends without another window.
    if (!Startup::run())
        return 1;
    return QApplication::exec();
}
