#include <QApplication>

#include "app/Startup.h"

int main(int argc, char* argv[]) {
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    if (!Startup::run())
        return 1;
    return QApplication::exec();
}
