/*
 * Checks how a file entry becomes the texts of one list line, and how a text too long for its
 * column is cut. The first test builds entries in memory, hands them with display options to
 * EntryLineText::of and compares the resulting fields. The other two call dateText, dateFormatFor
 * and cutText directly; the cutting test measures with real font metrics and therefore starts a
 * QGuiApplication.
 */
#include "pane/EntryLineText.h"

#include "pane/CFileInfo.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// The directory argument of setName is taken from flags, so the name and the entry agree on
// whether it is a directory.
CFileInfo makeEntry(const QString &name, std::uint32_t flags = 0, std::uint64_t size = 0, std::uint32_t tag = 0)
{
    CFileInfo entry;
    entry.flags = flags;
    entry.size = size;
    entry.reparseTag = tag;
    entry.setName(name, flags & EntryFlag::Directory, false);
    return entry;
}

} // namespace

TEST(EntryLineTextTest, NamesExtensionsSizesAndTags)
{
    constexpr std::uint32_t dir = EntryFlag::Directory;
    constexpr std::uint32_t link = EntryFlag::ReparsePoint;
    struct Row {
        const char *name;
        CFileInfo entry;
        bool directoriesWhole;
        QString shownName;
        QString extension;
        QString size;
    };
    // A link shows its tag instead of a size: <SYM> for a directory, <sym> for a file, even though
    // that file has size 99. A reparse folder whose tag has no text of its own falls back to
    // <DIR>. An unknown size shows nothing, while a size of 0 shows "0".
    const Row rows[] = {
        {"four-letter-extension-split", makeEntry(u"notes.html"_qs, 0, 1234), false, u"notes"_qs, u".html"_qs, u"1,234"_qs},
        {"five-letter-extension-whole", makeEntry(u"notes.jsonl"_qs, 0, 5), false, u"notes.jsonl"_qs, {}, u"5"_qs},
        {"no-extension", makeEntry(u"Makefile"_qs, 0, 0), false, u"Makefile"_qs, {}, u"0"_qs},
        {"directory", makeEntry(u"src.d"_qs, dir), false, u"src"_qs, u".d"_qs, u"<DIR>"_qs},
        {"directory-kept-whole", makeEntry(u"src.d"_qs, dir), true, u"src.d"_qs, {}, u"<DIR>"_qs},
        {"link-to-directory", makeEntry(u"up"_qs, dir | link, 0, 0xA000000C), false, u"up"_qs, {}, u"<SYM>"_qs},
        {"junction", makeEntry(u"j"_qs, dir | link, 0, 0xA0000003), false, u"j"_qs, {}, u"<JCT>"_qs},
        {"cloud-folder", makeEntry(u"c"_qs, dir | link, 0, 0x9000F01A), false, u"c"_qs, {}, u"<Cloud>"_qs},
        {"other-reparse-folder", makeEntry(u"o"_qs, dir | link, 0, 0x80000017), false, u"o"_qs, {}, u"<DIR>"_qs},
        {"link-to-file", makeEntry(u"l.txt"_qs, link, 99, 0xA000000C), false, u"l"_qs, u".txt"_qs, u"<sym>"_qs},
        {"unknown-size", makeEntry(u"u.bin"_qs, 0, kUnknownSize), false, u"u"_qs, u".bin"_qs, {}},
        {"tab-and-newline-escaped", makeEntry(u"a\tb\nc\x01"_qs), false, u"a\\tb\\nc\\x01"_qs, {}, u"0"_qs},
        {"invalid-byte", makeEntry(u"x"_qs + QChar(0xDCFF)), false, u"x\uFFFD"_qs, {}, u"0"_qs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EntryTextOptions options;
        options.extensionColumn = true;
        options.directoriesWhole = row.directoriesWhole;
        // The dot does not count towards the width: ".html" has four letters and is split off,
        // ".jsonl" has five and stays part of the name.
        options.extWidth = 4;
        options.sizeDisplayMode = 3;
        const EntryLineText text = EntryLineText::of(row.entry, options);
        EXPECT_EQ(text.name, row.shownName);
        EXPECT_EQ(text.extension, row.extension);
        EXPECT_EQ(text.size, row.size);
    }

    // The display type sits in the flag bits from NetworkDisplayTypeShift up. Type 2 puts "Server"
    // into the date text, and <NET> wins over <DIR> although the directory flag is set too.
    CFileInfo network = makeEntry(u"server"_qs, EntryFlag::Network | dir | (2u << EntryFlag::NetworkDisplayTypeShift));
    EXPECT_EQ(EntryLineText::of(network, {}).size, u"<NET>"_qs);
    EXPECT_EQ(EntryLineText::of(network, {}).date, u"Server"_qs);

    CFileInfo row;
    row.flags = EntryFlag::Special | dir;
    row.setName(u"/mnt/usb/"_qs, true, true);
    // The shown text replaces the path as the name and is split at the tab, the second part
    // becoming the detail.
    row.setShownText(u"E: Removable Disk\tUSB"_qs);
    const EntryLineText drive = EntryLineText::of(row, {});
    EXPECT_EQ(drive.name, u"E: Removable Disk"_qs);
    EXPECT_EQ(drive.detail, u"USB"_qs);
    EXPECT_TRUE(drive.size.isEmpty());
}

TEST(EntryLineTextTest, DatesInTheConfiguredFormatOrAPlaceholder)
{
    // Built from local time, as the expected texts are, so the rows do not depend on the time zone
    // of the machine.
    const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9));
    const std::int64_t seconds = local.toSecsSinceEpoch();
    struct Row {
        const char *name;
        DateFormat format;
        std::int64_t seconds;
        QString expected;
    };
    // A text that is not empty begins with a blank. A time that cannot be shown keeps the layout
    // of its format with dashes for the digits, so its length is that of a real date. The last
    // row's product, 12,614,400,000,000 seconds, does not fit in 32 bits, hence the cast of its
    // first factor.
    const Row rows[] = {
        {"date", DateFormat::Date, seconds, u" 24/03/05"_qs},
        {"time", DateFormat::Time, seconds, u" 14:07:09"_qs},
        {"date-time", DateFormat::DateTime, seconds, u" 24/03/05 14:07:09"_qs},
        {"four-digit", DateFormat::FourDigitDate, seconds, u" 2024/03/05"_qs},
        {"four-digit-date-time", DateFormat::FourDigitDateTime, seconds, u" 2024/03/05 14:07:09"_qs},
        {"none", DateFormat::None, seconds, {}},
        {"beyond-any-calendar", DateFormat::FourDigitDateTime, std::numeric_limits<std::int64_t>::max(),
         u" ----/--/-- --:--:--"_qs},
        {"far-past", DateFormat::Date, std::numeric_limits<std::int64_t>::min(), u" --/--/--"_qs},
        {"year-beyond-9999", DateFormat::FourDigitDate, std::int64_t(400000) * 365 * 86400, u" ----/--/--"_qs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dateText(row.format, row.seconds), row.expected);
    }
    EXPECT_EQ(dateFormatFor(0x1005007C), DateFormat::FourDigitDateTime);
    EXPECT_EQ(dateFormatFor(0x10040), DateFormat::Time);
}

