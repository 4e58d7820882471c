#include "TestRegistry.h"

#include <QCoreApplication>

// The core's tests need no window system: a core application, as a store-only tool would run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    return TestRegistry::runAll(argc, argv);
}
