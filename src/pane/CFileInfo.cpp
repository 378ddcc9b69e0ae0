/*
 * Turns a directory item into a list entry and keeps the rule for splitting its name. fromItem
 * fills the fields and hands the name to setName, which stores where the extension starts, so that
 * baseName and extension can cut the name without searching again. Shown text and thumbnail share
 * one lazily allocated side record, of which a copy takes only the text.
 */
#include "pane/CFileInfo.h"

#include "platform/FileSystem.h"

#include <QImage>

namespace vexo {

struct CFileInfo::Extra {
    QString shownText;
    std::unique_ptr<QImage> thumbnail;
};

CFileInfo::CFileInfo(const CFileInfo &other)
    : mark(other.mark), flags(other.flags), reparseTag(other.reparseTag), created(other.created),
      accessed(other.accessed), written(other.written), size(other.size), order(other.order),
      pictureState(other.pictureState), icon(other.icon), m_name(other.m_name),
      m_extensionIndex(other.m_extensionIndex), m_hasDot(other.m_hasDot)
{
    // A copy is a listing copy: the picture belongs to the original.
    if (other.m_extra && !other.m_extra->shownText.isNull())
        setShownText(other.m_extra->shownText);
    pictureState = 0;
    icon = 0;
}

CFileInfo &CFileInfo::operator=(const CFileInfo &other)
{
    // Self-assignment must be skipped: going through the copy would drop the entry's own thumbnail
    // and zero its pictureState and icon.
    if (this != &other) {
        CFileInfo copy(other);
        std::swap(*this, copy);
    }
    return *this;
}

// Defaulted here, where Extra is complete, because deleting it through the unique_ptr needs the
// full type. Moves, unlike copies, carry the thumbnail along.
CFileInfo::CFileInfo() = default;
CFileInfo::CFileInfo(CFileInfo &&other) noexcept = default;
CFileInfo &CFileInfo::operator=(CFileInfo &&other) noexcept = default;
CFileInfo::~CFileInfo() = default;

std::unique_ptr<CFileInfo> CFileInfo::fromItem(const platform::DirectoryItem &item, bool keepDirectoryNamesWhole)
{
    auto entry = std::make_unique<CFileInfo>();
    const platform::FileStatus &status = item.status;
    entry->flags = status.attributes;
    entry->reparseTag = status.reparseTag;
    entry->created = status.created;
    entry->accessed = status.accessed;
    entry->written = status.written;
    entry->size = status.isDirectory() ? 0 : status.size;
    entry->setName(item.name, status.isDirectory(), keepDirectoryNamesWhole);
    return entry;
}

namespace {

// The dot that starts the extension, or -1.
qsizetype extensionDot(const QString &name, bool isDirectory, bool keepDirectoryNamesWhole)
{
    if (isDirectory && keepDirectoryNamesWhole)
        return -1;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || name.lastIndexOf(u'/') > dot)
        return -1;
    return dot;
}

} // namespace

int CFileInfo::extensionIndex(const QString &name, bool isDirectory, bool keepDirectoryNamesWhole)
{
    const qsizetype dot = extensionDot(name, isDirectory, keepDirectoryNamesWhole);
    return int(dot < 0 ? name.size() : dot + 1);
}

void CFileInfo::setName(const QString &name, bool isDirectory, bool keepDirectoryNamesWhole)
{
    m_name = name;
    const qsizetype dot = extensionDot(name, isDirectory, keepDirectoryNamesWhole);
    m_hasDot = dot >= 0;
    // For "a.tar.gz" the dot is at 5, so the index is 6 and the base name "a.tar". "ab" and "a."
    // both give 2; only m_hasDot tells them apart.
    m_extensionIndex = int(dot < 0 ? name.size() : dot + 1);
}

QString CFileInfo::baseName() const
{
    // Null, not empty, means unset: an empty non-null text still replaces the name.
    if (m_extra && !m_extra->shownText.isNull())
        return m_extra->shownText;
    return m_hasDot ? m_name.left(m_extensionIndex - 1) : m_name;
}

void CFileInfo::setShownText(const QString &text)
{
    if (!m_extra)
        m_extra = std::make_unique<Extra>();
    m_extra->shownText = text;
}

QImage *CFileInfo::thumbnail() const
{
    return m_extra ? m_extra->thumbnail.get() : nullptr;
}

void CFileInfo::setThumbnail(std::unique_ptr<QImage> image)
{
    if (!m_extra) {
        if (!image)
            return;
        m_extra = std::make_unique<Extra>();
    }
    // Frees the previous image, so pointers obtained earlier from thumbnail() dangle.
    m_extra->thumbnail = std::move(image);
}

} // namespace vexo
