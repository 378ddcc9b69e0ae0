/*
 * Turns the place of an archive nested in others into a file on disk, extracting one level after
 * another into work folders of their own. A lookup starts from the deepest level already recorded,
 * or else from the outermost real file, and each new copy becomes the archive the next level is
 * read from. New levels join the shared records together, after the last one succeeded. The
 * records own their work folders, and one mutex guards them.
 */
#include "archive/CVirtualArchiveControl.h"

#include "archive/ArchiveServices.h"
#include "archive/CAllArchive.h"
#include "archive/MemberPath.h"
#include "archive/VirtualKind.h"
#include "pane/PlacePath.h"
#include "platform/FileSystem.h"

#include <cerrno>

namespace vexo {

namespace {
constexpr int kTextNotAnArchive = 61601;
}

// Takes no lock, so no other thread may still be using the object, and the work area of the
// services must still exist.
CVirtualArchiveControl::~CVirtualArchiveControl()
{
    for (const CVirtualArchiveData &record : m_records)
        m_services.workArea().RemoveWorkFolder(record.workFolder);
}

int CVirtualArchiveControl::recordCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_records.size());
}

Result<CVirtualArchiveData> CVirtualArchiveControl::FindOrCreateNested(const QString &virtualPath)
{
    // Held during extraction too, so a second thread asking for the same place waits and then
    // finds the record. QMutex is not recursive: nothing called from here may come back into this
    // class.
    QMutexLocker lock(&m_mutex);
    const QStringView separator = PlacePath::kArchiveSeparator;
    const CVirtualArchiveData *deepest = nullptr;
    for (const CVirtualArchiveData &record : m_records) {
        if (record.virtualPath == virtualPath)
            return record;
        // The separator is part of the comparison, so a record for "c.lzh" is not taken as the
        // parent of something in "c.lzh2". The longest match leaves the fewest levels to extract.
        if (virtualPath.startsWith(record.virtualPath + separator.toString())
            && (!deepest || record.virtualPath.size() > deepest->virtualPath.size()))
            deepest = &record;
    }
    QString currentPath;
    int currentKind = 0;
    qsizetype done = 0; // where the part already extracted ends in virtualPath
    if (deepest) {
        currentPath = deepest->extractedPath;
        currentKind = deepest->kind;
        done = deepest->virtualPath.size();
    } else {
        // The outermost archive: the first separator after a real file.
        qsizetype first = -1;
        // A folder or file name may itself contain the separator, so each position is tried until
        // the text before it is a regular file. Starting at 1 keeps that text from being empty.
        for (qsizetype at = virtualPath.indexOf(separator, 1); at >= 0; at = virtualPath.indexOf(separator, at + 1)) {
            Result<platform::FileStatus> status =
                platform::fileSystem().status(virtualPath.left(at), platform::FileSystem::Links::Follow);
            if (status && status->type == platform::FileType::Regular) {
                first = at;
                break;
            }
        }
        if (first < 0)
            return Error::fromErrno(ENOENT, virtualPath, kTextNotAnArchive);
        currentPath = virtualPath.left(first);
        // A kind that is still 0 after both attempts is refused in the first round of the loop
        // below.
        currentKind = m_services.DetectKind(currentPath, 0);
        if (currentKind == 0)
            currentKind = m_services.DetectKind(currentPath, 2);
        done = first;
    }
    // Each further level: the text after the previous separator names an
    // archive inside the current one.
    std::vector<CVirtualArchiveData> built;
    // At the top of each round currentPath is the file on disk for the archive at
    // virtualPath.left(done). For "/d/a.zip\\b/c.lzh" the first round starts after a.zip and takes
    // b/c.lzh as the member.
    while (done < virtualPath.size()) {
        const qsizetype start = done + separator.size();
        qsizetype end = virtualPath.indexOf(separator, start);
        if (end < 0)
            end = virtualPath.size();
        const QString member = MemberPath::normalize(virtualPath.mid(start, end - start)).path;
        // Covers the levels finished in this call. The folder of the level in progress is not in
        // built yet and has to be removed separately.
        auto discard = [&] {
            for (const CVirtualArchiveData &record : built)
                m_services.workArea().RemoveWorkFolder(record.workFolder);
        };
        if (member.isEmpty() || currentKind == 0) {
            discard();
            return Error::fromErrno(ENOENT, virtualPath.left(end), kTextNotAnArchive);
        }
        Result<QString> folder = m_services.workArea().CreateWorkFolder();
        if (!folder) {
            discard();
            return folder.error();
        }
        CVirtualArchiveData record;
        record.workFolder = *folder;
        CAllArchive owner(m_services);
        Result<void> opened = owner.OpenModule(currentPath, currentKind);
        ExtractOptions options;
        // Without paths b/c.lzh lands directly in the work folder as c.lzh, which is where
        // extractedPath expects it. The name is appended as it is, so the folder path must end in
        // a slash.
        options.withPaths = false;
        const ExtractOutcome outcome = opened ? owner.module()->ExtractItems({member, false}, *folder, options)
                                              : ExtractOutcome::failure(opened.error());
        record.extractedPath = *folder + MemberPath::fileNameOf(member);
        // An extraction can succeed and still write nothing; that is reported as ENOENT for this
        // level.
        if (!outcome.ok() || outcome.filesWritten == 0) {
            m_services.workArea().RemoveWorkFolder(*folder);
            discard();
            if (!outcome.ok())
                return outcome.status == ExtractOutcome::Status::Cancelled ? Error::cancelled() : outcome.error;
            return Error::fromErrno(ENOENT, virtualPath.left(end), kTextNotAnArchive);
        }
        record.virtualPath = virtualPath.left(end);
        record.kind = m_services.DetectKind(record.extractedPath, 2);
        if (record.kind == 0) {
            m_services.workArea().RemoveWorkFolder(*folder);
            discard();
            return Error::fromErrno(EILSEQ, record.virtualPath, kTextNotAnArchive);
        }
        currentPath = record.extractedPath;
        currentKind = record.kind;
        built.push_back(std::move(record));
        done = end;
    }
    if (built.empty())
        return Error::fromErrno(ENOENT, virtualPath, kTextNotAnArchive);
    // Added from outer to inner, so the last record is the one asked for. It is returned as a
    // copy.
    for (CVirtualArchiveData &record : built)
        m_records.push_back(std::move(record));
    return m_records.back();
}

void CVirtualArchiveControl::ReleaseNested(const QString &prefix)
{
    QMutexLocker lock(&m_mutex);
    const QString below = prefix + PlacePath::kArchiveSeparator.toString();
    // The prefix needs no record of its own: releasing "/d/a.zip" also drops "/d/a.zip\\b/c.lzh".
    // The folder is removed inside the predicate, which runs once per record. Copies handed out
    // earlier then name a path that is gone.
    std::erase_if(m_records, [&](const CVirtualArchiveData &record) {
        if (record.virtualPath != prefix && !record.virtualPath.startsWith(below))
            return false;
        m_services.workArea().RemoveWorkFolder(record.workFolder);
        return true;
    });
}

} // namespace vexo
