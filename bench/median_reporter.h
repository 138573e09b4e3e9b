#pragma once
// A console reporter that also keeps each benchmark's figure and counters, for the
// goal lines a benchmark prints after the usual table, and the run of a program's
// benchmarks through it.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The median of the repetitions, or else the first run that completed.
            std::map<std::string, double>& byArgs = figures_[run.run_name.function_name];
            const std::string& args = run.run_name.args;
            if (run.aggregate_name == "median" ||
                (run.run_type == Run::RT_Iteration && !run.error_occurred && byArgs.count(args) == 0))
                byArgs[args] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                counters_[name] = counter.value;
        }
    }

protected:
    // A benchmark's figure in its own unit, 0 when it gave none.
    double Figure(const std::string& function, const std::string& args = {}) const
    {
        const auto byArgs = figures_.find(function);
        if (byArgs == figures_.end())
            return 0;
        const auto it = byArgs->second.find(args);
        return it == byArgs->second.end() ? 0 : it->second;
    }
    bool Has(const std::string& function, const std::string& args = {}) const
    {
        const auto byArgs = figures_.find(function);
        return byArgs != figures_.end() && byArgs->second.count(args) != 0;
    }
    // A benchmark's figures by their arguments.
    std::map<std::string, double> ByArgs(const std::string& function) const
    {
        const auto byArgs = figures_.find(function);
        return byArgs == figures_.end() ? std::map<std::string, double>() : byArgs->second;
    }
    // The last value a counter took, or `none` when no run set it.
    double Counter(const std::string& name, double none = 0) const
    {
        const auto it = counters_.find(name);
        return it == counters_.end() ? none : it->second;
    }

private:
    std::map<std::string, std::map<std::string, double>> figures_;
    std::map<std::string, double> counters_;
};

// Runs the benchmarks `argv` selects through `reporter`. With `interleave` the
// repetitions of the benchmarks take turns, so a busy moment of the machine weighs
// on a figure and its floor alike.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter, bool interleave = false)
{
    std::vector<char*> args(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (interleave)
        args.insert(args.begin() + 1, interleaving);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
