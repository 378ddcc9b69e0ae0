// Reading a folder of 100,000 files into a pane's entries, beside a bare
// getdents64 + statx loop over the same folder and `ls -lU`.
#include "BenchSupport.h"

#include "pane/CFileInfoArray.h"
#include "pane/CMultiWildName.h"
#include "pane/DirectoryReader.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFiles = 100000;
std::string g_folder;

// Two of three files end in .txt and the third in .dat: file-0.dat, file-1.txt, file-2.txt,
// file-3.dat.
void makeFolder()
{
    char pattern[] = "/tmp/vexo-bench-XXXXXX";
    g_folder = ::mkdtemp(pattern);
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = g_folder + "/file-" + std::to_string(i) + (i % 3 ? ".txt" : ".dat");
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) {
            // Every seventh file gets one byte and the rest stay empty, so the sizes read back are
            // a mix of 1 and 0.
            if (i % 7 == 0)
                [[maybe_unused]] auto n = ::write(fd, "x", 1);
            ::close(fd);
        }
    }
}

// Has to match, field by field, the record that the kernel writes for getdents64. d_name is
// declared with one character but the name runs on past it up to its terminating zero, so sizeof
// says nothing about a record's length; d_reclen does.
struct Dirent64 {
    unsigned long long d_ino;
    long long d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

void BM_BareGetdentsStatx(benchmark::State &state)
{
    // 256 KiB lets one system call return many records, which keeps the number of calls low in the
    // loop that serves as the lower bound.
    std::vector<char> buffer(256 * 1024);
    for (auto _ : state) {
        const int fd = ::open(g_folder.c_str(), O_RDONLY | O_DIRECTORY);
        long count = 0;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
            // 0 means the folder has been read to its end and a negative value means the call
            // failed; both end the loop.
            if (n <= 0)
                break;
            for (long offset = 0; offset < n;) {
                auto *record = reinterpret_cast<Dirent64 *>(buffer.data() + offset);
                // Steps to the next record by its stored length, padding included. The record
                // pointer was taken before, so the name is still read from the current one. The
                // records for "." and ".." are not left out, so they are counted too.
                offset += record->d_reclen;
                struct statx sx;
                ::statx(fd, record->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx);
                benchmark::DoNotOptimize(sx);
                ++count;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(count);
    }
}

void BM_ReadDirectoryIntoEntries(benchmark::State &state)
{
    vexo::CMultiWildName mask;
    mask.set(QStringLiteral("*.*"));
    const QString folder = QString::fromStdString(g_folder) + u'/';
    std::size_t bytesPerEntry = 0;
    for (auto _ : state) {
        // Taken before the list exists, so that the difference after the read is what the list and
        // its entries hold on the heap.
        const std::size_t before = mallinfo2().uordblks;
        vexo::CFileInfoArray list;
        vexo::DirectoryReader reader(false, nullptr);
        (void)reader.readDirectory(list, folder, mask, 0);
        const std::size_t after = mallinfo2().uordblks;
        // Guards the division against an empty list and the unsigned subtraction against wrapping.
        // Growth of 20,000,000 bytes over 100,000 entries would give 200; the figure of the last
        // pass is the one reported.
        if (list.size() > 0 && after > before)
            bytesPerEntry = (after - before) / std::size_t(list.size());
        benchmark::DoNotOptimize(list);
    }
    state.counters["bytes_per_entry"] = double(bytesPerEntry);
}

// -U leaves the names in folder order, so ls spends no time on sorting, while -l makes it ask for
// each file's attributes.
void BM_LsLU(benchmark::State &state)
{
    const std::string command = "ls -lU " + g_folder + " > /dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
}

} // namespace

// MinTime leaves the number of passes to the library, which repeats until about a second has been
// measured.
BENCHMARK(BM_BareGetdentsStatx)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReadDirectoryIntoEntries)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LsLU)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    // Must come before the benchmarks run, since all three open g_folder.
    makeFolder();
    benchmark::Initialize(&argc, argv);
    vexo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("read into entries / bare getdents64+statx (<= 1.3)", "BM_ReadDirectoryIntoEntries",
                        "BM_BareGetdentsStatx");
    reporter.printRatio("read into entries / ls -lU", "BM_ReadDirectoryIntoEntries", "BM_LsLU");
    std::system(("rm -rf " + g_folder).c_str());
    benchmark::Shutdown();
    return 0;
}
