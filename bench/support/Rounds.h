#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The program's work and the same work done bare, timed in alternating rounds (program, bare,
// program, bare …) after one warm-up of each, so that a machine growing busier or quieter weighs
// on both alike; the medians and their ratio, and how far the rounds spread. A round of work
// shorter than kRoundMs repeats it until the round has taken that long, so that one timer's tick
// or one preemption is a small part of it.
namespace BenchRounds {

constexpr int kLeastRounds = 5;
constexpr double kRoundMs = 50;

// One run of the work: what it measured in ms (its time, or a figure of its own such as a pause),
// negative when it failed.
using Run = std::function<double()>;

// A run whose time is `work`'s; `after` and `before`, not timed, put back what the work changed and
// set up what it needs, so that it can run again (a saved document removed, then saved anew).
inline Run timed(std::function<bool()> work, std::function<bool()> after = {},
                 std::function<bool()> before = {}) {
    return [work = std::move(work), after = std::move(after), before = std::move(before)] {
        if (before && !before()) return -1.0;
        QElapsedTimer t;
        t.start();
        const bool ok = work();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        return ok && (!after || after()) ? ms : -1.0;
    };
}

// The middle of figures already sorted (of the two middle ones, their mean); 0 for none.
inline double medianOfSorted(const std::vector<double>& v) {
    if (v.empty()) return 0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return medianOfSorted(v);
}

struct Spread {
    std::vector<double> ms; // one figure a round, sorted
    int repeats = 1;        // runs in the shortest round

    double median() const { return medianOfSorted(ms); }
    double low() const { return ms.empty() ? 0 : ms.front(); }
    double high() const { return ms.empty() ? 0 : ms.back(); }
    // The rounds' range, lowest to highest, as a share of the median.
    double percent() const { return median() > 0 ? (high() - low()) / median() * 100 : 0; }
};

struct Compared {
    Spread program, bare;
    double ratio() const { return bare.median() > 0 ? program.median() / bare.median() : 0; }
    // "7 rounds, spread 4.1 % / 2.0 %" (min–max as a share of each median), with the repeats of a
    // round where a run is short.
    std::string spread() const {
        char s[160];
        int n = std::snprintf(s, sizeof s, "%zu rounds, spread %.1f %% / %.1f %%", program.ms.size(),
                              program.percent(), bare.percent());
        if (program.repeats > 1 || bare.repeats > 1)
            std::snprintf(s + n, sizeof s - size_t(n), ", %d / %d runs a round", program.repeats,
                          bare.repeats);
        return s;
    }
};

enum class Repeat { ToRoundMs, Once };

namespace detail {

// One round: the run repeated until the round has taken kRoundMs (its figures' mean), or once.
inline double round(const Run& run, Repeat repeat, int* runs) {
    double sum = 0;
    int n = 0;
    do {
        const double ms = run();
        if (ms < 0) return -1;
        sum += ms;
        ++n;
    } while (repeat == Repeat::ToRoundMs && sum < kRoundMs);
    *runs = n;
    return sum / n;
}

[[noreturn]] inline void failed(const char* what, int round) {
    std::fprintf(stderr, "%s failed in round %d\n", what, round);
    std::exit(1);
}

} // namespace detail

struct Pair {
    Run program, bare;
};

// Figures of the program's against the bare work's: `rounds` (at least kLeastRounds) of each in
// turn after one warm-up of each, every pair's program and bare run in each round. With
// Repeat::Once a round is one run whatever it takes: for a figure that is not a time, or a run
// that cannot follow itself at once.
inline std::vector<Compared> compareEach(int rounds, const std::vector<Pair>& pairs,
                                         Repeat repeat = Repeat::ToRoundMs) {
    rounds = std::max(rounds, kLeastRounds);
    std::vector<Compared> out(pairs.size());
    int runs = 0;
    for (const Pair& p : pairs) {
        if (detail::round(p.program, repeat, &runs) < 0) detail::failed("the program's warm-up", 0);
        if (detail::round(p.bare, repeat, &runs) < 0) detail::failed("the bare warm-up", 0);
    }
    for (Compared& c : out)
        c.program.repeats = c.bare.repeats = 1 << 30;
    const auto take = [&](const Run& run, Spread* s, const char* what, int r) {
        const double ms = detail::round(run, repeat, &runs);
        if (ms < 0) detail::failed(what, r);
        s->ms.push_back(ms);
        s->repeats = std::min(s->repeats, runs);
    };
    for (int r = 1; r <= rounds; ++r)
        for (size_t i = 0; i < pairs.size(); ++i) {
            take(pairs[i].program, &out[i].program, "the program's run", r);
            take(pairs[i].bare, &out[i].bare, "the bare run", r);
        }
    for (Compared& c : out) {
        std::sort(c.program.ms.begin(), c.program.ms.end());
        std::sort(c.bare.ms.begin(), c.bare.ms.end());
    }
    return out;
}

inline Compared compare(int rounds, const Run& program, const Run& bare, Repeat repeat = Repeat::ToRoundMs) {
    return compareEach(rounds, {{program, bare}}, repeat).front();
}

// The rounds a bench takes from its command line's argument `at`, kLeastRounds at the least.
inline int roundsArg(int argc, char** argv, int at, int otherwise) {
    return std::max(kLeastRounds, argc > at ? std::atoi(argv[at]) : otherwise);
}

} // namespace BenchRounds
