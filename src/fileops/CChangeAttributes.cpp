/*
 * Changes the read-only state, the hidden state and the times of the selected entries of a pane.
 * The static ChangeAttributes() fills a request from the selection, has the dialog answer it,
 * turns the answer into a Change and runs an operation object over the pane. The handlers for
 * files and folders both go through changeEntry(), which repeats apply() until it succeeds or the
 * user gives up. The Change is complete before the walk starts, and an empty optional in it means
 * that the entry keeps its own state.
 */
#include "fileops/CChangeAttributes.h"

#include "fileops/AttributeDetails.h"
#include "fileops/OperationPrompt.h"
#include "fileops/OperationServices.h"
#include "pane/CDirView.h"
#include "platform/FileSystem.h"
#include "settings/StringTable.h"

#include <cerrno>
#include <vector>

namespace vexo {

namespace {

constexpr int kTextChangeAttributes = 415;
constexpr int kTextInvalidDate = 416;
constexpr int kTextExists = 213;
constexpr std::uint16_t kPreselectAttributes = 0x100;
constexpr std::uint16_t kPreselectTime = 0x200;

// Marks win over the cursor, and the parent entry is left out either way, so the list may be
// empty. The pointers lead into the pane's own entry array and must not be used once the pane has
// been read again.
std::vector<const CFileInfo *> selectedEntries(const CDirView &pane)
{
    std::vector<const CFileInfo *> selected;
    const CFileInfoArray &entries = pane.entries();
    if (pane.markCount() > 0) {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).mark && !entries.at(i).isParent())
                selected.push_back(&entries.at(i));
        }
    } else if (const CFileInfo *cursor = pane.cursorEntry(); cursor && !cursor->isParent()) {
        selected.push_back(cursor);
    }
    return selected;
}

// Counts the entries that carry the flag: 0 of 3 gives Off, 3 of 3 On and 2 of 3 Mixed. An empty
// list gives Off, because the zero count is tested first.
TriState stateOver(const std::vector<const CFileInfo *> &entries, std::uint32_t flag)
{
    int set = 0;
    for (const CFileInfo *entry : entries)
        set += (entry->flags & flag) ? 1 : 0;
    if (set == 0)
        return TriState::Off;
    return set == int(entries.size()) ? TriState::On : TriState::Mixed;
}

std::optional<bool> chosen(TriState state)
{
    if (state == TriState::Mixed)
        return std::nullopt;
    return state == TriState::On;
}

} // namespace

CChangeAttributes::CChangeAttributes(OperationServices &services, Change change)
    : CMarkFile(services), m_change(change)
{
}

QString CChangeAttributes::hiddenName(const QString &name, bool hidden)
{
    // Adds a dot even to a name that already starts with one, so this is to be called only when
    // the hidden state really changes, as apply() does.
    if (hidden)
        return u'.' + name;
    qsizetype dots = 0;
    while (dots < name.size() && name.at(dots) == u'.')
        ++dots;
    return name.mid(dots);
}

