// One keystroke of the incremental search over a folder of 100,000 names,
// Japanese and ASCII mixed: plain text, a Migemo-made expression, and
// Migemo whole (query, expression, search), beside a plain substring scan of
// the same names. Every search walks the whole list (nothing matches), the
// worst a keystroke can cost.
#include "BenchSupport.h"

#include "pane/CFileInfoArray.h"
#include "pane/CMigemoDll.h"
#include "pane/CMultiWildName.h"
#include "pane/DirectoryReader.h"
#include "pane/IncrementalSearch.h"
#include "pane/SearchExpression.h"

#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kNames = 100000;
std::string g_folder;
// Filled by readFolder and, like g_migemo, created for main and deleted at its end. The benchmarks
// use both without a null check, so main has to set them before any of them runs.
vexo::CFileInfoArray *g_entries = nullptr;
vexo::CMigemoDll *g_migemo = nullptr;
// The expression Migemo gives for "kensaku", asked for once in main so that the two expression
// benchmarks do not time the query.
QString g_kensakuPattern;

// Names from everyday folders; none holds "kensaku" or a spelling Migemo
// gives for it.
std::string nameFor(int i, std::mt19937 &random)
{
    // Words, number and extension are joined in that order. No word holds a digit, so the number i
    // can be read back from the name and no two names are equal, whatever words are drawn.
    static const char *const kWords[] = {"日本語", "資料", "報告書", "会議", "写真", "画像", "音楽", "動画", "設定",
                                         "書類", "作業", "計画", "予算", "議事録", "東京", "大阪", "さくら", "メモ",
                                         "カレンダー", "ひらがな"};
    static const char *const kAscii[] = {"report_", "IMG_", "backup-", "kakeibo_", "final_version_", "notes-"};
    static const char *const kExtensions[] = {".txt", ".jpg", ".docx", ".pdf", ".tar.gz", ".md"};
    std::string name;
    // Odd numbers get three Japanese words and even ones two ASCII words, so half the list is of
    // each kind. Number 4 may become report_IMG_4.pdf; the same word may be drawn twice.
    if (i % 2) {
        for (int k = 0; k < 3; ++k)
            name += kWords[random() % std::size(kWords)];
    } else {
        name += kAscii[random() % std::size(kAscii)];
        name += kAscii[random() % std::size(kAscii)];
    }
    name += std::to_string(i);
    name += kExtensions[random() % std::size(kExtensions)];
    return name;
}

