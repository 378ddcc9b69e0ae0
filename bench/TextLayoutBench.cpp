// Opening and laying out a 1 GB text file, side by side with `wc -l` on the
// same file in the same run: the time to the first screen's segments, the
// full layout pass, and the line table's memory against 16 bytes a segment.
//
// The text is generated into /tmp (removed at the end): lines of ASCII words
// and lines of Japanese, some mixed, in UTF-8 and in Shift-JIS. It is read
// once before the timings, so every run, wc's included, reads from the page
// cache.
#include "BenchSupport.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "textview/CTextData.h"
#include "textview/CTextPosHistory.h"
#include "textview/TextTranscoder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using namespace vexo;

constexpr qint64 kFileSize = qint64(1) << 30;
constexpr qsizetype kBlockSize = 32 << 20; // generated once, written again and again
constexpr int kWrapWidth = 120;
constexpr int kFirstScreen = 60; // segments a full-screen window shows

QString filePath(const char *kind)
{
    return QStringLiteral("/tmp/vexo-layout-bench.%1.txt").arg(QLatin1String(kind));
}

// A block of lines as a viewer meets them: ASCII prose and code, Japanese
// prose with kana, kanji and full-width punctuation, and lines that mix them.
QString textBlock(qsizetype units)
{
    static const char16_t kJapanese[] =
        u"日本語の文章を表示するためのテキストビューアーです。漢字とひらがなとカタカナが混ざります、"
        u"設定ファイルの場所は環境によって異なり、起動時に読み込まれます。全角の記号「」（）も使います。";
    static const char *const kWords[] = {"the", "file", "manager", "shows", "two", "panes", "int", "return",
                                         "value;", "{", "}", "// comment", "config", "path", "size", "0x1F"};
    std::mt19937 random(7);
    QString text;
    text.reserve(units + 256);
    while (text.size() < units) {
        const unsigned kind = random() % 4;
        if (kind != 1) {
            const int words = 2 + int(random() % 14);
            for (int w = 0; w < words; ++w) {
                text += QLatin1String(kWords[random() % std::size(kWords)]);
                text += u' ';
            }
        }
        if (kind != 0) {
            const qsizetype length = qsizetype(std::size(kJapanese)) - 1;
            const qsizetype chars = 5 + qsizetype(random() % 40);
            text += QStringView(kJapanese + random() % std::size_t(length - chars), chars);
        }
        text += u'\n';
    }
    return text;
}

bool writeFile(const char *kind, TextCode code)
{
    QByteArray block = encodeText(textBlock(kBlockSize), code);
    block.truncate(block.lastIndexOf('\n') + 1);
    QFile file(filePath(kind));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 written = 0; written < kFileSize; written += block.size()) {
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

void warm(const char *kind)
{
    QFile file(filePath(kind));
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.read(16 << 20).isEmpty()) {
    }
}

struct Document {
    AppSettings settings;
    CTextPosHistory history;
    CTextData data{settings, history};
    Document() { settings.read(IniFile()); }
};

TextOpenRequest request()
{
    TextOpenRequest r;
    r.width = kWrapWidth;
    r.viewerMode = int(ViewerMode::Text);
    return r;
}

void BM_WcLines(benchmark::State &state, const char *kind)
{
    for (auto _ : state) {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), filePath(kind)});
        wc.waitForFinished(-1);
        benchmark::DoNotOptimize(wc.readAllStandardOutput());
    }
}

void BM_FullLayout(benchmark::State &state, const char *kind)
{
    Document doc;
    for (auto _ : state) {
        if (!doc.data.open(filePath(kind), request()).ok()) {
            state.SkipWithError("open failed");
            return;
        }
        doc.data.waitForLayout(std::numeric_limits<std::int64_t>::max(), std::nullopt, {});
    }
    const std::int64_t segments = doc.data.lineCount();
    state.counters["segments"] = double(segments);
    state.counters["table_MB"] = double(doc.data.lineTableBytes()) / (1 << 20);
    state.counters["bytes_per_segment"] = double(doc.data.lineTableBytes()) / double(segments);
    std::printf("%s: %lld segments, line table %.1f MB = %.2f bytes a segment (16 + the last chunk's rest)\n", kind,
                static_cast<long long>(segments), double(doc.data.lineTableBytes()) / (1 << 20),
                double(doc.data.lineTableBytes()) / double(segments));
}

void BM_FirstScreen(benchmark::State &state, const char *kind)
{
    Document doc;
    for (auto _ : state) {
        if (!doc.data.open(filePath(kind), request()).ok()) {
            state.SkipWithError("open failed");
            return;
        }
        doc.data.waitForLayout(kFirstScreen, std::nullopt, {});
        state.PauseTiming();
        doc.data.close();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_WcLines, utf8, "utf8")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_FullLayout, utf8, "utf8")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FirstScreen, utf8, "utf8")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(BM_WcLines, sjis, "sjis")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_FullLayout, sjis, "sjis")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FirstScreen, sjis, "sjis")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("writing 2 x 1 GB of text into /tmp...\n");
    const bool written = writeFile("utf8", TextCode::Utf8) && writeFile("sjis", TextCode::ShiftJis);
    if (written) {
        warm("utf8");
        warm("sjis");
        vexo::bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\n");
        reporter.printRatio("UTF-8 full layout / wc -l (target <= 2)", "BM_FullLayout/utf8", "BM_WcLines/utf8");
        reporter.printRatio("Shift-JIS full layout / wc -l (target <= 2)", "BM_FullLayout/sjis", "BM_WcLines/sjis");
        std::printf("%-52s %8.2f ms\n", "UTF-8 first screen (target < 50 ms)",
                    reporter.seconds("BM_FirstScreen/utf8") * 1000);
        std::printf("%-52s %8.2f ms\n", "Shift-JIS first screen (target < 50 ms)",
                    reporter.seconds("BM_FirstScreen/sjis") * 1000);
    } else {
        std::fprintf(stderr, "cannot write the text files into /tmp\n");
    }
    QFile::remove(filePath("utf8"));
    QFile::remove(filePath("sjis"));
    benchmark::Shutdown();
    return written ? 0 : 1;
}