TEST(EntryLineTextTest, CuttingEndsWithTheEllipsisWithinTheWidth)
{
    // QFontMetrics needs a QGuiApplication, which keeps a reference to argc; argc must therefore
    // outlive it.
    int argc = 0;
    QGuiApplication app(argc, nullptr);
    const QFontMetrics metrics(QFont(QStringLiteral("Noto Sans Mono CJK JP"), 12));
    const QString ellipsis = QStringLiteral("...");
    const int ellipsisWidth = metrics.horizontalAdvance(ellipsis);
    const QString huge(100000, u'W');
    struct Row {
        const char *name;
        QString text;
        int width;
    };
    const Row rows[] = {
        {"long-name", u"a-very-long-file-name-indeed.txt"_qs, 120},
        {"huge-name", huge, 300},
        {"wide-characters", u"\u65E5\u672C\u8A9E\u306E\u9577\u3044\u540D\u524D\u30D5\u30A1\u30A4\u30EB"_qs, 90},
        {"surrogate-pairs", QString::fromUcs4(U"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605"), 50},
        {"no-room-at-all", u"abcdef"_qs, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString cut = cutText(row.text, row.width, metrics, ellipsis, ellipsisWidth);
        EXPECT_TRUE(cut.endsWith(ellipsis));
        // At width 2 the ellipsis itself does not fit but is still returned, so that row cannot be
        // held to its width.
        if (row.width > ellipsisWidth) {
            EXPECT_LE(metrics.horizontalAdvance(cut), row.width);
        }
        // The unit before the three dots is at size - 4. A high surrogate there would mean a pair
        // was cut in half. The max keeps the index valid when nothing but the ellipsis is left.
        EXPECT_FALSE(cut.at(std::max<qsizetype>(0, cut.size() - 4)).isHighSurrogate());
    }
    EXPECT_EQ(cutText(u"short"_qs, 500, metrics, ellipsis, ellipsisWidth), u"short"_qs);
}
