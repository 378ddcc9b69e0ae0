/*
 * Walks a list of entries or a pane's selection and hands every entry to OnDirectory or OnFile,
 * which derived operations override. Folders come first, then the files between OnBeginFiles and
 * OnEndFiles; the default OnDirectory goes down through DescendDirectory, which repeats that order
 * one level deeper. The abort flag is shared by all levels, cleared when a run starts and tested
 * before each entry. A pumping walk started on the UI thread runs on a worker while an event loop
 * keeps the windows alive, so marks and questions have to go back to the UI thread.
 */
#include "fileops/CMarkFile.h"

#include "fileops/OperationChannel.h"
#include "fileops/OperationPrompt.h"
#include "fileops/VirtualTransfer.h"
#include "pane/CDirView.h"
#include "pane/CFileInfoArray.h"
#include "pane/PaneChange.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cerrno>
#include <thread>
#include <vector>

namespace vexo {

namespace {

// Collects a folder's items as entries, "." and ".." left out.
class EntryCollector : public platform::DirectoryVisitor {
public:
    explicit EntryCollector(CFileInfoArray &list) : m_list(list) {}
    void onItem(const platform::DirectoryItem &item) override
    {
        if (item.name == u"." || item.name == u"..")
            return;
        m_list.append(CFileInfo::fromItem(item, false));
    }

private:
    CFileInfoArray &m_list;
};

// Counts one level for as long as the scope lives, so that every return path takes it off again.
class DepthScope {
public:
    explicit DepthScope(int &depth) : m_depth(depth) { ++m_depth; }
    ~DepthScope() { --m_depth; }

private:
    int &m_depth;
};

} // namespace

// A copied entry with its place in the pane's list, which unmark needs to find the row again.
struct CMarkFile::Selected {
    int index;
    CFileInfo entry;
};

CMarkFile::CMarkFile(OperationServices &services) : m_services(services) {}

CMarkFile::~CMarkFile() = default;

// Links to folders and ".." count as files here, so the walk never descends through a link.
bool CMarkFile::isWalkDirectory(const CFileInfo &entry)
{
    return entry.isDirectory() && !(entry.flags & EntryFlag::ReparsePoint) && !entry.isParent();
}

int CMarkFile::OnFile(const QString &, const QString &, const QString &, const CFileInfo &)
{
    return 1;
}

int CMarkFile::OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                           const CFileInfo &entry)
{
    return DescendDirectory(name, sourceDirectory, relativeDirectory, entry);
}

int CMarkFile::OnBeginFiles(const QString &, const QString &)
{
    return 1;
}

int CMarkFile::OnEndFiles(const QString &, const QString &)
{
    return 1;
}

void CMarkFile::OnWalkError(const QString &, const Error &) {}

// The abort flag stays set until the next run begins, so once a cancel was seen this returns false
// even if the channel no longer reports it. Without pumping the channel is not asked, but an abort
// set by SetAborted still counts.
bool CMarkFile::PumpMessages()
{
    if (m_pumping && m_services.channel && m_services.channel->isCancelRequested())
        m_aborted = true;
    return !m_aborted;
}

// Kind 0 is the real file system; other kinds are listed by virtualTransfer, and without that
// service the read fails with ENOSYS.
Result<void> CMarkFile::ReadFolder(CFileInfoArray &list, const QString &folder)
{
    if (m_sourceKind != 0) {
        if (!m_services.virtualTransfer)
            return Error::fromErrno(ENOSYS, folder);
        return m_services.virtualTransfer->listFolder(list, folder, m_sourceKind);
    }
    return readRealFolder(list, folder);
}

Result<void> CMarkFile::readRealFolder(CFileInfoArray &list, const QString &folder)
{
    EntryCollector collector(list);
    Result<platform::ListingSummary> listed = platform::fileSystem().listDirectory(folder, collector, nullptr);
    if (!listed)
        return listed.error();
    // An item that vanished while the folder was being listed gives ENOENT and is let pass, as
    // nothing is left to visit. Another last item error fails the whole folder, though the list
    // may already hold some entries.
    if (listed->unreadableItems > 0 && listed->lastItemError != ENOENT)
        return Error::fromErrno(listed->lastItemError, folder);
    return {};
}

