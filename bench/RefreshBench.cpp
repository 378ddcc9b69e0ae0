// Refreshing a pane of 100,000 entries with 10,000 marks (re-read, marks and
// cursor restored by name), beside changing into the same folder (the
// re-read alone). The refresh should cost little more than the read.
#include "BenchSupport.h"

#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFiles = 100000;
// Counting from entry 1, this marks 1, 11, 21 and so on up to 99,991: 10,000 marks in 100,000
// entries.
constexpr int kMarkEvery = 10;
std::string g_folder;

void makeFolder()
{
    char pattern[] = "/tmp/vexo-bench-XXXXXX";
    g_folder = ::mkdtemp(pattern);
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = g_folder + "/file-" + std::to_string(i) + ".txt";
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// A pane that has already read g_folder, so makeFolder must have run before one is built. services
// is made from the members above it and view from services, which fixes the order of the
// declarations.
struct Pane {
    Pane() : services{settings, history, driveSlots, runner, {}}, view(0, services)
    {
        settings.read(vexo::IniFile());
        (void)view.changeDirectory(QString::fromStdString(g_folder) + u'/');
        for (int i = 1; i < view.entries().size(); i += kMarkEvery)
            view.entries()[i].mark = 1;
        // The marks were written straight into the entries, past the view, so its count has to be
        // brought up to date. markCount is what BM_RefreshKeepingMarks reports.
        view.recountMarks();
        // The middle of the list, so that restoring the cursor means finding an entry far from
        // either end.
        view.setCursor(view.entries().size() / 2);
    }
    vexo::AppSettings settings;
    vexo::HistoryStore history;
    vexo::DriveSlotTable driveSlots;
    vexo::InlineReadRunner runner;
    vexo::PaneServices services;
    vexo::CDirView view;
};

void BM_ChangeIntoTheFolder(benchmark::State &state)
{
    Pane pane;
    vexo::ChangeDirectoryOptions options;
    // The target is the folder the view is already in, so the change is forced to make each pass
    // read it again.
    options.force = true;
    options.rememberCursor = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(pane.view.changeDirectory(pane.view.path(), QStringLiteral("*.*"), options));
}

void BM_RefreshKeepingMarks(benchmark::State &state)
{
    Pane pane;
    for (auto _ : state)
        benchmark::DoNotOptimize(pane.view.refresh(40));
    // A check beside the time: 10,000 means that the marks came through all the refreshes, and a
    // smaller number that some were lost on the way.
    state.counters["marks"] = pane.view.markCount();
}

} // namespace

BENCHMARK(BM_ChangeIntoTheFolder)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RefreshKeepingMarks)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    // Comes first because both benchmarks build a Pane, which reads the folder in its constructor.
    makeFolder();
    benchmark::Initialize(&argc, argv);
    vexo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The base already contains the full read, so what lies above 1 is the cost of keeping marks
    // and cursor: 1.15 means 15 percent more than reading alone.
    reporter.printRatio("refresh keeping marks / re-read (<= 1.2)", "BM_RefreshKeepingMarks", "BM_ChangeIntoTheFolder");
    std::system(("rm -rf " + g_folder).c_str());
    benchmark::Shutdown();
    return 0;
}
