#pragma once

#include "platform/Result.h"
#include "textview/ByteSpan.h"
#include "textview/SegmentDecoder.h"
#include "textview/TextCode.h"
#include "textview/TextLayoutPass.h"
#include "textview/TextLineTable.h"
#include "textview/TextTranscoder.h"
#include "textview/ViewerMode.h"
#include "textview/detail/FileWindow.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace vexo {

class AppSettings;
class CTextPosHistory;
class TextSource;

// What the caller of CTextData::open knows of how to show the file; -1 for
// each value it has none of (the function Viewer passes none, a file type
// its own).
struct TextOpenRequest {
    int width = -1;      // text width in columns (0 = fit the window), or bytes per row with mode 2
    int tabSize = -1;
    int viewerMode = -1; // ViewerMode 0..2
    int textCode = -1;   // TextCode 0..7
};

// What fitting the text to the window needs of the view: the client width,
// the edge drawn on each side and the vertical scroll bar's width when one
// is shown, all in pixels, the width of a character cell of the text font,
// and whether line numbers take a gutter.
struct FitMetrics {
    int clientWidth = 0;
    int edgeWidth = 0;
    int scrollBarWidth = 0;
    int cellWidth = 0; // 0: no view yet
    bool lineNumbers = false;
};

// The document behind the text viewer: one file, or one archive member in
// memory, cut into line segments by a layout pass on a worker thread while
// the view already shows the first screen. The document never holds
// decoded text: the view asks for the bytes of a segment (mapRange), or has
// them measured and decoded (measureSegment, decodeSegment), as it draws.
// Only a window of the file is held in memory at a time; the line table (16
// bytes a segment) is the only memory that grows with the file.
//
// The application has one document and reuses it for every file shown. All
// functions are for the UI thread; the pass appends to the table under its
// lock and reports through the two signals, which are emitted on the pass's
// thread (a view connects them to itself, so they arrive queued).
class CTextData : public QObject {
    Q_OBJECT

public:
    // Bits of changedFlags: what the user changed for this file, restored
    // with it on reopening.
    struct Changed {
        static constexpr std::uint16_t Width = 0x1;
        static constexpr std::uint16_t TabSize = 0x2;
        static constexpr std::uint16_t ViewerMode = 0x4;
        static constexpr std::uint16_t TextCode = 0x8;
    };
    // FilerOpt bit: the viewer does not restore what it remembered of a file.
    static constexpr std::uint32_t kNoViewStateOption = 0x400;
    static constexpr std::uint32_t kWindowSize = std::uint32_t(TextLayoutPass::kWindowSize);
    static constexpr std::uint32_t kWindowGranularity = std::uint32_t(TextLayoutPass::kWindowGranularity);

    CTextData(const AppSettings &settings, CTextPosHistory &history, QObject *parent = nullptr);
    ~CTextData() override;

    // Opens a file (closing the one before): resolves the width, tab size,
    // mode and code from the request, the per-file history and the
    // settings, reads the first window and starts the layout pass (an empty
    // file gets no pass). A FIFO, device or folder is refused without
    // blocking. Errors: TextViewTextId::CantOpen with the errno when the
    // file cannot be opened, FailedToMapFile when its first window cannot be
    // read; the document is closed then.
    Result<void> open(const QString &path, const TextOpenRequest &request = {});
    // The same for an archive member read into memory: the block is the
    // document (path names the member for the history); it never fails.
    Result<void> openMemory(const QString &path, QByteArray block, const TextOpenRequest &request = {});
    // Stops the pass and frees the file, the windows and the table.
    void close();
    // Stops a running pass, empties the table and lays out again (after a
    // change of width, tab size or code). With rereadSize the size is taken
    // again from the open file (Refresh): a file that grew is laid out to
    // its new end, one that shrank to its new end. A document in memory
    // keeps its size.
    Result<void> relayout(bool rereadSize = false);

    // Stores the width setting and returns the wrap width it gives: width
    // when positive, else what fits the window (FitMetrics, less the gutter
    // when line numbers are shown; at least 1; no wrapping while no view
    // has given its metrics). The next pass uses it (relayout).
    int setWidth(int width);
    void setFitMetrics(const FitMetrics &metrics) { m_fit = metrics; }
    // 2 + the decimal digits of the file size: as wide as the largest line
    // number needs, however large the file.
    int gutterColumns() const;

