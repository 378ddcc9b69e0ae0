// Text-code detection and conversion, side by side with the references in
// the same run: uchardet (the command) on the same files, and a plain memchr
// over the same buffer (the cost of reading the bytes at all).
//
// The data is real Japanese text: the Japanese manual pages, joined to 10 MB
// and converted by iconv into each code (scripts/make-japanese-corpus.sh).
// After the timings the program prints the ratios and the accuracy of both
// detectors on the single pages and on short samples of them ("missed":
// texts ours shows in a wrong code and uchardet names right; ours shows an
// undecided text as Shift-JIS, the default of UnknownTextCode).

#include "textview/TextCodeDetector.h"
#include "textview/TextTranscoder.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace vexo;

namespace {

// Each kind is measured on exactly this many bytes, 10,485,760. prepare() fails on a shorter text,
// so detectUchardet() can report kSize as its bytes without asking the file.
constexpr qsizetype kSize = 10 * 1024 * 1024;

// The folder string is used four ways: as the corpus subfolder, the suffix of the joined file, the
// key of both maps in Data, and the last part of the benchmark names that printRatios() looks up.
// It has to match what the corpus script writes.
struct Kind {
    const char *folder;
    TextCode code;
    const char *uchardetName; // what uchardet says when it is right
};
// Both UTF-16 rows expect the same word from uchardet, so byte order counts only for our detector,
// which must return the exact TextCode.
const Kind kKinds[] = {
    {"sjis", TextCode::ShiftJis, "SHIFT_JIS"}, {"euc", TextCode::Euc, "EUC-JP"},
    {"jis", TextCode::Jis, "ISO-2022-JP"},     {"utf8", TextCode::Utf8, "UTF-8"},
    {"utf16le", TextCode::Utf16Le, "UTF-16"},  {"utf16be", TextCode::Utf16Be, "UTF-16"},
    {"utf7", TextCode::Utf7, "UTF-7"},
};

// The same bytes in two forms: joined for the benchmarks that work in memory, joinedFile for the
// command, which needs a path.
struct Data {
    // Removes itself when destroyed, which for the static in data() is at program exit, so the
    // files outlast all benchmarks and printAccuracy().
    QTemporaryDir folder;
    QString corpus; // ends in '/'
    std::map<std::string, QByteArray> joined;
    std::map<std::string, QString> joinedFile;
};

Data &data()
{
    static Data s_data;
    return s_data;
}

// Must succeed before any benchmark runs: they look up the maps with operator[], which would
// quietly add an empty text for a missing key.
bool prepare()
{
    Data &d = data();
    d.corpus = d.folder.path() + QStringLiteral("/corpus/");
    QProcess script;
    // The script's error output goes straight to the terminal, so the reason for a failure is seen
    // there.
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Asks for half as much again as is used, 15,728,640 bytes. The same text differs in length
    // from code to code (a kana is 3 bytes in UTF-8, 2 in Shift-JIS), and a joined file below
    // kSize ends the run.
    script.start(QStringLiteral(VEXO_JAPANESE_CORPUS_SCRIPT),
                 {d.corpus, QStringLiteral("--every"), QStringLiteral("4"), QStringLiteral("--joined"),
                  QString::number(kSize * 3 / 2)});
    // -1 waits without a time limit. The call also returns false when the script could not be
    // started, so both failures end here.
    if (!script.waitForFinished(-1) || script.exitCode() != 0) {
        std::fprintf(stderr, "the corpus script failed\n");
        return false;
    }
    for (const Kind &kind : kKinds) {
        QFile file(d.corpus + QStringLiteral("joined.") + QLatin1String(kind.folder));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The cut is by bytes, so the text may end inside a character.
        QByteArray bytes = file.read(kSize);
        if (bytes.size() < kSize)
            return false;
        const QString path = d.folder.path() + QStringLiteral("/10mb.") + QLatin1String(kind.folder);
        QFile out(path);
        // A short write would give the command a different input from ours. The file is closed at
        // the end of this loop pass, well before uchardet opens it.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return false;
        d.joined[kind.folder] = std::move(bytes);
        d.joinedFile[kind.folder] = path;
    }
    return true;
}

// uchardet's answer for each file, one run for all of them.
std::vector<QString> uchardet(const QStringList &files)
{
    // Answers are matched to files by position alone, so each file gets exactly one entry, even if
    // the command fails.
    std::vector<QString> answers;
    // Batches keep the command line within bounds: 450 files make runs of 200, 200 and 50.
    for (qsizetype at = 0; at < files.size(); at += 200) {
        QProcess process;
        process.start(QStringLiteral("uchardet"), files.mid(at, 200));
        process.waitForFinished(-1);
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        // Counts files, not lines: the output's last newline leaves an empty piece after split(),
        // which must not become an answer.
        for (qsizetype i = 0; i < std::min<qsizetype>(200, files.size() - at); ++i) {
            // A missing line becomes an empty answer, which matches no kind and keeps the later
            // ones in step.
            const QByteArray line = i < lines.size() ? lines[i] : QByteArray();
            // A line has the form "path: NAME". Searching from the right allows for ": " inside
            // the path: in "/a/b.1: EUC-JP" it is found at 6, and mid(8) gives "EUC-JP".
            answers.push_back(QString::fromLatin1(line.mid(line.lastIndexOf(": ") + 2)).trimmed());
        }
    }
    return answers;
}

// Works on bytes already in memory, while detectUchardet() also pays for starting a process and
// reading the file; startUchardet() measures the first of these.
void detectOurs(benchmark::State &state, const Kind &kind)
{
    const QByteArray &bytes = data().joined[kind.folder];
    for (auto _ : state) {
        const DetectionResult result =
            TextCodeDetector::detect(reinterpret_cast<const std::uint8_t *>(bytes.constData()), bytes.size(), 1);
        // Without this the compiler could drop a call whose result is unused.
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// uchardet on an empty file: what starting the command costs by itself.
void startUchardet(benchmark::State &state)
{
    const QString file = data().folder.path() + QStringLiteral("/empty");
    // Opening for writing creates the file, and the temporary QFile closes it at once with nothing
    // in it. Done before the loop, so it is not timed.
    QFile(file).open(QIODevice::WriteOnly);
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("uchardet"), {file});
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}

void detectUchardet(benchmark::State &state, const Kind &kind)
{
    const QString file = data().joinedFile[kind.folder];
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("uchardet"), {file});
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void scanMemchr(benchmark::State &state, const Kind &kind)
{
    const QByteArray &bytes = data().joined[kind.folder];
    for (auto _ : state) {
        // NUL is in none of the texts: memchr reads every byte.
        const void *hit = std::memchr(bytes.constData(), 0, std::size_t(bytes.size()));
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void convertShiftJis(benchmark::State &state)
{
    const QByteArray &bytes = data().joined["sjis"];
    // Capacity and buffer are settled before the loop, so the time holds the conversion and no
    // allocation.
    const qsizetype capacity = transcodeCapacity(TextCode::ShiftJis, TextCode::Utf16Le, bytes.size());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(capacity));
    for (auto _ : state) {
        const TranscodeResult result =
            transcodeText(reinterpret_cast<const std::uint8_t *>(bytes.constData()), bytes.size(),
                          TextCode::ShiftJis, TextCode::Utf16Le, out.data(), capacity);
        benchmark::DoNotOptimize(result);
        // Makes the compiler treat the bytes written to out as read, which keeping the result
        // alone does not ensure.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Keeps the real time per iteration of every run, by name.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Records first, then passes the runs on, so the usual console table still appears. A later
    // run with the same name replaces the earlier one.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Leaves out aggregates such as mean and median, and avoids dividing by zero. The key
            // is the bare function name, so "uchardet/sjis" is found without the
            // "/iterations:5/real_time" that the full name carries. 5 iterations taking 0.5 s in
            // total are stored as 0.1.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns 0 for a benchmark that did not run, for instance because a command-line filter left
    // it out. Callers test for 0 before dividing.
    double seconds(const std::string &name) const
    {
        const auto found = m_seconds.find(name);
        return found == m_seconds.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

// The names looked up here must be built just as main() registers them; a mismatch prints zeros,
// not an error.
void printRatios(const RecordingReporter &reporter)
{
    std::printf("\nDetection of 10 MB (ms; target: ours at most 0.5 of uchardet)\n");
    std::printf("%-8s %10s %10s %10s %12s %12s\n", "kind", "ours", "uchardet", "memchr", "ours/uchardet",
                "ours/memchr");
    for (const Kind &kind : kKinds) {
        const std::string k = kind.folder;
        const double ours = reporter.seconds("detect/" + k);
        const double theirs = reporter.seconds("uchardet/" + k);
        const double scan = reporter.seconds("memchr/" + k);
        // Seconds become milliseconds: ours 0.010 and theirs 0.040 print as 10.00, 40.00 and a
        // ratio of 0.250.
        std::printf("%-8s %10.2f %10.2f %10.2f %12.3f %12.1f\n", kind.folder, ours * 1e3, theirs * 1e3, scan * 1e3,
                    theirs > 0 ? ours / theirs : 0, scan > 0 ? ours / scan : 0);
    }
    std::printf("(uchardet is a command: starting it on an empty file takes %.2f ms of its time)\n",
                reporter.seconds("uchardet/start") * 1e3);
    const double convert = reporter.seconds("convert/sjis-to-utf16");
    const double scan = reporter.seconds("memchr/sjis");
    // MB here means 1e6 bytes, although kSize counts in 1024s: 10,485,760 bytes in 20 ms print as
    // 524 MB/s.
    std::printf("\nShift-JIS to UTF-16, 10 MB: %.2f ms, %.0f MB/s (target 500), %.1f x memchr\n", convert * 1e3,
                convert > 0 ? double(kSize) / convert / 1e6 : 0, scan > 0 ? convert / scan : 0);
}

// The code each detector makes the viewer show: ours shows the fallback
// (Shift-JIS) while undecided.
bool oursRight(const QByteArray &bytes, const Kind &kind)
{
    TextCode code = TextCodeDetector::detect(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                             std::size_t(bytes.size()), 1)
                        .code;
    // Undecided therefore counts as right for the Shift-JIS kind and as wrong for the others.
    if (code == TextCode::Auto)
        code = TextCode::ShiftJis;
    return code == kind.code;
}

bool uchardetRight(const QString &answer, const Kind &kind)
{
    // WINDOWS-31J is the Windows superset of Shift-JIS, so that name is accepted as well.
    if (kind.code == TextCode::ShiftJis && answer == QLatin1String("WINDOWS-31J"))
        return true;
    return answer == QLatin1String(kind.uchardetName);
}

void printAccuracy()
{
    const Data &d = data();
    // The UTF-8 folder supplies the page names for all kinds, so each kind is judged on the same
    // pages.
    const QStringList pages = QDir(d.corpus + QStringLiteral("utf8")).entryList(QDir::Files, QDir::Name);
    QTemporaryDir samples;
    // 0 stands for the whole page, read in place without a sample file.
    for (const qsizetype sampleSize : {qsizetype(0), qsizetype(64), qsizetype(256)}) {
        if (sampleSize == 0)
            std::printf("\nAccuracy on %lld whole pages (right / total)\n", static_cast<long long>(pages.size()));
        else
            std::printf("\nAccuracy on samples of %lld bytes from the first Japanese line (file head for UTF-16)\n",
                        static_cast<long long>(sampleSize));
        std::printf("%-8s %8s %10s %6s   the first of them (bytes)\n", "kind", "ours", "uchardet", "missed");
        for (const Kind &kind : kKinds) {
            QStringList files;
            std::vector<QByteArray> contents;
            for (const QString &page : pages) {
                QString path = d.corpus + QLatin1String(kind.folder) + u'/' + page;
                if (sampleSize > 0) {
                    QFile file(path);
                    if (!file.open(QIODevice::ReadOnly))
                        continue;
                    const QByteArray bytes = file.readAll();
                    qsizetype start = 0;
                    // UTF-16 cannot be searched byte by byte: 0x0a may be half of another
                    // character, and a start at an odd offset would swap the halves of every unit.
                    if (kind.code != TextCode::Utf16Le && kind.code != TextCode::Utf16Be) {
                        // The high bit finds Japanese in Shift-JIS, EUC and UTF-8, and 0x1b is the
                        // escape that opens it in JIS. Text with neither, such as UTF-7, which is
                        // all ASCII, is sampled from its head.
                        const qsizetype first = std::find_if(bytes.begin(), bytes.end(),
                                                             [](char b) { return (b & 0x80) || b == 0x1b; }) -
                                                bytes.begin();
                        // Goes back to the start of the line: with a newline at 99 and the first
                        // hit at 120, start is 100. On the first line lastIndexOf() gives -1, so
                        // start is 0.
                        start = first >= bytes.size() ? 0 : bytes.lastIndexOf('\n', first) + 1;
                    }
                    path = samples.path() + u'/' + QLatin1String(kind.folder) + u'-' + page;
                    QFile sample(path);
                    if (!sample.open(QIODevice::WriteOnly))
                        continue;
                    // mid() stops at the end of the page, so a sample can be shorter than
                    // sampleSize, and it may end inside a character. The file closes with this
                    // block, before it is opened again below.
                    sample.write(bytes.mid(start, sampleSize));
                }
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                // Path and content are added together, only after the open succeeded. The loop
                // below relies on the same index in files, contents and answers.
                files.append(path);
                contents.push_back(file.readAll());
            }
            const std::vector<QString> answers = uchardet(files);
            int ours = 0, theirs = 0, onlyTheirs = 0;
            std::string misses;
            for (std::size_t i = 0; i < contents.size(); ++i) {
                const bool a = oursRight(contents[i], kind);
                const bool b = i < answers.size() && uchardetRight(answers[i], kind);
                ours += a;
                theirs += b;
                onlyTheirs += !a && b;
                // Limits only the list of names: an entry is added while the text is under 200
                // characters, so the last may run past that. onlyTheirs goes on counting.
                if (!a && b && misses.size() < 200)
                    misses += ' ' + QFileInfo(files[qsizetype(i)]).fileName().toStdString() + " (" +
                              std::to_string(contents[i].size()) + ')';
            }
            std::printf("%-8s %4d/%-4zu %5d/%-4zu %6d  %s\n", kind.folder, ours, contents.size(), theirs,
                        contents.size(), onlyTheirs, misses.c_str());
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (!prepare())
        return 1;
    for (const Kind &kind : kKinds) {
        benchmark::RegisterBenchmark((std::string("detect/") + kind.folder).c_str(), detectOurs, kind)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // Real time is needed because the work is done in a child process, whose CPU time is not
        // charged to this one. The fixed count keeps the slow command to 5 runs.
        benchmark::RegisterBenchmark((std::string("uchardet/") + kind.folder).c_str(), detectUchardet, kind)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("memchr/") + kind.folder).c_str(), scanMemchr, kind)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("uchardet/start", startUchardet)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    benchmark::RegisterBenchmark("convert/sjis-to-utf16", convertShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    printAccuracy();
    benchmark::Shutdown();
    return 0;
}