// Returns 1 only when the folder could be read, every entry in it returned 1 and nothing stopped
// the walk. CDelete relies on this to tell a folder that filled up again from one with failed
// entries.
int CMarkFile::DescendDirectory(const QString &name, const QString &sourceDirectory,
                                const QString &relativeDirectory, const CFileInfo &)
{
    const QString folder = sourceDirectory + name + u'/';
    const QString relative = relativeDirectory + name + u'/';
    // The depth counts the folders already open above this one, so the limit bounds the recursion
    // and the stack it takes.
    if (m_depth >= kDeepestWalk) {
        OnWalkError(folder, Error::withMessage(kTooDeepMessage, folder));
        return 0;
    }
    // Held until the files are done: the second loop goes over the same snapshot, so items that
    // arrive meanwhile are not visited.
    CFileInfoArray list;
    if (Result<void> read = ReadFolder(list, folder); !read) {
        OnWalkError(folder, read.error());
        return 0;
    }
    const DepthScope depth(m_depth);
    bool everyEntryHandled = true;
    bool anyFile = false;
    for (int i = 0; i < list.size() && !m_aborted; ++i) {
        const CFileInfo &entry = list.at(i);
        if (!isWalkDirectory(entry)) {
            anyFile = true;
            continue;
        }
        // Virtual, so an override decides whether to descend at all; a failure is remembered but
        // does not keep the siblings from their turn.
        if (OnDirectory(entry.name(), folder, relative, entry) != 1)
            everyEntryHandled = false;
        PumpMessages();
    }
    if (m_aborted)
        return 0;
    // Only 1 lets the files through. Once begun, OnEndFiles follows even if the file loop was
    // stopped, so an override can pair the two.
    if (OnBeginFiles(folder, relative) == 1) {
        for (int i = 0; i < list.size() && !m_aborted; ++i) {
            const CFileInfo &entry = list.at(i);
            if (isWalkDirectory(entry))
                continue;
            if (OnFile(entry.name(), folder, relative, entry) != 1)
                everyEntryHandled = false;
            PumpMessages();
        }
        OnEndFiles(folder, relative);
    } else if (anyFile) {
        // Files passed over count as not handled; a folder without files still counts as complete.
        everyEntryHandled = false;
    }
    return everyEntryHandled && !m_aborted ? 1 : 0;
}

// The results of single entries are not passed on: 1 means that the file pass was reached and
// ended, 0 that a stop among the folders or OnBeginFiles prevented it.
int CMarkFile::walkList(const std::vector<const CFileInfo *> &entries, const QString &sourceDirectory)
{
    for (const CFileInfo *entry : entries) {
        if (m_aborted)
            break;
        if (isWalkDirectory(*entry)) {
            OnDirectory(entry->name(), sourceDirectory, QString(), *entry);
            PumpMessages();
        }
    }
    if (m_aborted)
        return 0;
    if (OnBeginFiles(sourceDirectory, QString()) == 0)
        return 0;
    for (const CFileInfo *entry : entries) {
        if (m_aborted)
            break;
        if (!isWalkDirectory(*entry)) {
            OnFile(entry->name(), sourceDirectory, QString(), *entry);
            PumpMessages();
        }
    }
    OnEndFiles(sourceDirectory, QString());
    return 1;
}

int CMarkFile::RunOnList(const CFileInfoArray &entries, const QString &sourceDirectory, int sourceKind)
{
    m_aborted = false;
    m_sourceKind = sourceKind;
    // Holds pointers into entries, which therefore must stay unchanged until the walk is over;
    // runResponsively returns only then.
    std::vector<const CFileInfo *> list;
    list.reserve(size_t(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).isParent())
            list.push_back(&entries.at(i));
    }
    if (list.empty())
        return 0;
    int result = 0;
    runResponsively([&] { result = walkList(list, sourceDirectory); });
    return result;
}

