#pragma once

#include <QString>

#include <cstdint>

namespace vexo {

// One entry of a virtual folder as a module reports it.
struct ArchiveEntryInfo {
    std::uint64_t size = 0;
    // What reading the entry into memory must reserve; -1 when unknown.
    std::int64_t extractSize = -1;
    std::int64_t modified = 0; // seconds since 1970 UTC
    std::int64_t created = 0;
    // 0x1 read-only, 0x2 hidden, 0x4 system, 0x10 directory, 0x20 archive,
    // 0x400 a symbolic link.
    std::uint32_t attributes = 0;
    // Relative to the listed folder (a folder only its own name).
    QString name;
};

} // namespace vexo
