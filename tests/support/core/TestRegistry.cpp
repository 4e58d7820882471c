/*
 * Collects test classes during static initialisation and later runs them one by one in the order
 * added.
 */
#include "TestRegistry.h"

#include <QTest>
#include <memory>
#include <vector>

namespace {
struct Entry {
    const char* name;
    TestRegistry::Factory factory;
};
std::vector<Entry>& entries() {
    // Built on first use, so an add from another file's static initialiser finds the list ready.
    static std::vector<Entry> e;
    return e;
}
} // namespace

bool TestRegistry::add(const char* name, Factory f) {
    entries().push_back({name, std::move(f)});
    return true;
}

int TestRegistry::runAll(int argc, char** argv) {
    // CORVANE_TEST_CLASS=Name runs one class only.
    const QByteArray only = qgetenv("CORVANE_TEST_CLASS");
    int failed = 0;
    for (const auto& e : entries()) {
        if (!only.isEmpty() && only != e.name) continue;
        std::unique_ptr<QObject> t(e.factory());
        // Counts failed classes, not failed test functions.
        failed += QTest::qExec(t.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed;
}
