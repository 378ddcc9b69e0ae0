#pragma once

#include "fileops/MarkSelection.h"
#include "fileops/OpFailure.h"
#include "fileops/OperationServices.h"
#include "fileops/OperationUi.h"
#include "fileops/UiThread.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace vexo {

class CDirView;
class CFileInfo;
class CFileInfoArray;

// The base of every operation on the selected entries of a pane. It decides
// which entries are selected (MarkSelection), visits them in a fixed order
// (the selected folders, then the selected files; inside a folder its
// subfolders, completely and depth first, before its files), and takes the
// mark off each entry that was handled. Derived classes say what happens to
// one file and to one folder; a folder's default is to descend.
//
// Folders are read whole, unfiltered, through the platform seam (or the
// virtual folders for places inside archives); symbolic links are leaves;
// the depth is bounded by kDeepestWalk.
//
// With pumping on, a run called on the UI thread walks on a worker thread
// while the UI thread goes on serving its events (the busy flag keeps the
// panes from taking input): On... handlers then run on the worker, and the
// pane is only touched on the UI thread (marks are taken off as entries are
// handled). The cancel request of the services' channel is read after every
// entry and, by copies, between blocks. Questions go to the UI thread and
// wait for their answer (ShowMessage, runOnUiThread). Without pumping the run
// stays on the calling thread. An object is used for one run at a time.
class CMarkFile {
public:
    static constexpr int kDeepestWalk = 512;
    // The message of a folder deeper than kDeepestWalk (Error::messageId).
    static constexpr int kTooDeepMessage = 62100;

    explicit CMarkFile(OperationServices &services);
    virtual ~CMarkFile();
    CMarkFile(const CMarkFile &) = delete;
    CMarkFile &operator=(const CMarkFile &) = delete;

    // Every driver of a visible operation switches pumping on.
    virtual void SetPumping(bool on) { m_pumping = on; }

    // The folders of the list, then (unless aborted) OnBeginFiles, its
    // files and OnEndFiles. sourceDirectory ends in '/'. 0 for an empty
    // list, a walk aborted before the files, or a refusing OnBeginFiles;
    // else 1. Entries of a list are never unmarked.
    virtual int RunOnList(const CFileInfoArray &entries, const QString &sourceDirectory, int sourceKind);
    // Walks the pane's selection. With unmarkHandled each marked entry
    // whose handler returned 1 loses its mark (the pane's count and total
    // follow) and the pane is repainted at the end. 0 when there was
    // nothing to do (MarkedOnly without marks, the cursor on "..", the root
    // as CurrentDirectory) or OnBeginFiles refused, else 1. The cursor entry
    // of a cursor pass never changes its mark.
    virtual int RunOnPane(CDirView &pane, bool unmarkHandled, MarkSelection selection);

    // One file (or symbolic link, or special file) and one folder: 1 when
    // handled, so that the walk unmarks it. relativeDirectory is "" at the
    // top and ends in '/' below it.
    virtual int OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                       const CFileInfo &entry);
    virtual int OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                            const CFileInfo &entry);
    // Around the files of each folder level; 0 from OnBeginFiles skips them.
    virtual int OnBeginFiles(const QString &sourceDirectory, const QString &relativeDirectory);
    virtual int OnEndFiles(const QString &sourceDirectory, const QString &relativeDirectory);

    bool isAborted() const { return m_aborted; }
    int sourceKind() const { return m_sourceKind; }

    // Whether the walk descends into an entry: a folder that is no link
    // (a link is copied, deleted or counted as itself, never followed).
    static bool isWalkDirectory(const CFileInfo &entry);
    // A real folder's entries read whole, without "." and ".."; fails as
    // well when items it names could not be read (the walk would be
    // silently incomplete), but not for items that vanished meanwhile.
    static Result<void> readRealFolder(CFileInfoArray &list, const QString &folder);

protected:
    // The default folder step: reads sourceDirectory + name, then
    // OnDirectory for its folders and the files between OnBeginFiles and
    // OnEndFiles. 1 only when every entry inside was handled and nothing
    // stopped the walk, so that a folder whose content was partly skipped
    // or failed keeps its mark. A folder that cannot be read, or lies
    // deeper than kDeepestWalk, goes to OnWalkError and gives 0.
    int DescendDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                         const CFileInfo &entry);
    // Reads a folder whole for the walk ('/' at the end), without "." and
    // "..": the file system for source kind 0, else the virtual folders.
    Result<void> ReadFolder(CFileInfoArray &list, const QString &folder);
    // A folder the walk could not read; the default does nothing.
    virtual void OnWalkError(const QString &folder, const Error &error);

    // Stops the walk at its next check; the abort never clears in a run.
    void SetAborted() { m_aborted = true; }
    // With pumping on, reads the cancel request and sets aborted on one.
    // False once the walk is aborted.
    bool PumpMessages();
    bool isPumping() const { return m_pumping; }
    // Runs work on a worker while the UI thread serves its events, when
    // pumping is on and this is the UI thread; else right here.
    void runResponsively(const std::function<void()> &work);
    OperationServices &services() const { return m_services; }

    // showOperationMessage and showOperationError with this run's services
    // (from the worker too).
    MessageAnswer ShowMessage(const MessageRequest &request);
    MessageAnswer ShowOperationError(const QString &caption, const QString &path, const OpOutcome &outcome,
                                     bool retryStyle = false);
    // Takes the mark off the pane's entries of exactly these names and
    // repaints it (UI thread): for runs that know only at their end what
    // was done.
    void UnmarkNames(CDirView &pane, const QStringList &names);
    // The same-name rules of rule for one conflict, asking the dialog on
    // the UI thread when they need an answer (without a UI: cancel).
    SameNameChoice DecideSameName(SameNameRule &rule, const SameNameQuestion &question, QString *newName);

private:
    struct Selected;
    int walkList(const std::vector<const CFileInfo *> &entries, const QString &sourceDirectory);
    int walkSelection(const std::vector<Selected> &selected, bool markedPass, bool unmarkHandled,
                      const QString &sourceDirectory);
    int runCurrentDirectory(CDirView &pane);
    void unmark(int index);

    OperationServices &m_services;
    CDirView *m_pane = nullptr; // while a pane is walked
    int m_sourceKind = 0;
    int m_depth = 0;
    bool m_aborted = false;
    bool m_pumping = false;
    std::atomic<bool> m_repaintPending{false};
};

} // namespace vexo
