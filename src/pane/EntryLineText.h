#pragma once

#include "pane/DateText.h"

#include <QString>

#include <cstdint>

class QFontMetrics;

namespace vexo {

class CFileInfo;

struct EntryTextOptions {
    bool extensionColumn = false;   // FilerOpt 0x8
    bool directoriesWhole = false;  // FilerOpt 0x40000
    int extWidth = 4;               // ExtWidth
    int sizeDisplayMode = 2;
    DateFormat dateFormat = DateFormat::None;
};

// The texts of one pane line before they are fitted to their columns.
struct EntryLineText {
    QString name;      // in the name column, or across name and extension when wholeName
    QString extension; // "." + extension in the extension column, or ""
    QString size;      // right-aligned in the size column
    QString date;      // after the size column
    bool wholeName = false;
    // Drive-list rows: the part of the shown text after its tab, drawn from
    // the extension column on.
    QString detail;

    static EntryLineText of(const CFileInfo &entry, const EntryTextOptions &options);
};

// The name as a line shows it: control characters escaped (a tab or a line
// break in a name must not break the line), every byte that is not UTF-8
// as U+FFFD.
//   "a<TAB>b" => "a\\tb",  "a<0x01>" => "a\\x01",  "x\xFF" (decoded) => "x\uFFFD"
QString displayName(const QString &name);

// text cut to width pixels: as many leading characters as fit in width less
// the ellipsis, then the ellipsis; the text itself when it fits. A pair of
// surrogates is never split.
QString cutText(const QString &text, int width, const QFontMetrics &metrics, const QString &ellipsis,
                int ellipsisWidth);

} // namespace vexo
