#pragma once

#include <QString>

#include <cstdint>

namespace vexo {

// What opening a file of a type does (the command kind of an entry).
namespace FileTypeKind {
constexpr std::uint32_t Command = 0;        // run a program, macros expanded
constexpr std::uint32_t Association = 1;    // the desktop's association
constexpr std::uint32_t ImageViewer = 2;    // built-in decoders
constexpr std::uint32_t SusieImage = 3;     // image viewer through a plug-in
constexpr std::uint32_t TextViewer = 4;
constexpr std::uint32_t VirtualFolder = 5;  // enter as a virtual directory
constexpr std::uint32_t WaveSound = 6;
constexpr std::uint32_t Nothing = 7;
constexpr std::uint32_t Preview = 8;
constexpr std::uint32_t ExtensionImage = 9; // image viewer through an extension module
constexpr std::uint32_t Count = 10;
} // namespace FileTypeKind

// Flag bits of file types and their commands.
namespace FileTypeFlag {
constexpr std::uint16_t BuiltIn = 0x0001;          // from the defaults or a plug-in
constexpr std::uint16_t RunInProgramFolder = 0x0002; // kind 0
constexpr std::uint16_t WidthGiven = 0x0004;       // kind 4: parameter 1
constexpr std::uint16_t TabSizeGiven = 0x0008;     // kind 4: parameter 2
constexpr std::uint16_t DisplayModeMask = 0x0030;  // kind 4: 0x10 auto, 0x20 text, 0x30 binary
constexpr std::uint16_t TextCodeMask = 0x0700;     // kind 4: text code + 1
constexpr std::uint16_t DpiWarning = 0x2000;       // kind 8
} // namespace FileTypeFlag

// One command of a file type: the type's own, or one of the additional
// commands that Return offers in a popup.
struct CFileCommand {
    std::uint32_t kind = FileTypeKind::TextViewer;
    std::uint16_t flags = 0;
    QString parameter1;
    QString parameter2;

    bool operator==(const CFileCommand &) const = default;
};

} // namespace vexo
