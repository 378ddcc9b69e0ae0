#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace vexo {

class CFileInfo;
class CFileInfoArray;

// The names of a list, case-folded, in one buffer: a zero before every
// name and one at the end, so that a searched text (which holds no zero)
// never runs from one name into the next and "at the start of a name" is
// "just after a zero". Searches keep it across keystrokes; building it for
// 100,000 names takes a few milliseconds, checking that it still fits its
// list a fraction of one. UI thread.
//
// It fits a list while the list holds the same records in the same order.
// A re-read list is made of new records (allocated while the old ones still
// live, so never at their addresses); a record renamed in place is not
// noticed, which is why a search keeps its copy only while its dialog is
// open.
class FoldedNames {
public:
    // Rebuilds the buffer unless it was built from exactly these entries.
    void update(const CFileInfoArray &entries);

    int size() const { return m_starts.empty() ? 0 : int(m_starts.size()) - 1; }
    // The folded name of entry index.
    QStringView name(int index) const
    {
        return QStringView(m_buffer).mid(m_starts[size_t(index)],
                                         m_starts[size_t(index) + 1] - 1 - m_starts[size_t(index)]);
    }

    // The buffer, and where the name of entry index starts in it (index
    // size() gives the end of the buffer).
    const char16_t *data() const { return reinterpret_cast<const char16_t *>(m_buffer.constData()); }
    qsizetype start(int index) const { return m_starts[size_t(index)]; }
    // The entry whose name (or the zero after it) holds position.
    int indexOfPosition(qsizetype position) const;

    // The first entry in first .. last - 1 whose folded name contains
    // folded (from the start of the name only, with atStart); -1 if none.
    int findForward(QStringView folded, bool atStart, int first, int last) const;

    // The case-folded form the buffer holds: every UTF-16 unit folded on
    // its own ("Readme.TXT" => "readme.txt", "ＡＢ" => "ａｂ").
    static QString fold(QStringView text);
    static char16_t foldUnit(char16_t unit)
    {
        if (unit < 0x80)
            return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
        return char16_t(QChar::toCaseFolded(char32_t(unit)));
    }

private:

    QString m_buffer;
    std::vector<qsizetype> m_starts; // where each name starts, then the buffer's size
    std::vector<const CFileInfo *> m_sources; // the records it was built from
};

} // namespace vexo
