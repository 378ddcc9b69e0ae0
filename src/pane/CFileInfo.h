#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class QImage;

namespace vexo {

namespace platform {
struct DirectoryItem;
}

// Flag bits of an entry: the attribute bits of platform::FileAttribute in
// the low bits, plus the program's own.
namespace EntryFlag {
constexpr std::uint32_t ReadOnly = 0x1;
constexpr std::uint32_t Hidden = 0x2;
constexpr std::uint32_t System = 0x4;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t ReparsePoint = 0x400;
constexpr std::uint32_t Compressed = 0x800;
constexpr std::uint32_t CloudOnly = 0x400000;
constexpr std::uint32_t Parent = 0x8000000;
constexpr std::uint32_t Special = 0x40000000;
constexpr std::uint32_t Network = 0x80000000;
constexpr int NetworkDisplayTypeShift = 16;
constexpr std::uint32_t NetworkDisplayTypeMask = 0xF0000;
} // namespace EntryFlag

// Display types of network items (bits 16 to 19 of the flags).
namespace NetworkDisplayType {
constexpr std::uint32_t Generic = 0;
constexpr std::uint32_t Domain = 1;
constexpr std::uint32_t Server = 2;
constexpr std::uint32_t Share = 3;
constexpr std::uint32_t File = 4;
constexpr std::uint32_t Group = 5;
constexpr std::uint32_t Network = 6;
constexpr std::uint32_t Root = 7;
constexpr std::uint32_t Directory = 9;
} // namespace NetworkDisplayType

constexpr std::uint64_t kUnknownSize = ~std::uint64_t(0);

// One listed item. Kept compact (about 100 bytes and the name's text): data
// only a few rows need (the shown text of drive-list rows, thumbnails) sits
// in a side record allocated on first use.
class CFileInfo {
public:
    CFileInfo();
    CFileInfo(const CFileInfo &other);
    CFileInfo &operator=(const CFileInfo &other);
    CFileInfo(CFileInfo &&other) noexcept;
    CFileInfo &operator=(CFileInfo &&other) noexcept;
    ~CFileInfo();

    // An entry from a listed item; directories keep their name whole when
    // keepDirectoryNamesWhole (FilerOpt 0x40000).
    static std::unique_ptr<CFileInfo> fromItem(const platform::DirectoryItem &item, bool keepDirectoryNamesWhole);

    // Where the extension of name starts (after its dot), or name's length
    // when it has none. The dot counts when it is not the name's first
    // character and lies after the last '/' (search-result names hold
    // relative paths):
    //   "a.b" => 2,  ".profile" => 8 (none),  "sub/.profile" => 5,
    //   "sub.d/Makefile" => 14 (none),  "a." => 2 (an empty extension)
    static int extensionIndex(const QString &name, bool isDirectory, bool keepDirectoryNamesWhole);

    // The name, with its extension position worked out.
    void setName(const QString &name, bool isDirectory, bool keepDirectoryNamesWhole);

    const QString &name() const { return m_name; }
    // The name without its extension (and its dot), or the whole name; for
    // a special row or a network item with a shown text, that text.
    QString baseName() const;
    QStringView extension() const { return QStringView(m_name).mid(m_extensionIndex); }
    int extensionIndexInName() const { return m_extensionIndex; }
    bool hasExtension() const { return m_hasDot; }

    // The text shown for a drive-list row or a network item.
    void setShownText(const QString &text);

    std::uint8_t mark = 0;
    std::uint32_t flags = 0;
    std::uint32_t reparseTag = 0;
    std::int64_t created = 0;
    std::int64_t accessed = 0;
    std::int64_t written = 0;
    std::uint64_t size = 0;
    // Position in reading order; after a sort, the position in the list.
    // 32 bits: a 16-bit order wraps in folders of more than 32,767 items.
    std::int32_t order = 0;
    std::uint16_t pictureState = 0;
    std::int64_t icon = 0;

    bool isParent() const { return flags & EntryFlag::Parent; }
    bool isDirectory() const { return flags & EntryFlag::Directory; }
    bool isSpecial() const { return flags & EntryFlag::Special; }
    bool isNetworkItem() const { return flags & EntryFlag::Network; }
    bool isHidden() const { return flags & EntryFlag::Hidden; }
    bool isSizeKnown() const { return size != kUnknownSize; }

    QImage *thumbnail() const;
    void setThumbnail(std::unique_ptr<QImage> image);

private:
    struct Extra;
    QString m_name;
    std::int32_t m_extensionIndex = 0;
    bool m_hasDot = false;
    std::unique_ptr<Extra> m_extra;
};

} // namespace vexo