bool CChangeAttributes::ChangeAttributes(OperationServices &services, CDirView &pane, std::uint16_t code)
{
    const std::vector<const CFileInfo *> selected = selectedEntries(pane);
    if (selected.empty() || !services.ui)
        return false;
    const CDirView::WorkingScope working(pane);
    const CFileInfo &first = *selected.front();
    AttributeRequest request;
    request.changeAttributes = code & kPreselectAttributes;
    request.changeTime = code & kPreselectTime;
    request.readOnly = stateOver(selected, EntryFlag::ReadOnly);
    request.hidden = stateOver(selected, EntryFlag::Hidden);
    request.system = stateOver(selected, EntryFlag::System);
    request.written = DateFields::fromSeconds(first.written);
    request.accessed = DateFields::fromSeconds(first.accessed);
    request.created = DateFields::fromSeconds(first.created);
    // One mark or none means a single entry here, as an empty selection has already returned.
    if (pane.markCount() <= 1) {
        request.details = AttributeDetails::text(first, pane.path() + first.name());
        request.singleName = first.name();
    }
    const std::optional<AttributeAnswer> answer = services.ui->askAttributes(request);
    if (!answer || (!answer->changeAttributes && !answer->changeTime))
        return false;

    Change change;
    change.changeAttributes = answer->changeAttributes;
    change.changeTime = answer->changeTime;
    if (change.changeAttributes) {
        change.readOnly = chosen(answer->readOnly);
        change.hidden = chosen(answer->hidden);
    }
    if (change.changeTime) {
        change.written = answer->written.toSeconds();
        if (answer->accessed)
            change.accessed = answer->accessed->toSeconds();
        // Both dates are tested before the walk, so a bad one stops the operation with no entry
        // touched. The access date is tested only if the user gave one.
        if (!change.written || (answer->accessed && !change.accessed)) {
            showOperationMessage(services, {uiText(kTextChangeAttributes), uiText(kTextInvalidDate),
                                            MessageRequest::Icon::Error, MessageRequest::Buttons::Ok});
            return false;
        }
    }
    CChangeAttributes operation(services, change);
    operation.RunOnPane(pane, true, MarkSelection::MarkedOrCursor);
    if (services.reread)
        services.reread(pane);
    return true;
}

// The rename comes last because the steps before it use the old path. A retry starts again from a
// fresh status, so a read-only state already set by the first try compares equal and is passed
// over.
Result<void> CChangeAttributes::apply(const QString &name, const QString &sourceDirectory)
{
    platform::FileSystem &fs = platform::fileSystem();
    const QString path = sourceDirectory + name;
    const Result<platform::FileStatus> status = fs.status(path, platform::FileSystem::Links::NoFollow);
    if (!status)
        return status.error();
    if (m_change.changeTime && (m_change.written || m_change.accessed)) {
        if (Result<void> set = fs.setTimes(path, {m_change.accessed, m_change.written}); !set)
            return set;
    }
    if (!m_change.changeAttributes)
        return {};
    const bool readOnly = status->attributes & platform::FileAttribute::ReadOnly;
    if (m_change.readOnly && *m_change.readOnly != readOnly) {
        if (Result<void> set = fs.setReadOnly(path, *m_change.readOnly); !set)
            return set;
    }
    const bool hidden = name.startsWith(u'.');
    if (m_change.hidden && *m_change.hidden != hidden) {
        const QString newName = hiddenName(name, *m_change.hidden);
        // With an empty name the target path would be the source folder itself.
        if (newName.isEmpty())
            return Error::withMessage(kNoNameLeftMessage, path);
        Result<void> renamed = fs.renameItem(path, sourceDirectory + newName);
        // The error carries the taken path instead of the source, so it points at what is in the
        // way.
        if (!renamed && renamed.error().errorCode == EEXIST)
            return Error{kTextExists, EEXIST, sourceDirectory + newName, {}};
        return renamed;
    }
    return {};
}

// Returns 1 for a changed entry and 0 for one given up.
int CChangeAttributes::changeEntry(const QString &name, const QString &sourceDirectory)
{
    for (;;) {
        const Result<void> applied = apply(name, sourceDirectory);
        if (applied)
            return 1;
        const MessageAnswer answer = ShowOperationError(uiText(kTextChangeAttributes), sourceDirectory + name,
                                                        OpOutcome::fromResult(applied), true);
        if (answer != MessageAnswer::Retry)
            return 0;
    }
}

int CChangeAttributes::OnFile(const QString &name, const QString &sourceDirectory, const QString &,
                              const CFileInfo &)
{
    return changeEntry(name, sourceDirectory);
}

int CChangeAttributes::OnDirectory(const QString &name, const QString &sourceDirectory, const QString &,
                                   const CFileInfo &)
{
    return changeEntry(name, sourceDirectory);
}

} // namespace vexo
