// Sorting 100,000 entries with the default sort word (collation keys built
// once, then sorted) beside std::sort of the same names by bytes, and
// filtering 100,000 names through a three-pattern wildcard mask and a
// regular expression.
#include "BenchSupport.h"

#include "pane/CFileInfoArray.h"
#include "pane/CMultiWildName.h"
#include "pane/EntrySorter.h"
#include "platform/LocaleCollator.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNames = 100000;
constexpr std::uint16_t kDefaultSort = 0x0303;

// Names as folders hold them: words, digit runs, extensions, some kana.
const std::vector<QString> &names()
{
    // The lambda runs once, at the first call, and every benchmark gets a reference to the same
    // list. Sorting, key building and filtering are thus measured on the same names.
    static const std::vector<QString> list = [] {
        std::mt19937 random(42);
        const char *words[] = {"report", "IMG_", "Photo", "backup", "notes", "data", "Final", "draft", "readme"};
        const char *extensions[] = {".txt", ".jpg", ".JPG", ".pdf", ".tar.gz", "", ".cpp", ".h"};
        const QString kana[] = {u"\u5199\u771F"_qs, u"\u30C6\u30B9\u30C8"_qs, u"\u3042\u3044"_qs};
        std::vector<QString> result;
        result.reserve(kNames);
        for (int i = 0; i < kNames; ++i) {
            QString name = QString::fromLatin1(words[random() % std::size(words)]);
            // About one name in seven gets a Japanese piece between the word and the number, so
            // the collator also meets names that are not plain ASCII.
            if (random() % 7 == 0)
                name += kana[random() % std::size(kana)];
            // The number is not padded, so digit runs are one to five long, and the extension may
            // be empty. Nothing keeps names apart, so the list can hold duplicates.
            name += QString::number(random() % 100000) + QString::fromLatin1(extensions[random() % std::size(extensions)]);
            result.push_back(name);
        }
        return result;
    }();
    return list;
}

// Rebuilds the list in its generated order, with order counting from 0. BM_SortEntriesDefault
// needs this before each pass: the sort works on the list itself, and a second pass would
// otherwise be handed names already sorted.
void fill(vexo::CFileInfoArray &list)
{
    list.clear();
    list.reserve(kNames);
    int order = 0;
    for (const QString &name : names()) {
        auto entry = std::make_unique<vexo::CFileInfo>();
        entry->setName(name, false, false);
        entry->order = order++;
        list.append(std::move(entry));
    }
}

void BM_ByteSortOfNames(benchmark::State &state)
{
    // Converted once before the loop, so the reference times only the sort, which compares the
    // UTF-8 bytes with no regard to language or case.
    std::vector<std::string> utf8;
    for (const QString &name : names())
        utf8.push_back(name.toStdString());
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass sorts a fresh unsorted copy, made while the clock is stopped.
        std::vector<std::string> copy = utf8;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_BuildCollationKeys(benchmark::State &state)
{
    const vexo::platform::LocaleCollator &collator = vexo::platform::LocaleCollator::forLocale(true);
    std::vector<std::uint8_t> keys;
    for (auto _ : state) {
        // The keys of all names are appended to one buffer. Clearing it keeps the memory, so later
        // passes measure making the keys rather than growing the buffer.
        keys.clear();
        for (const QString &name : names())
            collator.appendSortKey(name, keys);
        benchmark::DoNotOptimize(keys.data());
    }
    // kIsRate divides the number of names by the measured time and kInvert turns that into time
    // per name. With 10 passes in 0.5 seconds, 1,000,000 names give 2,000,000 per second, or
    // 0.0000005 seconds each, which the console shows as 500n.
    state.counters["ns_per_name"] = benchmark::Counter(double(kNames) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SortEntriesDefault(benchmark::State &state)
{
    vexo::CFileInfoArray list;
    for (auto _ : state) {
        state.PauseTiming();
        fill(list);
        state.ResumeTiming();
        // Times the whole sort as a pane asks for it, key building included. BM_BuildCollationKeys
        // shows how much of it goes into the keys.
        benchmark::DoNotOptimize(vexo::sortEntries(list, vexo::SortSpecification(kDefaultSort)));
    }
}

// The mask is set once before the loop, so reading the pattern is not timed, only matching it
// against each name. The accepted names are counted so that the matches have a result in use.
void filterThrough(benchmark::State &state, const QString &text, bool regularExpression)
{
    vexo::CMultiWildName mask;
    mask.set(text, regularExpression);
    for (auto _ : state) {
        int accepted = 0;
        for (const QString &name : names())
            accepted += mask.match(name) ? 1 : 0;
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["ns_per_name"] = benchmark::Counter(double(kNames) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WildcardMask3(benchmark::State &state)
{
    // Three patterns separated by semicolons. The last asks for a 2 one character before .txt, as
    // in notes4821.txt.
    filterThrough(state, QStringLiteral("*.jpg;report*;*2?.txt"), false);
}

void BM_RegularExpressionMask(benchmark::State &state)
{
    // The pattern is in lower case while the generated words are IMG_ and Photo, so it finds names
    // only if the mask ignores case. The digits must follow the word directly, so names with a
    // Japanese piece are rejected.
    filterThrough(state, QStringLiteral("^(img_|photo)\\d+\\.jpe?g$"), true);
}

// What the bound costs: every name backtracks until the match gives up.
void BM_CatastrophicRegularExpression(benchmark::State &state)
{
    // Both parts of the group accept the same characters and the group repeats, so a run of
    // letters and digits can be divided in exponentially many ways. No generated name ends in
    // .zzz, so none of them ever leads to a match.
    filterThrough(state, QStringLiteral("^([a-z0-9_]+[a-z0-9_]+)+\\.zzz$"), true);
}

} // namespace

BENCHMARK(BM_ByteSortOfNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCollationKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEntriesDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WildcardMask3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegularExpressionMask)->Unit(benchmark::kMillisecond);
// One pass is enough for so slow a pattern, and it keeps the library from repeating it to find a
// pass count.
BENCHMARK(BM_CatastrophicRegularExpression)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    vexo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("sort with keys built / byte sort (<= 2)", "BM_SortEntriesDefault", "BM_ByteSortOfNames");
    reporter.printRatio("key building alone / byte sort", "BM_BuildCollationKeys", "BM_ByteSortOfNames");
    const double keySeconds = reporter.seconds("BM_BuildCollationKeys");
    // One pass makes keys for all kNames names, so the time is divided by that: 0.05 seconds is
    // 50,000 microseconds, or 0.500 per name. Without a measured time the line is left out.
    if (keySeconds > 0)
        std::printf("%-52s %8.3f\n", "key building, microseconds per name (<= 1)", keySeconds * 1e6 / kNames);
    benchmark::Shutdown();
    return 0;
}
