#pragma once
// Memory figures taken in a child started afresh from the benchmark's own program.
// In the process that ran the other benchmarks, heap those runs freed stays
// resident and the next work grows into it, so a rise of the resident size there
// says little; a fresh process shows what the work itself takes.
//
// The parent calls PeakInFreshProcess(name, argument) (or FiguresInFreshProcess for
// figures of the child's own choosing); the program's main calls PeakRequested first
// and, when it names a measurement, runs it in ReportPeak (or reports its figures with
// ReportFigure) and returns.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

extern char** environ;

namespace bench {

inline long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

inline constexpr const char* kPeakOption = "--peak-of=";

// In the child: the measurement asked for and its argument; empty in the parent.
inline std::string PeakRequested(int argc, char** argv, std::string* argument = nullptr)
{
    const std::string option(kPeakOption);
    if (argc < 2 || std::string(argv[1]).rfind(option, 0) != 0)
        return {};
    if (argument)
        *argument = argc > 2 ? argv[2] : "";
    return std::string(argv[1]).substr(option.size());
}

// In the child: a figure for the parent, by name.
inline void ReportFigure(const std::string& name, double value)
{
    std::printf("figure %s %.17g\n", name.c_str(), value);
    std::fflush(stdout);
}

// In the child: the kernel's resident high-water mark starts afresh from the
// resident size now, which it returns (kB).
inline long StartPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb("VmRSS:");
}

// In the child: the rise of the resident high-water mark over the resident size
// just before `work`, printed for the parent. The kernel's mark starts afresh here.
inline int ReportPeak(const std::function<void()>& work)
{
    const long before = StartPeak();
    work();
    ReportFigure("peak_kB", static_cast<double>(StatusKb("VmHWM:") - before));
    return 0;
}

// In the parent: the figures the child reported by name; empty when the child
// failed or could not be started.
inline std::map<std::string, double> FiguresInFreshProcess(const std::string& name, const std::string& argument = {})
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    self[n] = '\0';
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string option = kPeakOption + name;
    std::string arg = argument;
    char* args[] = {self, option.data(), arg.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    if (spawned != 0)
        return {};
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::map<std::string, double> figures;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string mark, figure;
        double value = 0;
        if (words >> mark >> figure >> value && mark == "figure")
            figures[figure] = value;
    }
    return figures;
}

// In the parent: the child's peak in MB, or -1 when the child did not give one.
inline double PeakInFreshProcess(const std::string& name, const std::string& argument = {})
{
    const std::map<std::string, double> figures = FiguresInFreshProcess(name, argument);
    const auto it = figures.find("peak_kB");
    return it == figures.end() ? -1 : it->second / 1024.0;
}

} // namespace bench
