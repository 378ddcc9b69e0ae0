// Copying one 1 GB file and a tree of 20,000 small files with the copy
// operation (the walk, the same-name check, the log lines, the copy
// engine) beside `cp -a` on the same data, in the same run and on the same
// file system. The sources are read once first so that both copies start
// from a warm cache; each copy ends with sync, so that both are timed to
// the disk.
#include "BenchSupport.h"

#include "fileops/CCopy.h"
#include "fileops/OperationChannel.h"
#include "fileops/OperationServices.h"
#include "pane/CFileInfoArray.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;
std::string g_root;

int run(const std::string &command)
{
    return std::system(command.c_str());
}

void makeData()
{
    const char *base = std::getenv("VEXO_BENCH_DIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexo-copy-bench-XXXXXX";
    g_root = ::mkdtemp(pattern.data());
    run("mkdir -p " + g_root + "/large && head -c 1073741824 /dev/urandom > " + g_root + "/large/data.bin");
    const std::string tree = g_root + "/tree";
    ::mkdir(tree.c_str(), 0755);
    std::string content(2000, 'x');
    for (int folder = 0; folder < kFolders; ++folder) {
        const std::string dir = tree + "/dir" + std::to_string(folder);
        ::mkdir(dir.c_str(), 0755);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const std::string name = dir + "/file-" + std::to_string(i) + ".txt";
            const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
            [[maybe_unused]] ssize_t n = ::write(fd, content.data(), content.size() - size_t(i));
            ::close(fd);
        }
    }
    // Warm: both copies read from the page cache.
    run("cat " + g_root + "/large/data.bin > /dev/null && tar -cf /dev/null -C " + g_root + " tree");
}

// One copy of folder's entry name into a fresh destination, as Copy runs it.
void copyWithOperation(benchmark::State &state, const char *folder, const char *name)
{
    vexo::AppSettings settings;
    settings.read(vexo::IniFile());
    vexo::OperationChannel channel;
    vexo::OperationServices services{settings, &channel, nullptr, nullptr, {}, {}};
    const std::string destination = g_root + "/out-ours";
    for (auto _ : state) {
        state.PauseTiming();
        run("rm -rf " + destination + " && mkdir -p " + destination + " && sync");
        vexo::CFileInfoArray entries;
        const QString source = QString::fromStdString(g_root + "/" + folder + "/");
        auto status = vexo::platform::fileSystem().status(source + QString::fromLatin1(name),
                                                          vexo::platform::FileSystem::Links::NoFollow);
        if (!status) {
            state.SkipWithError("no source");
            break;
        }
        entries.append(vexo::CFileInfo::fromItem({QString::fromLatin1(name), *status}, false));
        state.ResumeTiming();
        vexo::CCopy copy(services, 0, false, QString::fromStdString(destination + "/"));
        copy.RunOnList(entries, source, 0);
        ::sync();
        state.PauseTiming();
        (void)channel.take(); // the log lines of this run
        state.ResumeTiming();
    }
    // A fast copy that is not a copy would mean nothing.
    if (run("diff -r " + g_root + "/" + folder + "/" + name + " " + destination + "/" + name + " > /dev/null") != 0)
        state.SkipWithError("the copy differs from its source");
}

void copyWithCp(benchmark::State &state, const char *what)
{
    const std::string destination = g_root + "/out-cp";
    for (auto _ : state) {
        state.PauseTiming();
        run("rm -rf " + destination + " && mkdir -p " + destination + " && sync");
        state.ResumeTiming();
        benchmark::DoNotOptimize(run("cp -a " + g_root + "/" + what + " " + destination + "/"));
        ::sync();
    }
}

void BM_CopyLargeFile(benchmark::State &state)
{
    copyWithOperation(state, "large", "data.bin");
}
void BM_CpLargeFile(benchmark::State &state)
{
    copyWithCp(state, "large/data.bin");
}
void BM_CopySmallFiles(benchmark::State &state)
{
    copyWithOperation(state, ".", "tree");
}
void BM_CpSmallFiles(benchmark::State &state)
{
    copyWithCp(state, "tree");
}

} // namespace

BENCHMARK(BM_CpLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CpSmallFiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopySmallFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    makeData();
    benchmark::Initialize(&argc, argv);
    vexo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Throughput: cp's time over ours.
    reporter.printRatio("1 GB file: throughput / cp -a (>= 0.95)", "BM_CpLargeFile", "BM_CopyLargeFile");
    reporter.printRatio("20,000 small files: time / cp -a (<= 1.1)", "BM_CopySmallFiles", "BM_CpSmallFiles");
    run("rm -rf " + g_root);
    benchmark::Shutdown();
    return 0;
}
