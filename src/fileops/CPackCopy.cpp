/*
 * Collects the accepted names of a selection first and hands them to the archive module in a
 * single call afterwards. The walk only fills m_names through take, which also settles conflicts
 * with members of the same name; no folder is descended into. packAll then gives every collected
 * name the same log result, since the module reports one outcome for the whole call. m_packed
 * carries that outcome back to PackSelection, which decides about the marks.
 */
#include "fileops/CPackCopy.h"

#include "fileops/VirtualTransfer.h"
#include "pane/CDirView.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

namespace vexo {

namespace {

constexpr int kTextCopyCaption = 397;

} // namespace

CPackCopy::CPackCopy(OperationServices &services, const QString &destination, int kind)
    : CFileBox(services),
      m_destination(destination),
      m_kind(kind),
      m_sameName(services.settings.Option.FileDiffTime)
{
}

QString CPackCopy::OperationCaption() const
{
    return uiText(kTextCopyCaption);
}

void CPackCopy::PackSelection(CDirView &pane, MarkSelection selection)
{
    m_names.clear();
    m_packed = false;
    m_overwrite = false;
    {
        const CDirView::WorkingScope working(pane);
        const SessionScope session(*this);
        RunOnPane(pane, false, selection);
        // After a cancel during the questions nothing is packed, not even names accepted before
        // it; m_packed stays false and the marks remain.
        if (!m_names.isEmpty() && !isAborted())
            runResponsively([&] { packAll(pane.path()); });
    }
    if (!m_packed)
        return;
    UnmarkNames(pane, m_names);
}

bool CPackCopy::take(const QString &name, const CFileInfo &entry)
{
    VirtualTransfer *archives = services().virtualTransfer;
    // The parts are joined without a separator, so m_destination has to bring its own.
    const QString target = m_destination + name;
    const std::optional<VirtualTransfer::MemberInfo> member =
        archives ? archives->memberInfo(target, m_kind) : std::nullopt;
    if (member) {
        const SameNameQuestion question =
            m_sameName.question(name, entry.written, entry.size, target, member->modified, member->size, false, false);
        const SameNameChoice choice = DecideSameName(m_sameName, question, nullptr);
        if (choice == SameNameChoice::Cancel) {
            SetAborted();
            return false;
        }
        if (choice != SameNameChoice::Overwrite) {
            AppendLog(target, true);
            AppendLog(QStringLiteral("  ... Skipped"), false);
            return false;
        }
        // One flag serves the whole pack call; a name whose replacement was refused never enters
        // m_names.
        m_overwrite = true;
    }
    m_names.append(name);
    return true;
}

int CPackCopy::OnFile(const QString &name, const QString &, const QString &, const CFileInfo &entry)
{
    return take(name, entry) ? 1 : 0;
}

int CPackCopy::OnDirectory(const QString &name, const QString &, const QString &, const CFileInfo &entry)
{
    return take(name, entry) ? 1 : 0;
}

void CPackCopy::packAll(const QString &sourceDirectory)
{
    VirtualTransfer *archives = services().virtualTransfer;
    // PumpMessages is false once the run is aborted, so the callback returns true when the module
    // is to stop.
    const Result<void> packed =
        archives ? archives->pack(sourceDirectory, m_names, m_destination, m_kind, m_overwrite,
                                  [this] { return !PumpMessages(); })
                 : Result<void>(Error::fromErrno(ENOSYS, m_destination));
    m_packed = packed.ok();
    const QString result = packed ? QStringLiteral("  ... Copied")
        : packed.error().isCancelled() ? QStringLiteral("  ... Skipped")
                                       : QStringLiteral("  ... Error");
    for (const QString &name : m_names) {
        AppendLog(m_destination + name, true);
        AppendLog(result, false);
    }
    // A cancel is the user's own choice and only logged; other failures are also shown, once for
    // the whole call.
    if (!packed && !packed.error().isCancelled())
        ShowOperationError(OperationCaption(), m_destination,
                           OpOutcome::of(OpFailure::ArchiveError, packed.error()));
}

} // namespace vexo
