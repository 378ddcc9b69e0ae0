#pragma once

#include <QString>

namespace vexo {

class CFileInfo;

// The details text of the attribute dialog for one entry: its attribute
// word with the names of the set bits, for a symbolic link its tag and
// target, a file's size (and its size on the disk when that is smaller),
// its permission bits and its three times in local time, one per line:
//   FileAttributes:	00000021 (ReadOnly,Archive) ...
//   Write Time:	2024/03/05 14:07:09
// Reads the item at path for what the entry does not carry.
class AttributeDetails {
public:
    static QString text(const CFileInfo &entry, const QString &path);

    // "%08X (" + the names of the set bits joined by ',' + ")".
    static QString attributeWord(std::uint32_t attributes);
};

} // namespace vexo
