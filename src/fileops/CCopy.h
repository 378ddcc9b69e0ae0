#pragma once

#include "fileops/CFileBox.h"
#include "fileops/CopyProgress.h"
#include "fileops/SameNameRule.h"

#include <QStringList>

#include <optional>

namespace vexo {

// Copy and move of the selected entries into one destination folder, in
// the program's own style: for every file a log line with its target,
// "  ... Copied" / "  ... Moved" / "  ... Skipped" / "  ... Error" after
// it, the same-name rules for a taken name (SameNameRule, asked through
// dialog 142), and for every folder the target made (or merged into, when
// it is there), filled and given the source's times and permissions.
//
// A file is never copied onto itself or onto another link to itself (the
// files' device and inode decide, not their names). A target is replaced
// only by renaming the finished copy over it, so a failure or a cancel
// leaves the old target whole. A move within one file system is one rename
// (a folder with all it holds); across file systems the copy is complete
// and on the disk before the source goes. A folder is never copied or
// moved into itself. Places inside archives go through the services'
// VirtualTransfer. Runs on the walk's thread (see CMarkFile).
class CCopy : public CFileBox {
public:
    // destinationRoot: the destination folder ending in '/' (for a virtual
    // destination its whole virtual path).
    CCopy(OperationServices &services, int destinationKind, bool move, const QString &destinationRoot);

    // Told when a typed new name is a path rather than one name.
    static constexpr int kNotAnEntryNameMessage = 62109;

    // The CopyEx lists: a file must match an include pattern (when there
    // are any) and no exclude pattern; a folder only no exclude pattern.
    void setPatterns(const QStringList &include, const QStringList &exclude);

    int OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
               const CFileInfo &entry) override;
    int OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                    const CFileInfo &entry) override;

    // Whether the pattern lists leave the entry out. A file that matches
    // an include and an exclude pattern both is asked about (string 411);
    // Cancel there stops the run and leaves it out.
    bool IsFilteredOut(const QString &name, bool isDirectory);

    // One file (or link, or special file) to destination; replace: an
    // existing target is replaced.
    OpOutcome CopyEntry(const QString &source, const QString &destination, bool replace);
    OpOutcome MoveEntry(const QString &source, const QString &destination, bool replace);

    bool isMove() const { return m_move; }
    int destinationKind() const { return m_destinationKind; }

protected:
    QString OperationCaption() const override;

private:
    struct Existing {
        std::int64_t modified = 0;
        std::uint64_t size = 0;
        bool sameFile = false;
    };
    // The item at destination, compared with the source.
    std::optional<Existing> existingTarget(const QString &source, const QString &destination) const;
    bool renameAllowed() const;
    // A folder with a virtual side: extracted or packed whole.
    int transferVirtualDirectory(const QString &name, const QString &sourceDirectory, const QString &destination,
                                 const QString &relativeDirectory);
    int copyRealDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                          const CFileInfo &entry);
    bool isTransfer(const QString &source, const QString &destinationFolder) const;

    int m_destinationKind;
    bool m_move;
    QString m_root;
    SameNameRule m_sameName;
    QStringList m_include;
    QStringList m_exclude;
    CopyProgress m_progress;
};

} // namespace vexo
