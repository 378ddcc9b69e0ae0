#pragma once

#include <QString>

namespace vexo {

// The kind of a place: 0 the real file system, then the modules that serve
// the inside of archives and other virtual folders. The numbers are kept
// in settings and passed to every operation.
namespace VirtualKind {
constexpr int RealFileSystem = 0;
constexpr int Detect = 1; // a request: find the module from the file
constexpr int SevenZip = 2;
constexpr int Zip = 3;
constexpr int Lha = 4;
constexpr int Lha32 = 5;
constexpr int Tar = 6;
constexpr int Cab = 7;
constexpr int Rar = 8;
constexpr int Iso = 9;
constexpr int WinShell = 10;
constexpr int Ftp = 11;
constexpr int Mtp = 12;
constexpr int Nested = 13; // an archive inside an archive
constexpr int FirstSusie = 14;
// The archiver modules of this library (2 to 9).
constexpr int FirstArchiver = SevenZip;
constexpr int LastArchiver = Iso;

// The name archiver lists show ("" for kinds never offered there).
QString displayName(int kind);
} // namespace VirtualKind

} // namespace vexo
