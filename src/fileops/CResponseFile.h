#pragma once

#include "fileops/CMarkFile.h"
#include "fileops/VirtualTransfer.h"

#include <QList>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <functional>
#include <memory>

namespace vexo {

// Writes a pane's selection as a list for an archive module: one line per
// item into a new temporary file ("$$$" and a unique part, in the user's
// temporary folder), deleted when the object goes, and the same items in
// memory for the modules that take them so. Names are exact names of any
// length, never patterns ("what?.txt" is one file); lines are UTF-8 with a
// line feed.
//
// Options (the list-file options of the archive kind):
//   0x10 each line in double quotes
//   low four bits: 4 the relative folder before the name, 8 the pane's
//        path inside its archive, then the relative folder
//   0x20 a folder is one line with its own name; 0x80 a folder is walked
//        and its files listed instead; without either a folder is its name
//        followed by "/*.*", the program's own whole-folder form
class CResponseFile : public CMarkFile {
public:
    static constexpr std::uint32_t kQuoted = 0x10;
    static constexpr std::uint32_t kRelativePath = 0x4;
    static constexpr std::uint32_t kInnerPath = 0x8;
    static constexpr std::uint32_t kFolderByName = 0x20;
    static constexpr std::uint32_t kFolderContents = 0x80;

    using LineTransform = std::function<QString(const QString &line)>;

    CResponseFile(OperationServices &services, std::uint32_t options, LineTransform transform = {});

    // Writes the selection; false when the file cannot be written (the
    // selection is then not walked) or nothing was selected.
    bool write(CDirView &pane, MarkSelection selection);

    QString fileName() const { return m_file ? m_file->fileName() : QString(); }
    // The items as the lines name them, without quotes or transform.
    const QList<VirtualTransfer::Item> &items() const { return m_items; }

    int OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
               const CFileInfo &entry) override;
    int OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                    const CFileInfo &entry) override;

private:
    QString prefixFor(const QString &relativeDirectory) const;
    void addLine(const QString &path, bool wholeFolder, bool asPattern);

    std::uint32_t m_options;
    LineTransform m_transform;
    QString m_innerPath;
    std::unique_ptr<QTemporaryFile> m_file;
    QList<VirtualTransfer::Item> m_items;
    bool m_writeFailed = false;
};

} // namespace vexo
