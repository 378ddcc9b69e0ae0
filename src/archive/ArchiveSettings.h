#pragma once

#include "archive/ArchiveContext.h"

namespace vexo {

class IniFile;

// The keys of section [Archive]: the member-name code and the limits that
// stop an archive bomb. A value outside its range reads as the default.
//   NameCode=0            0 automatic, 1 CP932, 2 EUC-JP, 3 UTF-8
//   MaxExpandedGB=50      1 to 1048576
//   MaxMembers=1000000    1 to 2147483647
namespace ArchiveSettings {
void read(const IniFile &file, ArchiveContext &context);
} // namespace ArchiveSettings

} // namespace vexo
