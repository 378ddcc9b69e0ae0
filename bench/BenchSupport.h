#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace vexo::bench {

// Collects the real time of every finished benchmark (by name) while the
// console reporter prints as usual, so that main can print ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration of the benchmark whose name starts with prefix.
    double seconds(const std::string &prefix) const
    {
        for (const auto &[name, value] : m_seconds) {
            if (name.rfind(prefix, 0) == 0)
                return value;
        }
        return 0;
    }
    void printRatio(const char *what, const std::string &measured, const std::string &reference) const
    {
        const double a = seconds(measured);
        const double b = seconds(reference);
        if (a > 0 && b > 0)
            std::printf("%-52s %8.3f\n", what, a / b);
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace vexo::bench