// Visits the pane's own folder as an entry of its parent: "/a/b/" is cut to "/a/b", giving the
// parent "/a/" and the name "b".
int CMarkFile::runCurrentDirectory(CDirView &pane)
{
    QString path = pane.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    // The root has no name to visit it by.
    if (path.isEmpty() || slash < 0)
        return 0;
    const QString parent = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    CFileInfoArray list;
    if (pane.virtualKind() == 0) {
        // Not following links, so that a pane opened through a link yields the link itself, which
        // the walk treats as a file.
        Result<platform::FileStatus> status = platform::fileSystem().status(path, platform::FileSystem::Links::NoFollow);
        if (!status)
            return 0;
        list.append(CFileInfo::fromItem(platform::DirectoryItem{name, *status}, false));
    } else {
        CFileInfoArray siblings;
        // ReadFolder picks its source by this member, so it has to be set before the parent is
        // listed.
        m_sourceKind = pane.virtualKind();
        if (!ReadFolder(siblings, parent).ok())
            return 0;
        for (int i = 0; i < siblings.size(); ++i) {
            if (siblings.at(i).name() == name) {
                list.append(std::make_unique<CFileInfo>(siblings.at(i)));
                break;
            }
        }
        if (list.isEmpty())
            return 0;
    }
    // RunOnList is virtual: in a CFileBox it opens a session of its own, which nests in the one of
    // RunOnPaneLogged.
    return RunOnList(list, parent, pane.virtualKind());
}

int CMarkFile::RunOnPane(CDirView &pane, bool unmarkHandled, MarkSelection selection)
{
    m_aborted = false;
    m_sourceKind = pane.virtualKind();
    if (selection == MarkSelection::CurrentDirectory)
        return runCurrentDirectory(pane);

    const CFileInfoArray &entries = pane.entries();
    const CFileInfo *cursor = pane.cursorEntry();
    const bool anyMarked = pane.markCount() > 0;
    bool markedPass = false;
    switch (selection) {
    case MarkSelection::MarkedOrCursor:
        markedPass = anyMarked;
        break;
    case MarkSelection::MarkedIfCursorMarked:
        // Marks count only when the cursor stands on a marked entry; otherwise the cursor entry
        // alone is taken. With three marks and the cursor on a fourth, unmarked entry, just that
        // fourth is handled.
        markedPass = anyMarked && cursor && cursor->mark;
        break;
    case MarkSelection::MarkedOnly:
        if (!anyMarked)
            return 0;
        markedPass = true;
        break;
    case MarkSelection::AllEntries:
        markedPass = true;
        break;
    default:
        break;
    }
    // Copies: the walk may run on a worker while the pane stays the UI's.
    std::vector<Selected> selected;
    if (markedPass) {
        const bool all = selection == MarkSelection::AllEntries;
        for (int i = 0; i < entries.size(); ++i) {
            const CFileInfo &entry = entries.at(i);
            if ((all || entry.mark) && !entry.isParent())
                selected.push_back({i, entry});
        }
    } else {
        // ".." is never an entry to act on.
        if (!cursor || cursor->isParent())
            return 0;
        selected.push_back({pane.cursor(), *cursor});
    }
    // Reached when the pane holds nothing but "..", for example with AllEntries.
    if (selected.empty())
        return 0;

    // Set only around the walk, for unmark; RunOnList never sets it, as walkList takes no marks
    // off.
    m_pane = &pane;
    int result = 0;
    const QString sourceDirectory = pane.path();
    runResponsively([&] { result = walkSelection(selected, markedPass, unmarkHandled, sourceDirectory); });
    m_pane = nullptr;
    // Sent once more at the end, so that marks cleared behind the last queued repaint are shown
    // too.
    if (unmarkHandled && m_services.paneChanged)
        m_services.paneChanged(pane, PaneChange::Marks | PaneChange::Lines);
    return result;
}

int CMarkFile::walkSelection(const std::vector<Selected> &selected, bool markedPass, bool unmarkHandled,
                             const QString &sourceDirectory)
{
    // A single cursor entry keeps its mark whatever the result; marks are only taken off in the
    // passes below.
    if (!markedPass) {
        const CFileInfo &entry = selected.front().entry;
        if (isWalkDirectory(entry)) {
            OnDirectory(entry.name(), sourceDirectory, QString(), entry);
        } else {
            if (OnBeginFiles(sourceDirectory, QString()) == 0)
                return 0;
            OnFile(entry.name(), sourceDirectory, QString(), entry);
            OnEndFiles(sourceDirectory, QString());
        }
        PumpMessages();
        return 1;
    }
    // Two passes over one list keep the order of folders before files, however the pane is sorted.
    // A mark goes only when the entry returned 1, so entries that failed or were skipped with 0
    // stay marked.
    for (const Selected &item : selected) {
        if (m_aborted)
            break;
        if (!isWalkDirectory(item.entry))
            continue;
        if (OnDirectory(item.entry.name(), sourceDirectory, QString(), item.entry) == 1 && unmarkHandled)
            unmark(item.index);
        PumpMessages();
    }
    // A stop among the folders ends the walk before OnBeginFiles, so no file bracket is left open.
    if (m_aborted)
        return 1;
    if (OnBeginFiles(sourceDirectory, QString()) == 0)
        return 0;
    for (const Selected &item : selected) {
        if (m_aborted)
            break;
        if (isWalkDirectory(item.entry))
            continue;
        if (OnFile(item.entry.name(), sourceDirectory, QString(), item.entry) == 1 && unmarkHandled)
            unmark(item.index);
        PumpMessages();
    }
    OnEndFiles(sourceDirectory, QString());
    return 1;
}

