#pragma once

#include "platform/FileSystem.h"

#include <QString>

#include <cstdint>

namespace vexo {

// The free-space figures of a pane's root, as the information strip, the
// drive information and cluster-rounded mark totals use them. Empty (not
// known) for the drive list, network levels and when the query failed.
struct FreeSpaceFigures {
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint64_t freeClusters = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    QString description; // set by places that describe their storage
    bool known = false;

    std::uint64_t clusterSize() const { return std::uint64_t(bytesPerSector) * sectorsPerCluster; }

    // A file system's allocation unit is its cluster; the device's logical
    // sector, when known and a divisor of it, its sector.
    static FreeSpaceFigures fromVolume(const platform::VolumeSpace &space)
    {
        FreeSpaceFigures figures;
        figures.known = true;
        figures.totalBytes = space.totalBytes;
        figures.freeBytes = space.freeBytes;
        if (space.sectorSize > 0 && space.blockSize >= space.sectorSize && space.blockSize % space.sectorSize == 0) {
            figures.bytesPerSector = space.sectorSize;
            figures.sectorsPerCluster = space.blockSize / space.sectorSize;
        } else {
            figures.bytesPerSector = space.blockSize;
            figures.sectorsPerCluster = 1;
        }
        const std::uint64_t cluster = figures.clusterSize();
        figures.freeClusters = cluster ? space.freeBytes / cluster : 0;
        return figures;
    }
};

} // namespace vexo
