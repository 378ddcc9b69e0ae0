#pragma once

#include <QString>

#include <cstdint>

namespace vexo {

class CDirView;

// The two lines of a pane's information strip.
struct InfoStripText {
    QString path;   // first line: the place followed by the mask text
    QString marked; // second line, left: "Marked 2/10  1.50 KB"
    QString right;  // second line, right-aligned: the place tag, else "12.3 GB Free"

    // archiverName names the archiver of kinds 14 and up (and of the
    // innermost archive of kind 13); "" where there is none.
    static InfoStripText of(const CDirView &pane, const QString &archiverName = {});

    // "Marked %d/%d (%dHidden)  %s", without the hidden part when nothing was
    // left out.
    static QString markedLine(int marked, int entries, int leftOut, std::uint64_t markedTotal);

    // The tag naming the kind of place ("" for an ordinary folder):
    // "[SearchResult]" in list mode, then "[DRV]" for the drive list, "[NET]"
    // for a network level, the archive kind's name, "[MTP]" without storage
    // figures, "[<archiver>]" for kinds 14 and up.
    static QString placeTag(const CDirView &pane, const QString &archiverName);
};

} // namespace vexo
