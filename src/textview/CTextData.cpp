/*
 * Holds one document, a file or a block of memory, for a text view: it settles how the document is
 * shown, has a worker thread divide it into segments, and serves bytes and decoded segments. open
 * and openMemory both go through close, prepare and start, and start launches the pass. The worker
 * fills m_table and m_shared while readers look segments up or wait for them. Because it holds
 * plain references to the source and the table, it has to be stopped before either is reset or
 * replaced.
 */
#include "textview/CTextData.h"

#include "pane/CMultiWildName.h"
#include "platform/FileSystem.h"
#include "platform/SystemMemory.h"
#include "settings/AppSettings.h"
#include "textview/CTextPosHistory.h"
#include "textview/LineStartState.h"
#include "textview/TextClassifier.h"
#include "textview/TextSource.h"
#include "textview/TextViewTextId.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <utility>

namespace vexo {

namespace {

// The reader's window: at least this much is read at a time, so that
// drawing the rows around a 1 MB boundary does not read again and again.
constexpr std::uint64_t kSmallestReadWindow = 4 * std::uint64_t(CTextData::kWindowGranularity);
// Passed to each wait on the line table, so that the waiting loops come back to ask isRunning and
// keepWaiting again.
constexpr std::chrono::milliseconds kWaitPoll{100};

// The line table may take half the machine's memory: a file of billions of
// short lines stops its pass there ("too many lines") instead of getting the
// program killed.
std::size_t lineTableLimit()
{
    // A size of 0 is treated as unknown and sets no limit, instead of a limit of 0 that would
    // leave no room for lines.
    const std::uint64_t memory = platform::physicalMemoryBytes();
    return memory == 0 ? SIZE_MAX : std::size_t(memory / 2);
}

std::uint64_t roundDown(std::uint64_t value, std::uint64_t step)
{
    return value / step * step;
}

} // namespace

CTextData::CTextData(const AppSettings &settings, CTextPosHistory &history, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_history(history),
      m_window(kWindowSize),
      m_temporaryWindow(kWindowSize),
      m_table(lineTableLimit())
{
}

// The worker must be joined before the members it uses go away; destroying a std::thread that is
// still joinable would also end the program.
CTextData::~CTextData()
{
    close();
}

// --- opening and closing ---------------------------------------------------

Result<void> CTextData::open(const QString &path, const TextOpenRequest &request)
{
    // The old document goes before the new file is tried, so a failed open leaves nothing open
    // rather than the previous file.
    close();
    prepare(path, request);
    Result<std::unique_ptr<platform::ReadableFile>> file = platform::fileSystem().openForReading(path);
    if (!file)
        return Error::fromErrno(file.error().errorCode, path, TextViewTextId::CantOpen);
    auto source = std::make_unique<TextSource>(std::move(*file));
    Result<std::uint64_t> size = source->currentSize();
    if (!size)
        return Error::fromErrno(size.error().errorCode, path, TextViewTextId::CantOpen);
    m_source = std::move(source);
    m_path = path;
    if (Result<void> started = start(*size); !started) {
        close();
        return started;
    }
    return {};
}

Result<void> CTextData::openMemory(const QString &path, QByteArray block, const TextOpenRequest &request)
{
    close();
    prepare(path, request);
    // Taken before the block is moved into the source, after which its size can no longer be
    // relied on.
    const std::uint64_t size = std::uint64_t(block.size());
    m_source = std::make_unique<TextSource>(std::move(block));
    m_path = path;
    return start(size);
}

// Settles each view setting from up to three places: the history entry of the path wins over the
// request, and the request over the settings. A negative mode, code or text width means "not
// given" and passes the choice on. With a request width of 80 and 100 in the history, a text view
// gets 100.
void CTextData::prepare(const QString &path, const TextOpenRequest &request)
{
    m_changedFlags = 0;
    m_rememberedTopLine = 0;

    int mode = request.viewerMode;
    int code = request.textCode;
    int tabSize = request.tabSize;
    m_bytesPerRow = mode == int(ViewerMode::Binary) && request.width > 0 ? request.width : 16;
    // With mode 2 the width of the request is bytes per row, never a text
    // width, whatever mode the history brings.
    int textWidth = mode == int(ViewerMode::Binary) ? -1 : request.width;

    if (!(m_settings.Option.FilerOpt & kNoViewStateOption)) {
        if (const std::optional<CTextPosHistoryData> entry = m_history.find(path)) {
            m_rememberedTopLine = entry->topLine;
            // The flags of earlier sessions are carried over, so rememberState stores those
            // settings again even if nobody touches them this time.
            m_changedFlags = entry->changedFlags;
            if (entry->viewerMode >= 0)
                mode = entry->viewerMode;
            if (entry->width >= 0) {
                // The mode from the history has to be applied by now, because it decides whether
                // the stored width means bytes per row or text columns.
                if (mode == int(ViewerMode::Binary)) {
                    if (entry->width > 0)
                        m_bytesPerRow = entry->width;
                } else {
                    textWidth = entry->width;
                }
            }
            if (entry->tabSize >= 0)
                tabSize = entry->tabSize;
            if (entry->textCode >= 0)
                code = entry->textCode;
        }
    }

    if (mode < 0)
        mode = m_settings.Text.DefaultViewerMode;
    // A mode outside 0 to 2, from whichever place it came, becomes Auto, so the cast cannot
    // produce an undefined mode.
    m_viewerMode = mode >= 0 && mode <= 2 ? ViewerMode(mode) : ViewerMode::Auto;
    if (code < 0)
        code = m_settings.Text.DefaultTextCode;
    m_shared.textCode.store(std::int16_t(textCodeFromValue(code)), std::memory_order_relaxed);
    // Only a negative width falls back to the settings; 0 is kept, and setWidth takes it as "fit
    // to the window".
    m_widthSetting = textWidth < 0 ? m_settings.Text.Width : textWidth;
    m_tabSize = tabSize > 0 ? tabSize : usesTab4(path) ? 4 : 8;
}

bool CTextData::usesTab4(const QString &path) const
{
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    const QString &patterns = m_settings.Text.Tab4Files;
    qsizetype from = 0;
    // Runs one step past the last character so that the final pattern is closed like the others.
    // In "*.c;*.h" the patterns end at i = 3 and i = 7. Two separators in a row give an empty
    // pattern, which is skipped.
    for (qsizetype i = 0; i <= patterns.size(); ++i) {
        if (i < patterns.size() && patterns.at(i) != u';' && patterns.at(i) != u',' && patterns.at(i) != u' ')
            continue;
        const QStringView pattern = QStringView(patterns).mid(from, i - from);
        if (!pattern.isEmpty() && CMultiWildName::matchPattern(pattern, name.toString()))
            return true;
        from = i + 1;
    }
    return false;
}

Result<void> CTextData::start(std::uint64_t size)
{
    m_fileSize = size;
    // The gutter of the fitted width needs the size.
    setWidth(m_widthSetting);
    resetLayout();
    // An empty file needs no pass: resetLayout has already marked the layout as complete.
    if (size == 0)
        return {};
    // Reads one byte ahead of the pass, so a file that opens but cannot be read is reported to the
    // caller of open instead of turning up later in the worker.
    if (Result<ByteSpan> first = mapRange(0, 1); !first)
        return first.error();
    startPass();
    return {};
}

void CTextData::close()
{
    // Has to come first: the worker holds a bare pointer to the source and writes to the table,
    // both of which are reset below.
    stopPass();
    m_table.reset(0);
    m_source.reset();
    m_window.clear();
    m_temporaryWindow.clear();
    m_path.clear();
    m_fileSize = 0;
}

Result<void> CTextData::relayout(bool rereadSize)
{
    // The worker must not run while the size, the windows and the table change. If the new size
    // cannot be had, the function returns with the pass stopped and the table as far as it got.
    stopPass();
    if (!m_source)
        return {};
    if (rereadSize && !m_source->isInMemory()) {
        Result<std::uint64_t> size = m_source->currentSize();
        if (!size)
            return Error::fromErrno(size.error().errorCode, m_path, TextViewTextId::CantOpen);
        m_fileSize = *size;
        // What the window holds may have changed with the size.
        m_window.clear();
        m_temporaryWindow.clear();
    }
    resetLayout();
    if (m_fileSize > 0)
        startPass();
    return {};
}

// --- the pass ----------------------------------------------------------------

void CTextData::resetLayout()
{
    // Every pass measures the file anew: breaks, widths and control bytes
    // depend on the code and the tab size it runs with.
    m_table.reset(m_fileSize);
    // Relaxed stores are enough, because no worker runs here: start and relayout both come after
    // stopPass, and creating the new thread makes these values visible to it.
    m_shared.lineEndKinds.store(0, std::memory_order_relaxed);
    m_shared.hasControlCharacters.store(false, std::memory_order_relaxed);
    m_shared.widestLine.store(0, std::memory_order_relaxed);
    m_shared.kanjiInFinal.store('B', std::memory_order_relaxed);
    m_shared.kanjiOutFinal.store('J', std::memory_order_relaxed);
    m_shared.readError.store(0, std::memory_order_relaxed);
    m_shared.laidOutBytes.store(0, std::memory_order_relaxed);
    // Complete is what an empty document stays at; startPass changes it to Running.
    m_shared.end.store(LayoutEnd::Complete, std::memory_order_relaxed);
}

// Call it only when no worker is left, since assigning to a joinable std::thread ends the program.
// running is set here and not by the worker, so a reader that comes before the thread has begun
// does not take the empty table for a finished one.
void CTextData::startPass()
{
    m_shared.abortRequested.store(false, std::memory_order_relaxed);
    m_shared.end.store(LayoutEnd::Running, std::memory_order_relaxed);
    m_shared.running.store(true, std::memory_order_release);

    // The worker gets copies of these settings. A later change of width or tab size does not reach
    // a running pass and takes effect with the next relayout.
    LayoutPassInput input;
    input.size = m_fileSize;
    input.wrapWidth = m_wrapWidth;
    input.tabSize = m_tabSize;
    input.startCode = textCode();
    input.unknownTextCode = m_settings.Text.UnknownTextCode;
    // The source goes in as a bare pointer, valid because close joins the worker before it
    // releases the source. The signals are emitted on the worker thread, so a slot connected
    // directly would run there as well.
    m_worker = std::thread([this, source = m_source.get(), input] {
        TextLayoutPass pass(*source, input, m_table, m_shared, [this](bool finished) {
            if (finished)
                emit layoutFinished();
            else
                emit layoutAdvanced();
        });
        pass.run();
    });
}

// A thread that has finished its work is still joinable, so this also cleans up after a completed
// pass; without a worker it does nothing. It blocks until the worker returns and must therefore
// not be called from the worker itself, for instance by a directly connected slot.
void CTextData::stopPass()
{
    if (!m_worker.joinable())
        return;
    m_shared.abortRequested.store(true, std::memory_order_relaxed);
    m_worker.join();
    m_shared.abortRequested.store(false, std::memory_order_relaxed);
}

// --- width -------------------------------------------------------------------

int CTextData::setWidth(int width)
{
    // The setting is kept apart from the width it results in, so a fitted width can be worked out
    // again. Only m_wrapWidth changes here; segments already in the table keep the old breaks
    // until the next pass.
    m_widthSetting = width;
    if (width > 0) {
        m_wrapWidth = width;
    } else if (m_fit.cellWidth <= 0) {
        m_wrapWidth = TextLayoutPass::kMaxWrapWidth;
    } else {
        // With a client width of 800, edges of 4, a scroll bar of 16 and cells of 8, this leaves
        // 776 pixels or 97 columns. A file of 12345 bytes takes 7 of them for line numbers, so
        // lines wrap at 90.
        const int pixels = m_fit.clientWidth - 2 * m_fit.edgeWidth - m_fit.scrollBarWidth;
        int columns = pixels / m_fit.cellWidth;
        if (m_fit.lineNumbers)
            columns -= gutterColumns();
        // A window narrower than its gutter would give zero or fewer columns; at least one is
        // kept.
        m_wrapWidth = std::max(columns, 1);
    }
    return m_wrapWidth;
}

// Counts the digits of the file size, not of the line count, which is unknown until the pass ends;
// the gutter thus keeps its width while lines come in. 12345 bytes give 5 digits and 2 more
// columns.
int CTextData::gutterColumns() const
{
    int digits = 1;
    for (std::uint64_t size = m_fileSize; size >= 10; size /= 10)
        ++digits;
    return 2 + digits;
}

// --- the table ---------------------------------------------------------------

std::uint64_t CTextData::segmentOffset(std::int64_t index) const
{
    // An index without a segment stands for the end of the document.
    const std::optional<TextLineOfs_t> s = m_table.at(index);
    return s ? s->offset : m_fileSize;
}

std::int32_t CTextData::logicalLineOf(std::int64_t index) const
{
    // Beyond the table the line of the last segment is given, or 0 while there is none.
    if (const std::optional<TextLineOfs_t> s = m_table.at(index))
        return s->logicalLine;
    const std::optional<TextLineOfs_t> last = m_table.last();
    return last ? last->logicalLine : 0;
}

CTextData::SegmentPosition CTextData::findSegment(std::uint64_t offset) const
{
    // Read before the table on purpose: if this says the pass is over, the lookup below sees the
    // final table. Asked afterwards, a pass ending in between could make an old last segment look
    // like the end of the document.
    const bool running = isRunning();
    const std::optional<TextLineTable::Found> found = m_table.find(offset);
    if (!found)
        return {};
    const TextLineOfs_t &s = found->segment;
    // The offset lies in a part not laid out yet, so the start of the last known segment is given
    // instead of a distance beyond its end. With that segment at 100 and 20 bytes long, offset 500
    // gives distance 0, not 400.
    if (running && offset >= s.offset + s.length && found->index == m_table.count() - 1)
        return {found->index, 0};
    return {found->index, offset - s.offset};
}

CTextData::SegmentPosition CTextData::findSegmentWaiting(std::uint64_t offset, const KeepWaiting &keepWaiting) const
{
    // Ends in one of three ways: the pass is over and the table is final, a known segment already
    // covers the offset, or keepWaiting gives up. In the last case the answer is the start of the
    // last known segment, with index -1 if there is none, and need not contain the offset.
    for (;;) {
        if (!isRunning())
            return findSegment(offset);
        const std::int64_t count = m_table.count();
        const std::optional<TextLineOfs_t> last = m_table.last();
        if (last && offset < last->offset + last->length)
            return findSegment(offset);
        if (keepWaiting && !keepWaiting())
            return {count - 1, 0};
        // Woken by the pass's clock: no count tells when offset is reached.
        m_table.waitForCount(TextLineTable::kMaxSegments + 1, kWaitPoll);
    }
}

bool CTextData::waitForLayout(std::int64_t segments, std::optional<std::uint64_t> pastOffset,
                              const KeepWaiting &keepWaiting) const
{
    // Returns true also when the pass has ended short of what was asked, so the caller must still
    // check that the segment exists. False means only that keepWaiting gave up.
    for (;;) {
        if (!isRunning())
            return true;
        const std::int64_t count = m_table.count();
        // segments is an index, so 50 is reached once the table holds 51.
        if (count > segments) {
            if (!pastOffset)
                return true;
            const std::optional<TextLineOfs_t> last = m_table.last();
            if (last && last->offset > *pastOffset)
                return true;
        }
        if (keepWaiting && !keepWaiting())
            return false;
        // An offset is reached at no known count: the pass's clock wakes us.
        const std::int64_t wanted = pastOffset ? TextLineTable::kMaxSegments + 1
                                               : std::min(segments, TextLineTable::kMaxSegments) + 1;
        m_table.waitForCount(wanted, kWaitPoll);
    }
}

// --- the bytes ---------------------------------------------------------------

bool CTextData::isInMemory() const
{
    return m_source && m_source->isInMemory();
}

// Has three outcomes: an empty span without a document or past its end, a pointer into a memory
// block, or nullopt, which tells the caller to read through a window. It also shortens length for
// the caller: at offset 990 of 1000 bytes, a request for 50 becomes 10. The end test comes first
// so that the subtraction cannot wrap.
std::optional<ByteSpan> CTextData::directRange(std::uint64_t offset, std::size_t &length) const
{
    if (!m_source || offset >= m_fileSize)
        return ByteSpan{};
    length = std::size_t(std::min<std::uint64_t>({length, m_fileSize - offset, kWindowSize}));
    if (const std::uint8_t *block = m_source->memory())
        return ByteSpan{block + offset, length};
    return std::nullopt;
}

// The span may be shorter than length, at the end of the file or where the window's maximum cuts
// it, so callers must go by the returned size.
Result<ByteSpan> CTextData::mapRange(std::uint64_t offset, std::size_t length)
{
    if (const std::optional<ByteSpan> direct = directRange(offset, length))
        return *direct;
    // The window is used again if it holds the whole range, or if it reaches the end of the file,
    // where reading again would bring nothing more.
    const std::uint64_t held = m_window.start() + m_window.size();
    if (m_window.size() > 0 && offset >= m_window.start() && offset < held
        && (offset + length <= held || held >= m_fileSize))
        return ByteSpan{m_window.data() + (offset - m_window.start()),
                        std::size_t(std::min<std::uint64_t>(length, held - offset))};
    // Start and end are widened to multiples of the granularity G. For 10 bytes at 2.5 G the range
    // is 2 G to 3 G, and the smallest window stretches the read to 4 G unless the file ends
    // earlier.
    const std::uint64_t start = roundDown(offset, kWindowGranularity);
    const std::uint64_t end = roundDown(offset + length + kWindowGranularity - 1, kWindowGranularity);
    const std::uint64_t span = std::min<std::uint64_t>({std::max(end - start, kSmallestReadWindow), kWindowSize,
                                                        m_fileSize - start});
    Result<ByteSpan> window = m_window.fill(*m_source, start, std::size_t(span));
    if (!window)
        return Error::fromErrno(window.error().errorCode, m_path, TextViewTextId::FailedToMapFile);
    if (offset - start >= window->size)
        return ByteSpan{}; // the file is shorter now
    return ByteSpan{window->data + (offset - start),
                    std::size_t(std::min<std::uint64_t>(length, window->size - (offset - start)))};
}

// Uses a window of its own, so a span from mapRange stays valid across this call. The range is
// asked for as it is, without rounding, since nearby reads are not expected to follow.
Result<ByteSpan> CTextData::mapTemporaryRange(std::uint64_t offset, std::size_t length)
{
    if (const std::optional<ByteSpan> direct = directRange(offset, length))
        return *direct;
    Result<ByteSpan> window = m_temporaryWindow.fill(*m_source, offset, length);
    if (!window)
        return Error::fromErrno(window.error().errorCode, m_path, TextViewTextId::FailedToMapFile);
    return *window;
}

TextCode CTextData::fallbackCode() const
{
    return fallbackTextCode(m_settings.Text.UnknownTextCode);
}

// Does not start a new pass. The table still holds the breaks and start states of the old code, so
// a relayout has to follow.
void CTextData::setTextCode(TextCode code)
{
    stopPass();
    m_shared.textCode.store(std::int16_t(textCodeFromValue(int(code))), std::memory_order_relaxed);
}

TranscodeOptions CTextData::transcodeOptions(std::uint16_t initialState) const
{
    TranscodeOptions options;
    options.fallback = fallbackCode();
    options.initialState = initialState;
    options.kanjiInFinal = kanjiInFinal();
    options.kanjiOutFinal = kanjiOutFinal();
    return options;
}

CTextData::Measure CTextData::measureSegment(std::int64_t index, std::size_t byteLimit, int columnLimit)
{
    const std::optional<TextLineOfs_t> s = m_table.at(index);
    if (!s)
        return {m_fileSize, {}};
    return measureSegment(*s, byteLimit, columnLimit);
}

// Decoding begins in the state stored with the segment, so a segment can be measured without the
// text before it. If the bytes cannot be read, the result is an empty measure at the segment's
// offset; decodeSegment passes the error on instead.
CTextData::Measure CTextData::measureSegment(const TextLineOfs_t &segment, std::size_t byteLimit, int columnLimit)
{
    Result<ByteSpan> bytes = mapRange(segment.offset, segment.length);
    if (!bytes)
        return {segment.offset, {}};
    const SegmentDecoder decoder(textCode(), fallbackCode(), m_tabSize);
    return {segment.offset, decoder.measure(bytes->data, bytes->size, segment.startState, byteLimit, columnLimit)};
}

Result<DecodedSegment> CTextData::decodeSegment(std::int64_t index, char16_t *out, int capacity, int firstColumn,
                                                int *unitColumns)
{
    const std::optional<TextLineOfs_t> s = m_table.at(index);
    if (!s) {
        // Leaves an empty string for callers that read out without looking at the result; with no
        // capacity nothing is written.
        if (capacity > 0)
            out[0] = 0;
        return DecodedSegment{};
    }
    return decodeSegment(*s, out, capacity, firstColumn, unitColumns);
}

Result<DecodedSegment> CTextData::decodeSegment(const TextLineOfs_t &segment, char16_t *out, int capacity,
                                                int firstColumn, int *unitColumns)
{
    Result<ByteSpan> bytes = mapRange(segment.offset, segment.length);
    if (!bytes)
        return bytes.error();
    const SegmentDecoder decoder(textCode(), fallbackCode(), m_tabSize);
    return decoder.decode(bytes->data, bytes->size, segment.startState, out, capacity, firstColumn, unitColumns);
}

// --- reading from another thread ---------------------------------------------

Result<ByteSpan> CTextData::readInto(detail::FileWindow &window, std::uint64_t offset, std::size_t length) const
{
    // The caller brings the window, so a reader on another thread does not disturb the spans lent
    // from m_window and m_temporaryWindow.
    if (const std::optional<ByteSpan> direct = directRange(offset, length))
        return *direct;
    Result<ByteSpan> read = window.fill(*m_source, offset, length);
    if (!read)
        return Error::fromErrno(read.error().errorCode, m_path, TextViewTextId::FailedToMapFile);
    return *read;
}

std::optional<TextLineOfs_t> CTextData::segmentAtWaiting(std::uint64_t offset, const KeepWaiting &keepWaiting) const
{
    const SegmentPosition position = findSegmentWaiting(offset, keepWaiting);
    // The index is negative when no segment is known yet. Otherwise the segment is the nearest one
    // known, which need not contain the offset if keepWaiting gave up.
    if (position.index < 0)
        return std::nullopt;
    return m_table.at(position.index);
}

// Gives the shift state in force at offset by walking the segment from its start, or nullopt if
// offset is not at the start of a character, lies outside the segment, or cannot be read.
std::optional<std::uint16_t> CTextData::characterStateAt(std::uint64_t offset, detail::FileWindow &window,
                                                         const KeepWaiting &keepWaiting) const
{
    const std::optional<TextLineOfs_t> segment = segmentAtWaiting(offset, keepWaiting);
    if (!segment || offset < segment->offset || offset > segment->offset + segment->length)
        return std::nullopt;
    const std::size_t inside = std::size_t(offset - segment->offset);
    // The whole segment: a character that starts before offset must be
    // seen whole to be stepped over whole.
    Result<ByteSpan> bytes = readInto(window, segment->offset, segment->length);
    if (!bytes || bytes->size < inside)
        return std::nullopt;
    const TextCode rules = ruleTextCode(textCode(), fallbackCode());
    std::uint16_t state = segment->startState;
    std::size_t i = 0;
    while (i < inside) {
        const ClassifiedChar c = classifyCommitted(rules, bytes->data + i, bytes->size - i, state);
        // The escape sequences themselves switch kanji mode on and off, so the state counts from
        // the character after them.
        if (c.charClass == CharClass::JisKanjiIn)
            state |= LineStartState::JisKanjiMode;
        else if (c.charClass == CharClass::JisKanjiOut)
            state &= ~LineStartState::JisKanjiMode;
        i += c.length;
    }
    // The walk stepped over offset, which thus lies inside a character: for a two-byte character
    // at 0 and inside = 1, i goes from 0 to 2.
    if (i != inside)
        return std::nullopt;
    return state;
}

// --- the per-file memory -------------------------------------------------------

void CTextData::rememberState(const QString &path, std::int32_t topLine)
{
    // Nothing is stored if the view stands where it was found and no setting was changed, so
    // merely looking at a file leaves its entry alone.
    if (topLine == m_rememberedTopLine && m_changedFlags == 0)
        return;
    // The entry holds 16-bit fields: 40000 is stored as 32767 instead of wrapping to a negative
    // number, which prepare would read as "not given".
    auto narrow = [](int value) { return std::int16_t(std::clamp(value, -1, int(SHRT_MAX))); };
    CTextPosHistoryData entry;
    entry.path = path;
    entry.topLine = topLine;
    entry.changedFlags = m_changedFlags;
    if (m_changedFlags & Changed::ViewerMode)
        entry.viewerMode = std::int16_t(m_viewerMode);
    // Depends on entry.viewerMode having been filled in just before, because the mode decides
    // which of the two widths is stored.
    if (m_changedFlags & Changed::Width)
        entry.width = narrow(entry.viewerMode == std::int16_t(ViewerMode::Binary) ? m_bytesPerRow : m_widthSetting);
    if (m_changedFlags & Changed::TabSize)
        entry.tabSize = narrow(m_tabSize);
    if (m_changedFlags & Changed::TextCode)
        entry.textCode = std::int16_t(textCode());
    m_history.add(entry);
}

} // namespace vexo