    // --- the line table ----------------------------------------------------
    std::int64_t lineCount() const { return m_table.count(); }
    std::optional<TextLineOfs_t> segment(std::int64_t index) const { return m_table.at(index); }
    // The offset of a segment; the file size past the end.
    std::uint64_t segmentOffset(std::int64_t index) const;
    // The logical line of a segment; the last segment's past the end, 0 for
    // an empty table.
    std::int32_t logicalLineOf(std::int64_t index) const;
    bool isRunning() const { return m_shared.running.load(std::memory_order_acquire); }
    // How the last pass ended (Running while it runs); readError() is the
    // errno of a ReadFailed end.
    LayoutEnd layoutEnd() const { return m_shared.end.load(std::memory_order_acquire); }
    int readError() const { return m_shared.readError.load(std::memory_order_relaxed); }

    struct SegmentPosition {
        std::int64_t index = -1; // -1: the table is empty
        std::uint64_t offsetInSegment = 0;
    };
    // The last segment whose offset is at or below offset. While the pass
    // has not reached offset yet: the last segment so far, offset 0.
    SegmentPosition findSegment(std::uint64_t offset) const;

    // Called before each step of a wait (a step lasts at most 100 ms; the
    // pass wakes it sooner as it goes); returning false gives up the wait.
    // The view pumps its events here, shows that it waits after 500 ms and
    // asks its cancel prompt.
    using KeepWaiting = std::function<bool()>;
    // findSegment after waiting until the pass has laid out offset or ended;
    // a cancelled wait gives the last segment so far, offset 0.
    SegmentPosition findSegmentWaiting(std::uint64_t offset, const KeepWaiting &keepWaiting) const;
    // Waits until the table holds more than segments segments and, with
    // pastOffset, its last segment starts beyond it, or the pass ends.
    // False when keepWaiting gave up.
    bool waitForLayout(std::int64_t segments, std::optional<std::uint64_t> pastOffset,
                       const KeepWaiting &keepWaiting) const;

    // --- the bytes ---------------------------------------------------------
    struct Measure {
        std::uint64_t segmentOffset = 0;
        SegmentMeasure measure;
    };
    // Walks the start of a segment (SegmentDecoder::measure): how many bytes
    // the first n columns take (byte limit 65536), how many units the first
    // n bytes give (column limit 65536). Past the end: the file size as the
    // offset and zeros; zeros too when the bytes cannot be read.
    Measure measureSegment(std::int64_t index, std::size_t byteLimit, int columnLimit);
    // Decodes a segment for drawing (SegmentDecoder::decode). Past the end:
    // nothing written but the terminator. FailedToMapFile when its bytes
    // cannot be read.
    // With unitColumns, the column of each unit (SegmentDecoder::decode).
    Result<DecodedSegment> decodeSegment(std::int64_t index, char16_t *out, int capacity, int firstColumn,
                                         int *unitColumns = nullptr);
    // The same for a segment of the caller's (one laid out apart from the
    // table).
    Measure measureSegment(const TextLineOfs_t &segment, std::size_t byteLimit, int columnLimit);
    Result<DecodedSegment> decodeSegment(const TextLineOfs_t &segment, char16_t *out, int capacity, int firstColumn,
                                         int *unitColumns = nullptr);
    // The bytes [offset, offset + length), shortened to what one window of
    // at most 16 MB holds and to the end of the file (empty past it); valid
    // until the next mapRange, measureSegment, decodeSegment or close.
    // FailedToMapFile when a read fails.
    Result<ByteSpan> mapRange(std::uint64_t offset, std::size_t length);
    // The same through a second window that mapRange leaves alone (the
    // binary view reads its page through it).
    Result<ByteSpan> mapTemporaryRange(std::uint64_t offset, std::size_t length);

    // --- reading from another thread -------------------------------------
    // A search reads the document on a worker thread while the UI thread
    // waits for it; the document must stay open and unchanged meanwhile
    // (no close, open, relayout or code change). These never touch the
    // reader's windows.
    //
    // The bytes [offset, offset + length), shortened to the window's
    // capacity and the end of the file, read into window (a document in
    // memory lends its block instead).
    Result<ByteSpan> readInto(detail::FileWindow &window, std::uint64_t offset, std::size_t length) const;
    // Where a character starts at offset as the layout cuts the text: the
    // segment that holds it is walked from its start (waiting for the pass
    // to lay it out), and the walk must land on offset. The state there
    // (JIS kanji mode), or nothing when offset is inside a character, the
    // wait was given up or the bytes cannot be read.
    std::optional<std::uint16_t> characterStateAt(std::uint64_t offset, detail::FileWindow &window,
                                                  const KeepWaiting &keepWaiting) const;
    // The segment that holds offset and the start state there, waiting as
    // findSegmentWaiting; nothing for an empty table.
    std::optional<TextLineOfs_t> segmentAtWaiting(std::uint64_t offset, const KeepWaiting &keepWaiting) const;