void makeFolder()
{
    char pattern[] = "/tmp/vexo-bench-XXXXXX";
    g_folder = ::mkdtemp(pattern);
    // A fixed seed, and each draw in a statement of its own, give the same names in every run, so
    // that results can be compared between runs.
    std::mt19937 random(7);
    for (int i = 0; i < kNames; ++i) {
        const std::string path = g_folder + '/' + nameFor(i, random);
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// The entries come from a real folder read, so the searches work on names stored as the pane
// stores them. main prints how many were read.
void readFolder()
{
    vexo::CMultiWildName mask;
    mask.set(QStringLiteral("*.*"));
    vexo::DirectoryReader reader(false, nullptr);
    g_entries = new vexo::CFileInfoArray;
    (void)reader.readDirectory(*g_entries, QString::fromStdString(g_folder) + u'/', mask, 0);
}

// The floor for the other figures: a case-sensitive scan with no folding and no prepared copy. It
// stops at the first hit, but as no name holds the text it looks at all of them.
void BM_SubstringScanReference(benchmark::State &state)
{
    const QString text = QStringLiteral("kensaku");
    for (auto _ : state) {
        int found = -1;
        for (int i = 0; i < g_entries->size() && found < 0; ++i) {
            if (QStringView(g_entries->at(i).name()).contains(text))
                found = i;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_PlainSearch(benchmark::State &state)
{
    vexo::IncrementalSearch search;
    search.setFromTop(false);
    // The capitals differ from the lower-case text of the reference scan, so the search is given
    // text that has to be folded as well.
    search.setText(QStringLiteral("KenSaku"));
    (void)search.search(*g_entries, 0, 1); // the folded copy, made once per dialog
    for (auto _ : state)
        benchmark::DoNotOptimize(search.search(*g_entries, 0, 1));
}

// Folding the names once, as the dialog opens.
void BM_PrepareOnOpening(benchmark::State &state)
{
    // A new object in each pass, since one that has already prepared these entries could have its
    // folded names at hand.
    for (auto _ : state) {
        vexo::IncrementalSearch search;
        search.prepare(*g_entries);
        benchmark::DoNotOptimize(search);
    }
}

// One search is made before the clock starts, so that whatever the object builds on first use is
// not counted. What is timed is a repeat with the same expression over the same names.
void BM_ExpressionSearch(benchmark::State &state)
{
    vexo::IncrementalSearch search;
    vexo::SearchExpression expression;
    expression.setPattern(g_kensakuPattern);
    (void)search.searchNamesByExpression(*g_entries, expression, 1, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(search.searchNamesByExpression(*g_entries, expression, 1, 0));
}

// What the expression costs when each name goes to the engine.
void BM_ExpressionEngineOnly(benchmark::State &state)
{
    // Built outside the loop, so its construction is not timed. DontCaptureOption turns plain
    // groups into non-capturing ones, which spares the engine from recording groups that no one
    // reads here.
    const QRegularExpression expression(g_kensakuPattern, QRegularExpression::CaseInsensitiveOption
                                                              | QRegularExpression::DontCaptureOption);
    for (auto _ : state) {
        int found = -1;
        for (int i = 0; i < g_entries->size() && found < 0; ++i) {
            // Each name costs a call into the engine and a match object. The difference from
            // BM_ExpressionSearch shows what the search class gains or loses against this direct
            // way.
            if (expression.match(g_entries->at(i).name()).hasMatch())
                found = i;
        }
        benchmark::DoNotOptimize(found);
    }
}

// A keystroke with Migemo on: the text changed, so Migemo is asked, the
// expression built and the names searched.
void BM_MigemoKeystroke(benchmark::State &state)
{
    vexo::IncrementalSearch search;
    search.setMigemo(g_migemo);
    search.setUseMigemo(true);
    search.setFromTop(false);
    search.setText(QStringLiteral("kensak"));
    (void)search.search(*g_entries, 0, 1);
    // Switches the text between passes: kensak, kensaku, kensak and so on. Two passes in a row
    // never have the same text, so the answer for one cannot simply be used again for the next.
    bool longer = false;
    for (auto _ : state) {
        search.setText(longer ? QStringLiteral("kensaku") : QStringLiteral("kensak"));
        longer = !longer;
        benchmark::DoNotOptimize(search.search(*g_entries, 0, 1));
    }
}

} // namespace

// Registered first and used below the line in each ratio that main prints.
BENCHMARK(BM_SubstringScanReference)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PrepareOnOpening)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExpressionSearch)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExpressionEngineOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MigemoKeystroke)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    makeFolder();
    readFolder();
    g_migemo = new vexo::CMigemoDll;
    // The dictionary is only tried once the library has loaded. If either fails there is no
    // expression to search with, so the program ends with 1 before a benchmark has run.
    if (!g_migemo->loadLibrary() || !g_migemo->loadDictionary(vexo::CMigemoDll::defaultDictionaryPath())) {
        std::fprintf(stderr, "Migemo (libmigemo1, cmigemo) is not installed\n");
        return 1;
    }
    // Needs the loaded dictionary, and has to be set before the benchmarks run because two of them
    // copy it into their expression at the start.
    g_kensakuPattern = g_migemo->query(QStringLiteral("kensaku"));
    std::printf("%d names; the expression for \"kensaku\" has %lld characters\n", g_entries->size(),
                static_cast<long long>(g_kensakuPattern.size()));
    benchmark::Initialize(&argc, argv);
    vexo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("per keystroke over %d names, ms (target < 5):\n", kNames);
    // seconds() times 1000 gives milliseconds, so 0.0042 is printed as 4.200. A benchmark that was
    // filtered out shows as 0.000 here, whereas printRatio leaves its line out.
    for (const char *name : {"BM_PlainSearch", "BM_ExpressionSearch", "BM_MigemoKeystroke"})
        std::printf("  %-50s %8.3f\n", name, reporter.seconds(name) * 1000);
    std::printf("  %-50s %8.3f\n", "once, as the dialog opens: BM_PrepareOnOpening",
                reporter.seconds("BM_PrepareOnOpening") * 1000);
    reporter.printRatio("plain search / substring scan", "BM_PlainSearch", "BM_SubstringScanReference");
    reporter.printRatio("folding on opening / substring scan", "BM_PrepareOnOpening", "BM_SubstringScanReference");
    reporter.printRatio("expression search / substring scan", "BM_ExpressionSearch", "BM_SubstringScanReference");
    reporter.printRatio("expression, engine alone / substring scan", "BM_ExpressionEngineOnly",
                        "BM_SubstringScanReference");
    reporter.printRatio("Migemo keystroke / substring scan", "BM_MigemoKeystroke", "BM_SubstringScanReference");
    std::system(("rm -rf " + g_folder).c_str());
    // Deleted only now, after the last benchmark: BM_MigemoKeystroke hands this pointer to its
    // search object, and the entries are read by every benchmark.
    delete g_migemo;
    delete g_entries;
    benchmark::Shutdown();
    return 0;
}
