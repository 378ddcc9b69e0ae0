/*
 * Presents the inside of an archive as a pane listing and reads single members into memory. A
 * listing opens the module, loads the index where there is one, walks the folder with FindFirst
 * and FindNext into a separate list, and hands that list over at the end. Failures return before
 * the hand-over, so the caller's entries change only on success.
 */
#include "archive/VirtualDirectory.h"

#include "archive/ArchiveIndex.h"
#include "archive/ArchiveServices.h"
#include "archive/CAllArchive.h"
#include "archive/CArchiveBaseArchiver.h"
#include "archive/MemberPath.h"
#include "pane/CFileInfoArray.h"
#include "pane/CMultiWildName.h"
#include "pane/DirectoryReader.h"

#include <cerrno>

namespace vexo {

namespace {
constexpr int kTextNoSuchMember = 61607;
}

Result<QString> ListVirtualDirectory(ArchiveServices &services, CFileInfoArray &entries, int kind,
                                     const QString &outerPath, const QString &innerDirectory,
                                     const CMultiWildName &mask, int readOptions, bool keepDirectoryNamesWhole,
                                     int forcedInnerKind, platform::ListingControl *control)
{
    if (!mask.isValid())
        return Error::fromErrno(EINVAL, outerPath);
    CAllArchive owner(services);
    if (Result<void> opened = owner.OpenModule(outerPath, kind, forcedInnerKind); !opened)
        return opened.error();
    CArchiveBase &module = *owner.module();
    // Read the headers here, where the read can be watched and cancelled.
    int unsafe = 0;
    // Only archiver modules have an index to load and count; for other modules unsafe stays 0.
    if (auto *archiver = dynamic_cast<CArchiveBaseArchiver *>(&module)) {
        Result<std::shared_ptr<const ArchiveIndex>> index = archiver->index(control);
        if (!index)
            return index.error();
        unsafe = (*index)->unsafeCount();
    }
    // The module is asked for "docs/" even when the caller passes "docs". An empty string stays
    // empty and means the root.
    QString folder = innerDirectory;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    ArchiveEntryInfo info;
    int found = module.FindFirst(folder, info);
    QString prefix;
    // FindFirst gives 0 for an entry, -1 for none and -2 for an error. An empty root is tried once
    // more below the module's root prefix; if that also gives -1, the result is an empty list and
    // not an error.
    if (found == -1 && folder.isEmpty()) {
        prefix = module.GetRootPrefix();
        if (!prefix.isEmpty())
            found = module.FindFirst(prefix, info);
    }
    if (found == -2)
        return module.lastError();

    CFileInfoArray read;
    int order = 0;
    if (!(readOptions & DirectoryReader::LeaveOutParent)) {
        read.addParentEntry(0, order++);
        // Its line shows the archive file's own times (the way out of it).
        Result<platform::FileStatus> archive =
            platform::fileSystem().status(outerPath, platform::FileSystem::Links::Follow);
        // If the status fails, the parent line just keeps the times it was created with.
        if (archive) {
            CFileInfo &parent = read.at(0);
            parent.created = archive->created;
            parent.accessed = archive->accessed;
            parent.written = archive->written;
        }
    }
    for (; found == 0; found = module.FindNext(info)) {
        const bool isFolder = info.attributes & platform::FileAttribute::Directory;
        // Tested before the mask, so hidden entries count as left out even when the mask would
        // have rejected them. Entries rejected by the mask are not counted.
        if ((readOptions & DirectoryReader::LeaveOutHidden) && (info.attributes & platform::FileAttribute::Hidden)) {
            read.addLeftOut(1);
            continue;
        }
        if (!mask.match(info.name))
            continue;
        auto entry = std::make_unique<CFileInfo>();
        entry->flags = info.attributes;
        entry->setName(info.name, isFolder, keepDirectoryNamesWhole);
        entry->created = info.created;
        // The access time is filled from the modification time, as the write time is.
        entry->accessed = info.modified;
        entry->written = info.modified;
        // A size of 0 is believed unless extractSize is negative: 0 with -1 becomes kUnknownSize,
        // while 0 with 0 is an empty file. Folders show 0.
        entry->size = isFolder ? 0 : (info.size == 0 && info.extractSize < 0 ? kUnknownSize : info.size);
        entry->order = order++;
        read.append(std::move(entry));
    }
    // The count covers the whole archive and not one folder, so it is added only to the listing of
    // the root.
    if (folder.isEmpty())
        read.addLeftOut(unsafe);
    if (readOptions & DirectoryReader::Append) {
        const int leftOut = read.leftOutCount();
        // Taken before the loop because entries grows inside it. With 10 entries present, the new
        // orders 0, 1, 2 become 10, 11, 12.
        const int base = entries.size();
        for (auto &entry : read.entries()) {
            entry->order += base;
            entries.append(std::move(entry));
        }
        entries.addLeftOut(leftOut);
    } else {
        entries.takeOver(read);
    }
    return prefix;
}

Result<QByteArray> ReadEntryToMemory(ArchiveServices &services, CArchiveBase &module, const QString &innerName)
{
    const std::optional<ArchiveEntryInfo> info = module.GetItemInfo(innerName);
    if (!info)
        return Error::withMessage(kTextNoSuchMember, innerName);
    if (info->attributes & platform::FileAttribute::Directory)
        return Error::fromErrno(EISDIR, innerName);
    // Only an exact 0 skips extraction. A negative extractSize goes on to the module, which gets
    // the memory limit along with the name.
    if (info->extractSize == 0)
        return QByteArray();
    return module.ExtractToMemory(innerName, services.context().limits.maxMemoryBytes);
}

} // namespace vexo
