#pragma once

#include <QObject>
#include <functional>

// Each test file registers its Qt Test classes; one executable per area runs them all.
//
//   class TstSomething : public QObject { Q_OBJECT private slots: void works(); };
//   CORVANE_TEST(TstSomething)
//   #include "tst_something.moc"
class TestRegistry {
public:
    using Factory = std::function<QObject*()>;
    static bool add(const char* name, Factory f);
    static int runAll(int argc, char** argv);
};

#define CORVANE_TEST(Class)                                                                                  \
    static const bool Class##_registered = TestRegistry::add(#Class, [] { return new Class; });
