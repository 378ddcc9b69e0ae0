/*
 * Wraps the walks of CMarkFile in a log session and turns walk errors into log lines and boxes. A
 * depth counter shared by the nested scopes decides which of them begins and ends the session.
 */
#include "fileops/CFileBox.h"

#include "fileops/OperationChannel.h"
#include "pane/CDirView.h"

namespace vexo {

CFileBox::SessionScope::SessionScope(CFileBox &box) : m_box(box)
{
    // The depth is counted even without a channel. Going from 0 to 1 begins the session; from 1 to
    // 2 does nothing.
    if (m_box.m_sessionDepth++ == 0 && m_box.services().channel)
        m_box.services().channel->beginLogSession();
}

CFileBox::SessionScope::~SessionScope()
{
    if (--m_box.m_sessionDepth == 0 && m_box.services().channel)
        m_box.services().channel->endLogSession();
}

int CFileBox::RunOnList(const CFileInfoArray &entries, const QString &sourceDirectory, int sourceKind)
{
    const SessionScope session(*this);
    return CMarkFile::RunOnList(entries, sourceDirectory, sourceKind);
}

int CFileBox::RunOnPaneLogged(CDirView &pane, MarkSelection selection)
{
    {
        // Declared first and so destroyed last: the session ends before the working bit goes, and
        // both are over before the pane is read again.
        const CDirView::WorkingScope working(pane);
        const SessionScope session(*this);
        RunOnPane(pane, true, selection);
    }
    if (services().reread)
        services().reread(pane);
    return 1;
}

void CFileBox::AppendLog(const QString &text, bool newLine)
{
    if (services().channel)
        services().channel->appendLog(text, newLine);
    PumpMessages();
}

void CFileBox::OnWalkError(const QString &folder, const Error &error)
{
    // A cancelled read is the user's own stop, so it leaves no error line and no box.
    if (error.isCancelled()) {
        SetAborted();
        return;
    }
    AppendLog(folder, true);
    AppendLog(QStringLiteral("  ... Error"), false);
    const QString caption = OperationCaption();
    if (!caption.isEmpty()
        && ShowOperationError(caption, folder, OpOutcome::of(OpFailure::SystemError, error)) == MessageAnswer::Cancel)
        SetAborted();
}

} // namespace vexo
