#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace vexo {

class CDirView;
class CFileInfo;

// What the file-type table knows of a file's head: its header text, or "".
// Implementations read the file only through
// platform::FileSystem::readFileHead, which never opens anything but a
// regular file.
using HeaderTextSource = std::function<QString(const QString &path, const CFileInfo &entry)>;

// The status-bar text for a pane's cursor entry by StatusBarFlag (0x1 the
// name, 0x2 the header, both "name - header"). The header is not asked for
// on the drive list, network levels, virtual places, drives whose bit is
// set in titleNotDispDrv (bit n: drive letter 'A' + n; driveLetterIndex -1
// when the place has no letter) and for anything but a plain file.
QString cursorStatusText(const CDirView &pane, std::uint16_t statusBarFlag, std::uint32_t titleNotDispDrv,
                         int driveLetterIndex, const HeaderTextSource &header);

} // namespace vexo