    // Remembers the file for the session when the top line differs from the
    // one it was opened at or when the user changed a setting: each changed
    // value is stored, the others as -1.
    void rememberState(const QString &path, std::int32_t topLine);

    // --- the fields --------------------------------------------------------
    bool isOpen() const { return bool(m_source); }
    bool isInMemory() const;
    const QString &path() const { return m_path; }
    std::uint64_t fileSize() const { return m_fileSize; }
    // The code of the document: the layout pass writes what it detects.
    TextCode textCode() const { return TextCode(m_shared.textCode.load(std::memory_order_relaxed)); }
    // Stops a running pass (it could detect over the choice) and sets the
    // code for the next one (relayout).
    void setTextCode(TextCode code);
    // The code whose rules decoding follows while the code is Auto.
    TextCode fallbackCode() const;
    std::uint16_t lineEndKinds() const { return m_shared.lineEndKinds.load(std::memory_order_relaxed); }
    bool hasControlCharacters() const { return m_shared.hasControlCharacters.load(std::memory_order_relaxed); }
    ViewerMode viewerMode() const { return m_viewerMode; }
    void setViewerMode(ViewerMode mode) { m_viewerMode = mode; }
    int tabSize() const { return m_tabSize; }
    void setTabSize(int tabSize) { m_tabSize = tabSize > 0 ? tabSize : m_tabSize; }
    int bytesPerRow() const { return m_bytesPerRow; }
    void setBytesPerRow(int bytes) { m_bytesPerRow = bytes > 0 ? bytes : m_bytesPerRow; }
    int wrapWidth() const { return m_wrapWidth; }
    int widthSetting() const { return m_widthSetting; }
    std::int32_t widestLine() const { return m_shared.widestLine.load(std::memory_order_relaxed); }
    char kanjiInFinal() const { return m_shared.kanjiInFinal.load(std::memory_order_relaxed); }
    char kanjiOutFinal() const { return m_shared.kanjiOutFinal.load(std::memory_order_relaxed); }
    // What a conversion of this document's bytes needs beside them.
    TranscodeOptions transcodeOptions(std::uint16_t initialState = 0) const;
    std::int32_t rememberedTopLine() const { return m_rememberedTopLine; }
    std::uint16_t changedFlags() const { return m_changedFlags; }
    void markChanged(std::uint16_t flags) { m_changedFlags |= flags; }
    // Bytes the line table holds now.
    std::size_t lineTableBytes() const { return m_table.memoryBytes(); }

signals:
    // The pass appended segments; at most every 50 ms while it runs.
    void layoutAdvanced();
    // The pass ended (layoutEnd() says how): once per pass.
    void layoutFinished();

private:
    void prepare(const QString &path, const TextOpenRequest &request);
    Result<void> start(std::uint64_t size);
    // Empties the table and what a pass measures, for a new pass or none.
    void resetLayout();
    void startPass();
    void stopPass();
    bool usesTab4(const QString &path) const;
    // A range that needs no window (past the end: empty; a document in
    // memory: the block), with length shortened to the file and a window.
    std::optional<ByteSpan> directRange(std::uint64_t offset, std::size_t &length) const;

    const AppSettings &m_settings;
    CTextPosHistory &m_history;
    ViewerMode m_viewerMode = ViewerMode::Auto;
    std::uint64_t m_fileSize = 0;
    int m_tabSize = 8;
    std::int32_t m_rememberedTopLine = 0;
    std::uint16_t m_changedFlags = 0;
    int m_bytesPerRow = 16;
    int m_wrapWidth = TextLayoutPass::kMaxWrapWidth;
    int m_widthSetting = 0;
    FitMetrics m_fit;
    QString m_path;
    std::unique_ptr<TextSource> m_source;
    detail::FileWindow m_window;
    detail::FileWindow m_temporaryWindow;
    LayoutShared m_shared;
    TextLineTable m_table;
    std::thread m_worker;
};

} // namespace vexo
