#pragma once

#include "textview/TextCode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vexo::test {

// One code the corpus holds its pages in.
struct CorpusKind {
    const char *folder;
    TextCode code;     // what the detector must find; Auto for UTF-7 (ASCII)
    bool codePage932;  // decodes through code page 932 (expected/ holds its text)
};

// Real Japanese text: the Japanese manual pages Debian ships, converted by
// iconv into every code the viewer reads (scripts/make-japanese-corpus.sh).
// The ctest fixture builds it once per run; a test program started on its
// own builds its own copy in a temporary folder.
class JapaneseCorpus {
public:
    static const JapaneseCorpus &instance();
    static const std::vector<CorpusKind> &kinds();

    const QStringList &pages() const { return m_pages; }
    QByteArray bytes(const CorpusKind &kind, const QString &page) const;
    // The text a page in `kind` decodes to.
    QString expectedText(const CorpusKind &kind, const QString &page) const;

private:
    JapaneseCorpus();

    QString m_dir; // ends in '/'
    QStringList m_pages;
};

QByteArray readWholeFile(const QString &path);

} // namespace vexo::test
