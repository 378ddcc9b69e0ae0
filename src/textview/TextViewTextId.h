#pragma once

namespace vexo {

// Ids of the texts the text document reports with (string table, and the
// texts this program added for it). The error boxes show the text, a blank
// and the path, then the system's text for the error code.
namespace TextViewTextId {
constexpr int TooManyLines = 437;      // the layout pass stopped: the line table is full
constexpr int CantOpen = 61900;        // "Can't open", the path
constexpr int CantRead = 61901;        // "Can't read", the archive member's name
constexpr int FailedToMapFile = 61902; // "Failed to map file map": reading a window failed
} // namespace TextViewTextId

} // namespace vexo
