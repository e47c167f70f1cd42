#pragma once
// Timing for the benchmarks: the median wall time of several runs.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

inline double MedianMs(int runs, const std::function<void()>& fn)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