void CMarkFile::unmark(int index)
{
    // Taken as a local copy because the queued calls capture it by value and then do not depend on
    // m_pane.
    CDirView *pane = m_pane;
    if (isUiThread()) {
        pane->markEntry(index, CDirView::MarkMode::Clear);
        return;
    }
    QCoreApplication *application = QCoreApplication::instance();
    // Queued rather than waited for, so the walk does not stand still for each mark.
    QMetaObject::invokeMethod(application, [pane, index] { pane->markEntry(index, CDirView::MarkMode::Clear); },
                              Qt::QueuedConnection);
    // One repaint for a burst of marks taken off.
    if (m_services.paneChanged && !m_repaintPending.exchange(true)) {
        // Only the mark that turns the flag from false to true posts a repaint: three marks in
        // quick succession give three clears and one repaint.
        QMetaObject::invokeMethod(
            application,
            [this, pane] {
                // Cleared before the repaint, so that a mark taken off from here on can post the
                // next one.
                m_repaintPending = false;
                m_services.paneChanged(*pane, PaneChange::Marks | PaneChange::Lines);
            },
            Qt::QueuedConnection);
    }
}

void CMarkFile::runResponsively(const std::function<void()> &work)
{
    // Runs the work in place when there is nothing to keep responsive: no pumping, no application,
    // or a caller that is already off the UI thread.
    if (!m_pumping || !QCoreApplication::instance() || !isUiThread()) {
        work();
        return;
    }
    // Lives on the UI thread, so the quit posted by the worker is delivered there. Being queued,
    // it is not lost if the worker finishes before exec has started.
    QEventLoop loop;
    std::thread worker([&] {
        work();
        // Queued after everything the walk posted, so that the loop ends
        // when the last mark is off.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The work captures locals of the callers by reference, so the thread must have ended before
    // this returns.
    worker.join();
}

MessageAnswer CMarkFile::ShowMessage(const MessageRequest &request)
{
    return showOperationMessage(m_services, request);
}

// Touches the pane directly, unlike unmark, so it belongs on the UI thread.
void CMarkFile::UnmarkNames(CDirView &pane, const QStringList &names)
{
    for (const QString &name : names) {
        const int index = pane.entries().indexOfName(name);
        // The name is compared again in full, so a hit that differs from it, for instance in case,
        // keeps its mark. Names no longer in the pane are passed over.
        if (index >= 0 && pane.entries().at(index).name() == name)
            pane.markEntry(index, CDirView::MarkMode::Clear);
    }
    if (m_services.paneChanged)
        m_services.paneChanged(pane, PaneChange::Marks | PaneChange::Lines);
}

// The rule decides and calls back only for a question. That runs on the UI thread while the walk
// waits for its result; without a ui service a default SameNameAnswer stands in for the user's.
SameNameChoice CMarkFile::DecideSameName(SameNameRule &rule, const SameNameQuestion &question, QString *newName)
{
    return rule.decide(
        question,
        [this](const SameNameQuestion &asked) {
            return m_services.ui ? runOnUiThread([&] { return m_services.ui->askSameName(asked); }) : SameNameAnswer{};
        },
        newName);
}

MessageAnswer CMarkFile::ShowOperationError(const QString &caption, const QString &path, const OpOutcome &outcome,
                                            bool retryStyle)
{
    return showOperationError(m_services, caption, path, outcome, retryStyle);
}

} // namespace vexo
