#pragma once

#include "fileops/CMarkFile.h"

namespace vexo {

// An operation with a visible session: while it runs the main window shows
// the message log with the session button ("Cancel", Escape presses it)
// and the progress bar, every handled entry leaves a line in the log, and
// at the end the log may wait for the user to close it. Sessions nest: only
// the outermost begins and ends one.
class CFileBox : public CMarkFile {
public:
    using CMarkFile::CMarkFile;

    // RunOnList inside a log session.
    int RunOnList(const CFileInfoArray &entries, const QString &sourceDirectory, int sourceKind) override;
    // RunOnPane(pane, true, selection) inside a log session, with the
    // pane's working bit set meanwhile; the pane is read again afterwards.
    // Always 1.
    virtual int RunOnPaneLogged(CDirView &pane, MarkSelection selection);

protected:
    // Writes to the log (newLine false continues the last line), then reads
    // the cancel request as PumpMessages does.
    void AppendLog(const QString &text, bool newLine);
    // The caption of error boxes about folders the walk could not read
    // ("" for none: the error is only logged).
    virtual QString OperationCaption() const { return {}; }
    // Logs the folder with "  ... Error" and shows the operation error box;
    // Cancel there stops the walk.
    void OnWalkError(const QString &folder, const Error &error) override;

    class SessionScope {
    public:
        explicit SessionScope(CFileBox &box);
        ~SessionScope();
        SessionScope(const SessionScope &) = delete;
        SessionScope &operator=(const SessionScope &) = delete;

    private:
        CFileBox &m_box;
    };

private:
    int m_sessionDepth = 0;
};

} // namespace vexo
