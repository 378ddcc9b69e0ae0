// The text view on a 1 GB file: a jump to the end, a page down, and a
// search for a string near the end, beside `grep -c` of the same string on
// the same file in the same run. The file is generated into /tmp (removed at
// the end) and read once before the timings, so every run, grep's included,
// reads from the page cache. The layout pass has finished before the
// timings: they measure the view, not the pass.
#include "BenchSupport.h"

#include "pane/HistoryStore.h"
#include "pane/ViewerHost.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "textview/CTextData.h"
#include "textview/CTextPosHistory.h"
#include "textview/CTextView.h"
#include "textview/TextSearch.h"
#include "textview/TextViewerServices.h"

#include <QApplication>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <cstdio>
#include <limits>

namespace {

using namespace vexo;

constexpr qint64 kFileSize = qint64(1) << 30;
// Must not occur in the lines writeFile() repeats, or the search would stop early and no longer
// cross the file.
const char *const kNeedle = "needle-near-the-end";

QString filePath()
{
    return QStringLiteral("/tmp/vexo-view-bench.txt");
}

// Lets CTextView run without a frame window: each call is accepted and ignored, and the two
// queries answer false and 0.
class QuietHost : public ViewerHost {
public:
    void showView(ViewKind, const QString &) override {}
    bool dismissSameFile(ViewKind, const QString &) override { return false; }
    void setTitle(const QString &) override {}
    void setStatusPaneText(int, const QString &) override {}
    void setStatusPaneCount(int) override {}
    void showWorkText(int) override {}
    void createSessionControls(const QString &, std::uint16_t, bool) override {}
    void setSessionButton(const QString &, std::uint16_t) override {}
    void removeSessionControls() override {}
    std::uint16_t sessionFlags() const override { return 0; }
    void setSessionProgress(int, int) override {}
    void runFrameFunction(std::uint16_t) override {}
};

// Member order matters: document is built from settings and positions, services from the members
// above it, and view from services and host. Destruction runs backwards, so the view goes first,
// while all it was given still exists.
struct Fixture {
    AppSettings settings;
    CTextPosHistory positions;
    CTextData document{settings, positions};
    HistoryStore history;
    TextViewerServices services{settings, document, history, {}, {}, {}, {}, {}, {}, {}};
    QuietHost host;
    std::unique_ptr<CTextView> view;

    Fixture()
    {
        settings.read(IniFile());
        view = std::make_unique<CTextView>(services, host);
        view->resize(1000, 800);
        view->show();
        view->present(filePath());
        // No file has this many lines, so the wait lasts until the layout pass is done.
        document.waitForLayout(std::numeric_limits<std::int64_t>::max(), std::nullopt, {});
        // Delivers the events still queued from showing and loading, which would otherwise fall
        // into later work.
        QCoreApplication::processEvents();
    }
};

// Benchmark functions receive only the state, so they reach the fixture through this pointer. It
// is set only while main() runs them.
Fixture *s_fixture = nullptr;

void writeFile()
{
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray block;
    // Whole lines are added until the block reaches 8 MB, so it ends in a newline and its copies
    // join cleanly.
    for (int i = 0; block.size() < (8 << 20); ++i)
        block += "line " + QByteArray::number(i) + " of the text view benchmark, some words and 日本語も\n";
    qint64 written = 0;
    // Stops before a block that would not fit. The 4096 bytes kept free hold the needle line (4 +
    // 19 + 9 = 32 bytes) and the 4000 after it, so the file stays under kFileSize.
    while (written + block.size() < kFileSize - 4096) {
        file.write(block);
        written += block.size();
    }
    file.write(QByteArray("the ") + kNeedle + " is here\n");
    file.write(block.left(4000));
    file.close();
}

void BM_GrepCount(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess grep;
        grep.start(QStringLiteral("grep"), {QStringLiteral("-c"), QString::fromLatin1(kNeedle), filePath()});
        grep.waitForFinished(-1);
        benchmark::DoNotOptimize(grep.readAllStandardOutput());
    }
}

void BM_Search(benchmark::State &state)
{
    // Built from the document's own text code and options, once and outside the timing.
    Result<TextSearchPattern> pattern = TextSearch::makePattern(QString::fromLatin1(kNeedle), true, false,
                                                                s_fixture->document.textCode(),
                                                                s_fixture->document.transcodeOptions());
    const TextSearch search(s_fixture->document, *pattern);
    std::atomic<bool> cancel{false};
    for (auto _ : state) {
        // Starts at 0 each time, so every iteration crosses nearly the whole file, as grep does.
        const TextSearch::SearchResult result = search.findForward(0, cancel);
        if (result.outcome != TextSearch::Outcome::Found)
            state.SkipWithError("not found");
    }
}

void BM_JumpToEnd(benchmark::State &state)
{
    for (auto _ : state) {
        // Both calls belong to each iteration, so 54 starts from where 53 left the view and not
        // from its own last result. The time covers the two together.
        s_fixture->view->runFunction(53);
        s_fixture->view->runFunction(54);
        // repaint() draws at once; update() would only queue the drawing, and it would escape the
        // timing.
        s_fixture->view->viewport()->repaint();
    }
}

void BM_PageDown(benchmark::State &state)
{
    // The benchmarks share one view, so this sets the starting point after whatever ran before.
    // The loop then moves on from step to step.
    s_fixture->view->runFunction(53);
    for (auto _ : state) {
        s_fixture->view->runFunction(5);
        s_fixture->view->viewport()->repaint();
    }
}

BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_JumpToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which chooses its platform plugin when constructed. Offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    writeFile();
    {
        // Reads the file through once to fill the page cache; the output is thrown away.
        QProcess warm;
        warm.start(QStringLiteral("cat"), {filePath()});
        warm.setStandardOutputFile(QProcess::nullDevice());
        warm.waitForFinished(-1);
    }
    {
        // The inner block destroys the view before QApplication goes and before the file is
        // removed.
        Fixture fixture;
        s_fixture = &fixture;
        vexo::bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatio("search near the end / grep -c (target <= 1.5)", "BM_Search", "BM_GrepCount");
        std::printf("jump to the end %.3f ms, page down %.3f ms (targets < 16 ms)\n",
                    reporter.seconds("BM_JumpToEnd") * 1000, reporter.seconds("BM_PageDown") * 1000);
        s_fixture = nullptr;
    }
    QFile::remove(filePath());
    benchmark::Shutdown();
    return 0;
}
