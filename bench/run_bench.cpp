// Runs our loaders and the real servers' tools on the same reference inputs and
// prints wall time and peak memory of each (median of several runs), with our
// figures as ratios to each peer's.
// A job that times its own steps writes them to its report file, one
// "what seconds" per line; they are shown under its row.
//   run_bench INPUTS_DIR CORVANE_BENCH CORVANE [RUNS [RECORDS_PAGE_BENCH]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Job {
    std::string name;
    std::vector<std::string> argv;
    std::string copyRootFrom; // copied afresh to copyRootTo before every run
    std::string copyRootTo;
    std::string report = {}; // the job's own timings, when it writes them
    // The job prints the seconds of the one step it measures (driving the
    // pages, whose window and set-up are not what is measured).
    bool ownTime = false;
};

struct Figures {
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
    std::vector<std::pair<std::string, double>> steps = {};
};

std::vector<std::pair<std::string, double>> ReadSteps(const std::string& path) {
    std::vector<std::pair<std::string, double>> steps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t blank = line.rfind(' ');
        if (blank != std::string::npos)
            steps.emplace_back(line.substr(0, blank), std::atof(line.c_str() + blank + 1));
    }
    return steps;
}

std::optional<Figures> RunOnce(const Job& job) {
    if (!job.copyRootFrom.empty()) {
        std::filesystem::remove_all(job.copyRootTo);
        std::filesystem::copy(job.copyRootFrom, job.copyRootTo,
                              std::filesystem::copy_options::recursive);
    }
    // What earlier runs and the copy wrote goes to disk first: a run that
    // flushes its own files must not pay for theirs.
    ::sync();
    int output[2] = {-1, -1};
    if (job.ownTime && ::pipe(output) != 0)
        return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(job.ownTime ? output[1] : null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& word : job.argv)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    std::string printed;
    if (job.ownTime) {
        ::close(output[1]);
        char buffer[256];
        for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, static_cast<std::size_t>(got));
        ::close(output[0]);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return std::nullopt;
    const auto stop = std::chrono::steady_clock::now();
    Figures figures;
    figures.seconds = job.ownTime ? std::atof(printed.c_str())
                                  : std::chrono::duration<double>(stop - start).count();
    figures.peakKiB = usage.ru_maxrss;
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!job.report.empty())
        figures.steps = ReadSteps(job.report);
    return figures;
}

