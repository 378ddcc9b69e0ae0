// Marking every entry of a 100,000-entry pane through the dispatcher
// (Mark Toggle All File & Directory) beside a bare loop that touches the
// same entries, and one PageDown step at a time from the top to the bottom
// of a 1,000- and a 100,000-entry pane: a cursor step must not depend on
// the folder's size.
#include "BenchSupport.h"

#include "functions/PaneDispatcher.h"
#include "functions/PaneUi.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"

#include <QString>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLargePane = 100000;
constexpr int kSmallPane = 1000;
// The height given to the pane in place of a window.
constexpr int kVisibleLines = 40;

// The dispatcher needs an interface to report to. Every call is answered with nothing, so drawing,
// sounds and timers add no cost and the figures are those of the pane code alone.
class NullUi : public vexo::PaneUi {
public:
    void paneChanged(int, unsigned) override {}
    void showError(int, const vexo::Error &) override {}
    void showStatusText(const QString &) override {}
    void beep() override {}
    void activatePane(int) override {}
    void scrollHorizontally(int, int) override {}
    void setJumpTimer(int, bool) override {}
    void zoomFont(int) override {}
    void runFrameFunction(vexo::FunctionCode) override {}
};

// Two panes, the left one filled with entries as a folder read fills it.
struct Panes {
    // The entries are put into the left pane directly, with no folder on disk. The right one stays
    // empty and is there because the dispatcher takes two panes.
    explicit Panes(int entries) : services{settings, history, driveSlots, runner, {}}, left(0, services), right(1, services),
                                  dispatcher(left, right, settings, ui)
    {
        vexo::CFileInfoArray &list = left.entries();
        list.reserve(entries);
        for (int i = 0; i < entries; ++i) {
            auto entry = std::make_unique<vexo::CFileInfo>();
            entry->setName(QStringLiteral("file%1.txt").arg(i), false, false);
            // Gives each entry a different size: entry 1,000 has 37,000. BM_TouchEveryEntry adds
            // them up so that it has something to read in each entry.
            entry->size = std::uint64_t(i) * 37;
            entry->order = i;
            list.append(std::move(entry));
        }
        left.setVisibleLines(kVisibleLines);
    }

    // The order of these members matters, as they are built from top to bottom and destroyed in
    // reverse. services is made from the four above it, the panes from services, and the
    // dispatcher from both panes, settings and ui, so it has to stay last.
    vexo::AppSettings settings;
    vexo::HistoryStore history;
    vexo::DriveSlotTable driveSlots;
    vexo::InlineReadRunner runner;
    vexo::PaneServices services;
    vexo::CDirView left;
    vexo::CDirView right;
    NullUi ui;
    vexo::PaneDispatcher dispatcher;
};

// Built at the first call and shared by three benchmarks, so marks and cursor carry over from one
// to the next. The callers fetch it before their loops, which keeps the filling off the clock.
Panes &largePanes()
{
    static Panes panes(kLargePane);
    return panes;
}

void BM_TouchEveryEntry(benchmark::State &state)
{
    vexo::CFileInfoArray &list = largePanes().left.entries();
    for (auto _ : state) {
        std::uint64_t total = 0;
        for (int i = 0; i < list.size(); ++i) {
            vexo::CFileInfo &entry = list[i];
            // Flipping the bit makes every pass write to each entry, as marking does. The sum of
            // the sizes is 184,998,150,000 for the large pane, which is why total has 64 bits.
            entry.mark ^= 1;
            total += entry.size;
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_MarkToggleAll(benchmark::State &state)
{
    Panes &panes = largePanes();
    // Runs the function on pane 0, the left one, through the same dispatcher as the page steps.
    for (auto _ : state)
        panes.dispatcher.runFunction(0, 94);
    benchmark::DoNotOptimize(panes.left.markCount());
}

void pageDownSteps(benchmark::State &state, Panes &panes)
{
    const int last = panes.left.entries().size() - 1;
    for (auto _ : state) {
        // At the last entry, cursor and top line both go back to 0 so that the next step has room
        // to move. This happens on the clock but seldom: if a step moves about 40 lines, once in
        // some 25 steps in the small pane and once in some 2,500 in the large one.
        if (panes.left.cursor() == last) {
            panes.left.setCursor(0);
            panes.left.setTopLine(0);
        }
        panes.dispatcher.runFunction(0, vexo::FunctionNumber::PageDown);
    }
}

void BM_PageDownSmallPane(benchmark::State &state)
{
    // Static because the library may call this function several times while it looks for a pass
    // count; the pane is then filled only once.
    static Panes panes(kSmallPane);
    pageDownSteps(state, panes);
}

void BM_PageDownLargePane(benchmark::State &state)
{
    pageDownSteps(state, largePanes());
}

} // namespace

BENCHMARK(BM_TouchEveryEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkToggleAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDownSmallPane)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PageDownLargePane)->Unit(benchmark::kNanosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    vexo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("mark all 100,000 / bare loop over them", "BM_MarkToggleAll", "BM_TouchEveryEntry");
    // 0 if the benchmark was filtered out, in which case the line is left out. Otherwise 0.0035
    // seconds is printed as 3.500.
    const double markSeconds = reporter.seconds("BM_MarkToggleAll");
    if (markSeconds > 0)
        std::printf("%-52s %8.3f\n", "mark all 100,000, milliseconds (< 10)", markSeconds * 1e3);
    reporter.printRatio("page step in 100,000 / in 1,000 (about 1)", "BM_PageDownLargePane", "BM_PageDownSmallPane");
    benchmark::Shutdown();
    return 0;
}
