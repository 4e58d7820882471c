#pragma once

#include <QFile>
#include <cstddef>
#include <malloc.h>

// What the benchmarks report of memory: the heap in use and the process's peak resident size.
namespace BenchMemory {

inline size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

inline long vmHwmKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

inline double mb(size_t bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace BenchMemory
