#pragma once
// The medians of the benchmarks' own timed runs, for the tables of ratios they print beside
// their references: each run is timed by the benchmark (manual time), and a run that fails
// ends the benchmark with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tev::bench {

inline double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    if (n == 0) return 0;
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// What one run took and what it made (pages, rows ...); nothing made is a failure.
struct TMeasuredRun {
    double seconds = 0;
    int made = 0;
};

// Times `run()` whole; it gives what it made.
template <typename Run>
TMeasuredRun TimeWhole(Run&& run) {
    const auto t0 = std::chrono::steady_clock::now();
    const int made = run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    return {took.count(), made};
}

class TMedianTimes {
public:
    // Runs `measure()` (giving a TMeasuredRun) once per iteration and keeps the median in
    // milliseconds, and what the last run made, under `name`.
    template <typename Measure>
    void Run(benchmark::State& state, const std::string& name, Measure measure) {
        std::vector<double> ms;
        for (auto _ : state) {
            const TMeasuredRun run = measure();
            if (run.made <= 0) {
                state.SkipWithError("the run failed");
                return;
            }
            made_[name] = run.made;
            state.SetIterationTime(run.seconds);
            ms.push_back(run.seconds * 1e3);
        }
        ms_[name] = Median(ms);
    }

    bool Has(const std::string& name) const { return ms_.count(name) > 0; }
    double Ms(const std::string& name) const { return Has(name) ? ms_.at(name) : 0; }
    int Made(const std::string& name) const { return made_.count(name) ? made_.at(name) : 0; }

private:
    std::map<std::string, double> ms_;
    std::map<std::string, int> made_;
};

}  // namespace tev::bench
