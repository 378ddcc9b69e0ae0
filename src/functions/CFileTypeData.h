#pragma once

#include "functions/CFileCommand.h"
#include "functions/HeaderRule.h"

#include <QList>

namespace vexo {

// One entry of the file-type table: its own command, its header rule and,
// for virtual folders, the archive-type code of each archiver named in
// parameter 1, in the same order.
struct CFileTypeData {
    CFileCommand command;
    HeaderRule header;
    QList<int> archiveTypes;

    bool isBuiltIn() const { return command.flags & FileTypeFlag::BuiltIn; }

    bool operator==(const CFileTypeData &) const = default;
};

} // namespace vexo
