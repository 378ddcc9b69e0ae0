/*
 * Gives tests access to Japanese pages stored once per encoding, one folder each. The first
 * instance() call locates the corpus or has a script build it, then lists the page names; bytes()
 * and expectedText() read the files on demand.
 */
#include "JapaneseCorpus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vexo::test {

// A file that cannot be opened fails the running test and yields empty bytes, so callers carry on.
QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

const std::vector<CorpusKind> &JapaneseCorpus::kinds()
{
    static const std::vector<CorpusKind> s_kinds = {
        {"sjis", TextCode::ShiftJis, true},   {"euc", TextCode::Euc, true},
        {"jis", TextCode::Jis, true},         {"utf8", TextCode::Utf8, false},
        {"utf16le", TextCode::Utf16Le, false}, {"utf16be", TextCode::Utf16Be, false},
        {"utf7", TextCode::Auto, false},
    };
    return s_kinds;
}

const JapaneseCorpus &JapaneseCorpus::instance()
{
    static const JapaneseCorpus s_corpus;
    return s_corpus;
}

JapaneseCorpus::JapaneseCorpus()
{
    m_dir = QStringLiteral(VEXO_JAPANESE_CORPUS_DIR);
    // The file named complete marks a corpus that is ready for use.
    if (!QFile::exists(m_dir + QStringLiteral("complete"))) {
        // Static, so the folder lasts until the program ends; a plain local would delete it at the
        // end of this block.
        static QTemporaryDir s_ownCopy;
        m_dir = s_ownCopy.path() + QStringLiteral("/corpus/");
        QProcess script;
        script.start(QStringLiteral(VEXO_JAPANESE_CORPUS_SCRIPT),
                     {m_dir, QStringLiteral("--every"), QStringLiteral("8")});
        script.waitForFinished(600000);
        if (script.exitCode() != 0)
            ADD_FAILURE() << "the corpus script failed: " << script.readAllStandardError().toStdString();
    }
    // Names come from the utf8 folder, so the other folders must use the same ones.
    m_pages = QDir(m_dir + QStringLiteral("utf8")).entryList(QDir::Files, QDir::Name);
    if (m_pages.isEmpty())
        ADD_FAILURE() << "the Japanese corpus in " << m_dir.toStdString() << " is empty";
}

QByteArray JapaneseCorpus::bytes(const CorpusKind &kind, const QString &page) const
{
    return readWholeFile(m_dir + QLatin1String(kind.folder) + u'/' + page);
}

QString JapaneseCorpus::expectedText(const CorpusKind &kind, const QString &page) const
{
    const char *folder = kind.codePage932 ? "expected" : "utf8";
    return QString::fromUtf8(readWholeFile(m_dir + QLatin1String(folder) + u'/' + page));
}

} // namespace vexo::test
