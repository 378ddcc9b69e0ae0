/*
 * Holds the built-in file types as a constant table and hands it out as a read-only view. Row
 * order matters, since the rows are registered in sequence and several rows may share one pattern.
 */
#include "functions/DefaultFileTypes.h"

namespace vexo::DefaultFileTypes {

namespace {

// Short for the flag bit that each row must carry. Rows that need a further bit spell out the
// whole number: 0x2001 is 0x2000 together with this bit.
constexpr std::uint16_t B = 0x0001;

// An archive pattern is repeated once per archiver, so the two *.ZIP rows list 7-zip64.dll first
// and WinShell second. Keep such rows in the intended order when adding one. Rows with a
// headerFormat of 0 also leave the read size, fixed length, rule flags and offset macro at zero or
// empty; a row with a header format fills in at least the read size and the macro.
constexpr DefaultFileType kRows[] = {
    {u"*.EXE", 5, B, u"", 0, 0, 0, 0, u""},
    {u"*.BMP", 2, B, u"", 0, 0, 0, 0, u""},
    {u"*.RLE", 2, B, u"", 0, 0, 0, 0, u""},
    {u"*.LZH", 5, B, u"unlha64x.dll", 0, 0, 0, 0, u""},
    {u"*.LZH", 5, B, u"unlha32.dll", 0, 0, 0, 0, u""},
    {u"*.ZIP", 5, B, u"7-zip64.dll", 0, 0, 0, 0, u""},
    {u"*.ZIP", 5, B, u"WinShell", 0, 0, 0, 0, u""},
    {u"*.jar", 5, B, u"7-zip64.dll", 0, 0, 0, 0, u""},
    {u"*.TAR", 5, B, u"tar64.dll", 0, 0, 0, 0, u""},
    {u"*.TAR", 5, B, u"WinShell", 0, 0, 0, 0, u""},
    {u"*.TGZ", 5, B, u"tar64.dll", 0, 0, 0, 0, u""},
    {u"*.TGZ", 5, B, u"WinShell", 0, 0, 0, 0, u""},
    {u"*.GZ", 5, B, u"tar64.dll", 0, 0, 0, 0, u""},
    {u"*.GZ", 5, B, u"WinShell", 0, 0, 0, 0, u""},
    {u"*.TAZ", 5, B, u"tar64.dll", 0, 0, 0, 0, u""},
    {u"*.BZ2", 5, B, u"tar64.dll", 0, 0, 0, 0, u""},
    {u"*.rpm", 5, B, u"tar64.dll", 0, 0, 0, 0, u""},
    {u"*.CAB", 5, B, u"cab32.dll", 0, 0, 0, 0, u""},
    {u"*.CAB", 5, B, u"WinShell", 0, 0, 0, 0, u""},
    {u"*.RAR", 5, B, u"unrar64j.dll", 0, 0, 0, 0, u""},
    {u"*.RAR", 5, B, u"WinShell", 0, 0, 0, 0, u""},
    {u"*.7z", 5, B, u"7-zip64.dll", 0, 0, 0, 0, u""},
    {u"*.7z", 5, B, u"WinShell", 0, 0, 0, 0, u""},
    {u"*.WAV", 6, B, u"", 0, 0, 0, 0, u""},
    {u"*.MAG", 7, B, u"", 1, 256, 0, 0, u"8"},
    {u"*.JPG", 2, B, u"", 1, 256, 0, 0, u"24"},
    {u"*.JPEG", 2, B, u"", 1, 256, 0, 0, u"24"},
    {u"*.JFIF", 2, B, u"", 0, 0, 0, 0, u""},
    {u"*.GIF", 2, B, u"", 0, 0, 0, 0, u""},
    {u"*.TIF", 2, B, u"", 0, 0, 0, 0, u""},
    {u"*.TIFF", 2, B, u"", 0, 0, 0, 0, u""},
    {u"*.PNG", 2, B, u"", 0, 0, 0, 0, u""},
    {u"*.ICO", 2, B, u"", 0, 0, 0, 0, u""},
    {u"*.MID", 7, B, u"", 2, 256, 0, 0, u"s(0xff,0x3)+2"},
    {u"*.RCP", 7, B, u"", 3, 256, 64, 0, u"32"},
    {u"*.MP3", 4, B, u"", 1, 512, 0, 0x1, u"-s(0x54,0x41,0x47)+3"},
    {u"*.RMP", 4, B, u"", 1, 512, 0, 0x1, u"-s(0x54,0x41,0x47)+3"},
    {u"*.ppt", 8, B, u"", 0, 0, 0, 0, u""},
    {u"*.pptx", 8, B, u"", 0, 0, 0, 0, u""},
    {u"*.doc", 8, B, u"", 0, 0, 0, 0, u""},
    {u"*.docx", 8, B, u"", 0, 0, 0, 0, u""},
    {u"*.pdf", 8, B, u"", 0, 0, 0, 0, u""},
    {u"*.xls", 8, 0x2001, u"", 0, 0, 0, 0, u""},
    {u"*.xlsx", 8, 0x2001, u"", 0, 0, 0, 0, u""},
};

} // namespace

// The span points straight into the static table, so it stays valid for the whole run and callers
// need not copy the rows.
std::span<const DefaultFileType> rows()
{
    return kRows;
}

} // namespace vexo::DefaultFileTypes
