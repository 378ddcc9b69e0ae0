/*
 * Turns a walk over the selection into list lines and matching items. write opens the file, lets
 * the walk call addLine for each listed entry, and succeeds only if something was listed and no
 * write failed. Write errors are gathered in m_writeFailed and do not stop the walk.
 */
#include "fileops/CResponseFile.h"

#include "pane/CDirView.h"

#include <QDir>

namespace vexo {

CResponseFile::CResponseFile(OperationServices &services, std::uint32_t options, LineTransform transform)
    : CMarkFile(services), m_options(options), m_transform(std::move(transform))
{
}

bool CResponseFile::write(CDirView &pane, MarkSelection selection)
{
    m_items.clear();
    m_writeFailed = false;
    m_innerPath.clear();
    if (services().virtualTransfer && pane.virtualKind() != 0)
        m_innerPath = services().virtualTransfer->splitPlace(pane.path()).inner;
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/$$$XXXXXX"));
    if (!m_file->open())
        return false;
    const int walked = RunOnPane(pane, false, selection);
    // Writes are buffered, so a full disk may show only here.
    if (!m_file->flush())
        m_writeFailed = true;
    m_file->close();
    return walked == 1 && !m_writeFailed && !m_items.isEmpty();
}

QString CResponseFile::prefixFor(const QString &relativeDirectory) const
{
    // The prefix is a value in the low four bits, not a set of flags: options 0x94 give 4, the
    // relative folder.
    switch (m_options & 0xF) {
    case kRelativePath:
        return relativeDirectory;
    case kInnerPath:
        return m_innerPath + relativeDirectory;
    default:
        return {};
    }
}

void CResponseFile::addLine(const QString &path, bool wholeFolder, bool asPattern)
{
    m_items.append({path, wholeFolder});
    QString line = asPattern ? path + QStringLiteral("/*.*") : path;
    if (m_options & kQuoted)
        line = u'"' + line + u'"';
    // The transform sees the line with its quotes and pattern but without the line feed, which is
    // added afterwards.
    if (m_transform)
        line = m_transform(line);
    const QByteArray bytes = line.toUtf8() + '\n';
    if (m_file->write(bytes) != bytes.size())
        m_writeFailed = true;
}

int CResponseFile::OnFile(const QString &name, const QString &, const QString &relativeDirectory, const CFileInfo &)
{
    addLine(prefixFor(relativeDirectory) + name, false, false);
    return 1;
}

int CResponseFile::OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                               const CFileInfo &entry)
{
    if (m_options & kFolderContents)
        return DescendDirectory(name, sourceDirectory, relativeDirectory, entry);
    addLine(prefixFor(relativeDirectory) + name, true, !(m_options & kFolderByName));
    return 1;
}

} // namespace vexo