// The median run by time; peak memory is the median of the runs' peaks.
std::optional<Figures> Measure(const Job& job, int runs) {
    std::vector<Figures> all;
    for (int i = 0; i < runs; ++i) {
        auto figures = RunOnce(job);
        if (!figures)
            return std::nullopt;
        all.push_back(*figures);
    }
    std::vector<double> seconds;
    std::vector<long> peaks;
    for (const auto& figures : all) {
        seconds.push_back(figures.seconds);
        peaks.push_back(figures.peakKiB);
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(peaks.begin(), peaks.end());
    Figures median{seconds[seconds.size() / 2], peaks[peaks.size() / 2], true};
    for (const auto& figures : all) {
        if (figures.seconds == median.seconds)
            median.steps = figures.steps;
    }
    for (const auto& figures : all)
        median.ok = median.ok && figures.ok;
    return median;
}

bool Installed(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    for (const char* directory : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"})
        if (access((directory + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(
            stderr,
            "usage: run_bench INPUTS_DIR CORVANE_BENCH CORVANE [RUNS [RECORDS_PAGE_BENCH]]\n");
        return 2;
    }
    const std::string in = argv[1], ours = argv[2], corvane = argv[3];
    const int runs = argc > 4 ? std::max(3, std::atoi(argv[4])) : 3;
    const std::string big = in + "/zone-1000000.db", small = in + "/zone-100000.db";
    const std::string origin = "bench.example", out = in + "/out.db";
    const std::string root = in + "/boot-100000", work = in + "/boot-work";
    const std::string tools = std::filesystem::path(ours).parent_path().string();
    const std::string pages = tools + "/bench_pages", floor = tools + "/fs_floor";
    // The files a beginner save of boot-100000 writes, as check_outputs wrote them.
    const std::string saved = in + "/../outputs/boot", floorWork = in + "/floor-work";
    std::vector<Job> jobs = {
        {"corvane load 1M", {ours, "load", big, origin}, "", ""},
        {"corvane load 100k", {ours, "load", small, origin}, "", ""},
        {"corvane load 1M, add 10k hosts", {ours, "add", big, origin, "10000"}, "", ""},
        {"corvane load+write 1M", {ours, "loadsave", big, origin, out}, "", ""},
        {"corvane load+write 100k", {ours, "loadsave", small, origin, out}, "", ""},
        {"corvane save --beginner 100k hosts",
         {corvane, "save", "--beginner", "--root", work},
         root,
         work},
        {"pages: Apply 100k hosts", {pages, "apply", work}, root, work, "", true},
        {"pages: choose 100k-host zone, Hosts", {pages, "hosts", "100000"}, "", "", "", true},
        {"pages: host choices of 100k, Defaults", {pages, "choices", "100000"}, "", "", "", true},
        {"nsd-checkzone 1M", {"nsd-checkzone", origin, big}, "", ""},
        {"named-checkzone 1M", {"named-checkzone", "-i", "local", origin, big}, "", ""},
        {"named-compilezone 1M",
         {"named-compilezone", "-i", "local", "-o", out, origin, big},
         "",
         ""},
        {"ldns-read-zone 1M", {"ldns-read-zone", big}, "", ""},
        {"kzonecheck 1M", {"kzonecheck", "-o", origin, big}, "", ""},
        {"cat 1M", {"cat", big}, "", ""},
    };
    if (std::filesystem::is_directory(saved))
        jobs.push_back({"file-system floor of the save",
                        {floor, saved + "/dns", floorWork + "/dns"},
                        root,
                        floorWork});
    // The Resource Records page on the 1M zone: chosen loaded and chosen
    // unloaded, and the same process with the page shown but no zone chosen.
    const std::string pageBench = argc > 5 ? argv[5] : "";
    const std::string pageReport = in + "/records-page.report";
    if (!pageBench.empty()) {
        for (const char* mode : {"loaded", "unloaded", "idle"})
            jobs.push_back({std::string("records page 1M, ") + mode,
                            {pageBench, big, origin, mode, pageReport},
                            "",
                            "",
                            pageReport});
    }
    // The same save with its files in memory, where creating and syncing
    // thousands of files costs next to nothing: what the save itself costs.
    const std::string memoryWork = "/dev/shm/corvane-bench-boot-" + std::to_string(getpid());
    if (std::filesystem::is_directory("/dev/shm"))
        jobs.push_back({"corvane save --beginner 100k in memory",
                        {corvane, "save", "--beginner", "--root", memoryWork},
                        root,
                        memoryWork});
    std::printf("%-36s %10s %12s %s\n", "what", "seconds", "peak MiB", "exit");
    std::vector<std::pair<std::string, Figures>> results;
    for (const auto& job : jobs) {
        if (!Installed(job.argv[0])) {
            std::printf("%-36s %10s\n", job.name.c_str(), "not installed");
            continue;
        }
        const auto figures = Measure(job, runs);
        if (!figures) {
            std::printf("%-36s %10s\n", job.name.c_str(), "could not run");
            continue;
        }
        std::printf("%-36s %10.3f %12.1f %s\n", job.name.c_str(), figures->seconds,
                    figures->peakKiB / 1024.0, figures->ok ? "ok" : "FAILED");
        for (const auto& [step, seconds] : figures->steps)
            std::printf("  %-34s %10.3f\n", step.c_str(), seconds);
        results.emplace_back(job.name, *figures);
    }
    auto find = [&](const std::string& name) -> const Figures* {
        for (const auto& [jobName, figures] : results)
            if (jobName == name)
                return &figures;
        return nullptr;
    };
    struct Ratio {
        std::string mine;
        std::string theirs;
        const char* target; // time, memory
    };
    const std::vector<Ratio> ratios = {
        {"corvane load 1M", "nsd-checkzone 1M", "<= 0.2, <= 1"},
        {"corvane load 1M", "named-checkzone 1M", ""},
        {"corvane load 1M", "ldns-read-zone 1M", ""},
        {"corvane load 1M", "kzonecheck 1M", ""},
        {"corvane load+write 1M", "named-compilezone 1M", "<= 0.1"},
        {"corvane save --beginner 100k hosts", "corvane load+write 100k", "<= 2"},
        {"corvane save --beginner 100k in memory", "corvane load+write 100k", ""},
        {"pages: Apply 100k hosts", "corvane save --beginner 100k hosts", "<= 1.2"},
        {"corvane save --beginner 100k hosts", "file-system floor of the save", "<= 1.5"},
        {"corvane load 1M", "corvane load 100k", "<= 13"},
        {"corvane load 1M, add 10k hosts", "corvane load 1M", ""},
        {"records page 1M, loaded", "records page 1M, idle", "memory <= 1.2"},
        {"records page 1M, unloaded", "corvane load 1M", ""},
    };
    std::printf("\n%-66s %8s %8s  %s\n", "ratio (ours / theirs)", "time", "memory", "target");
    for (const Ratio& ratio : ratios) {
        const Figures* a = find(ratio.mine);
        const Figures* b = find(ratio.theirs);
        if (a == nullptr || b == nullptr || b->seconds <= 0 || b->peakKiB <= 0)
            continue;
        std::printf("%-66s %8.3f %8.3f  %s\n", (ratio.mine + " / " + ratio.theirs).c_str(),
                    a->seconds / b->seconds, static_cast<double>(a->peakKiB) / b->peakKiB,
                    ratio.target);
    }
    // Steps of the pages with a time of their own to keep.
    std::printf("\n%-66s %8s  %s\n", "step of the pages", "seconds", "target");
    for (const char* step :
         {"pages: choose 100k-host zone, Hosts", "pages: host choices of 100k, Defaults"}) {
        if (const Figures* figures = find(step))
            std::printf("%-66s %8.3f  %s\n", step, figures->seconds, "<= 1");
    }
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(floorWork);
    std::filesystem::remove_all(memoryWork);
    return 0;
}
