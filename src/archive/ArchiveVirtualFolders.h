#pragma once

#include "pane/VirtualFolderSource.h"

namespace vexo {

class ArchiveServices;

// The archive library's side of the panes' virtual places: splits a place,
// detects or takes the archive's kind, lists its folder, keeps the pane's
// archive choice, releases extracted inner archives that no pane shows any
// more, and extracts members for opening.
class ArchiveVirtualFolders : public VirtualFolderSource {
public:
    explicit ArchiveVirtualFolders(ArchiveServices &services) : m_services(services) {}

    Result<std::optional<Listing>> readVirtualFolder(CFileInfoArray &list, const QString &path, int kind,
                                                     int paneIndex, const CMultiWildName &mask, int readOptions,
                                                     bool keepDirectoryNamesWhole,
                                                     platform::ListingControl &control) override;
    void placeLeft(const QString &leftPath, const QString &newPath, const QString &otherPath) override;
    // When the name ends in an archive extension and, for a real file, a
    // module recognises its content (a member's is not at hand).
    bool isEnterable(const QString &path) override;
    QString errorText(const Error &error) override;
    Result<QString> extractForOpening(const QString &path, int kind) override;
    // The bytes of the member at path (a file inside a virtual place of the
    // kind), read whole into memory for the text viewer.
    Result<QByteArray> readMember(const QString &path, int kind);

    // "x.zip", "a.tar.gz", "b.LZH" => true; "notes.txt" => false
    static bool hasArchiveExtension(const QString &name);

private:
    ArchiveServices &m_services;
};

} // namespace vexo
