// Listing an archive of 100,000 members into a pane's entries (zip and
// tar.gz) beside `bsdtar -tvf`, and extracting 1 GB from a zip beside
// `bsdtar -xf`, all on the same files in the same run.
#include "BenchSupport.h"

#include "archive/ArchiveServices.h"
#include "archive/CAllArchive.h"
#include "archive/VirtualDirectory.h"
#include "archive/VirtualKind.h"
#include "pane/CFileInfoArray.h"
#include "pane/CMultiWildName.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Divided by the fixed 100 folders in makeArchives, so 100000 gives 1,000 files in each. The
// folders themselves become members too, on top of this count. A value that is not a multiple of
// 100 would be rounded down.
constexpr int kMembers = 100000;
// Set by makeArchives and read by the benchmark bodies and the final clean-up. It is empty until
// then, so the archives must be made before a benchmark runs.
std::string g_root;

// The command goes through the shell, which is what makes the &&, cd and redirections in the
// callers' strings work. A timed call therefore includes starting the shell as well as the tool.
int run(const std::string &command)
{
    return std::system(command.c_str());
}

void makeArchives()
{
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vexo-archive-bench-XXXXXX";
    g_root = ::mkdtemp(pattern);
    const std::string tree = g_root + "/tree";
    ::mkdir(tree.c_str(), 0755);
    // 100 folders of 1,000 small files: a deep listing, as real archives are.
    for (int folder = 0; folder < 100; ++folder) {
        const std::string dir = tree + "/dir" + std::to_string(folder);
        ::mkdir(dir.c_str(), 0755);
        for (int i = 0; i < kMembers / 100; ++i) {
            const std::string name = dir + "/file-" + std::to_string(i) + ".txt";
            const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
            [[maybe_unused]] ssize_t n = ::write(fd, "hello\n", 6);
            ::close(fd);
        }
    }
    // Both archives are made from inside the tree, so member names are relative to it and the two
    // formats list the same members.
    run("cd " + tree + " && bsdtar --format zip -cf " + g_root + "/many.zip . && bsdtar -czf " + g_root
        + "/many.tar.gz .");
    // 1 GB that does not compress, stored: the extraction measures writing.
    run("mkdir -p " + g_root + "/big && head -c 1073741824 /dev/urandom > " + g_root + "/big/data.bin && cd "
        + g_root + "/big && zip -q -0 " + g_root + "/big.zip data.bin && rm data.bin");
}

// Services, mask and path are built before the loop, so only the two listings and the life of the
// entries array are timed. The array is new in each pass, so no pass starts with the entries of
// the one before.
void listIntoPane(benchmark::State &state, const char *archive, int kind)
{
    vexo::ArchiveServices services;
    vexo::CMultiWildName mask;
    mask.set(QStringLiteral("*.*"));
    const QString path = QString::fromStdString(g_root + archive);
    for (auto _ : state) {
        vexo::CFileInfoArray entries;
        // The root of the archive and one of its folders: what opening it and
        // entering a folder show.
        auto root = vexo::ListVirtualDirectory(services, entries, kind, path, QString(), mask, 0, false);
        // The folder is named from the archive root with a trailing slash. Any of dir0 to dir99
        // would do, as each holds the same 1,000 file names.
        auto folder = vexo::ListVirtualDirectory(services, entries, kind, path, QStringLiteral("dir50/"), mask, 0, false);
        benchmark::DoNotOptimize(root.ok() && folder.ok());
    }
}

void BM_ListZipIntoPane(benchmark::State &state)
{
    listIntoPane(state, "/many.zip", vexo::VirtualKind::Zip);
}
void BM_BsdtarListZip(benchmark::State &state)
{
    // The listing goes to /dev/null: formatting the lines is still timed, but no terminal has to
    // draw them.
    for (auto _ : state)
        benchmark::DoNotOptimize(run("bsdtar -tvf " + g_root + "/many.zip > /dev/null"));
}
void BM_ListTarGzIntoPane(benchmark::State &state)
{
    listIntoPane(state, "/many.tar.gz", vexo::VirtualKind::Tar);
}
void BM_BsdtarListTarGz(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(run("bsdtar -tvf " + g_root + "/many.tar.gz > /dev/null"));
}

void BM_ExtractZip(benchmark::State &state)
{
    vexo::ArchiveServices services;
    const std::string out = g_root + "/out-ours";
    for (auto _ : state) {
        // Emptying the output folder is kept off the clock. Without it, the second and third
        // passes would meet the files of the pass before and measure overwriting instead of
        // creating.
        state.PauseTiming();
        run("rm -rf " + out + " && mkdir -p " + out);
        state.ResumeTiming();
        // Opened anew in each timed pass because bsdtar, too, has to open the archive and read its
        // directory every time it is started.
        vexo::CAllArchive owner(services);
        if (!owner.OpenModule(QString::fromStdString(g_root + "/big.zip"), vexo::VirtualKind::Zip).ok())
            state.SkipWithError("cannot open the zip");
        vexo::ExtractOptions options;
        const vexo::ExtractOutcome outcome = owner.module()->ExtractItems(vexo::MemberSelection::wholeArchive(),
                                                                          QString::fromStdString(out + "/"), options);
        if (!outcome.ok())
            state.SkipWithError("extraction failed");
        ::sync();
    }
}
// Mirrors BM_ExtractZip step by step: the same paused clean-up, then the extraction and a sync on
// the clock. Its own output folder keeps the two from touching each other's files.
void BM_BsdtarExtractZip(benchmark::State &state)
{
    const std::string out = g_root + "/out-bsdtar";
    for (auto _ : state) {
        state.PauseTiming();
        run("rm -rf " + out + " && mkdir -p " + out);
        state.ResumeTiming();
        benchmark::DoNotOptimize(run("bsdtar -xf " + g_root + "/big.zip -C " + out));
        ::sync();
    }
}

} // namespace

// The pass count is fixed so that the library does not search for one by itself. Extraction gets 3
// passes where a listing gets 5, since each one writes 1 GB.
BENCHMARK(BM_ListZipIntoPane)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BsdtarListZip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListTarGzIntoPane)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BsdtarListTarGz)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExtractZip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BsdtarExtractZip)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    makeArchives();
    benchmark::Initialize(&argc, argv);
    vexo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names are looked up by prefix because the library adds a suffix such as "/iterations:5"
    // to the registered name. If either side was filtered out on the command line, its time is 0
    // and no line is printed. The limit in the label is text only and does not affect the exit
    // code.
    reporter.printRatio("zip listing (root + a folder) / bsdtar -tvf (<= 1.2)", "BM_ListZipIntoPane", "BM_BsdtarListZip");
    reporter.printRatio("tar.gz listing (root + a folder) / bsdtar -tvf (<= 1.2)", "BM_ListTarGzIntoPane",
                        "BM_BsdtarListTarGz");
    reporter.printRatio("1 GB zip extraction / bsdtar -xf (<= 1.1)", "BM_ExtractZip", "BM_BsdtarExtractZip");
    // Has to wait until the benchmarks are over, since each of them reads an archive under this
    // folder.
    run("rm -rf " + g_root);
    benchmark::Shutdown();
    return 0;
}
