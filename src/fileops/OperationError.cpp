/*
 * Builds the error box text in two steps: operationFailureReason chooses the reason by the kind of
 * failure, and operationErrorText sets it into the message string with the path and caption.
 * Reasons of two parts go through joined, which leaves out an empty part so that no blank line
 * appears.
 */
#include "fileops/OperationError.h"

#include "fileops/VirtualTransfer.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

namespace vexo {

namespace {

constexpr int kTextOperationFailed = 409;
constexpr int kTextArchiveError = 62103;
constexpr int kTextReadError = 62104;
constexpr int kTextWriteError = 62105;
constexpr int kTextTooLarge = 62106;
constexpr int kTextUnsupported = 62107;

QString joined(const QString &first, const QString &second)
{
    if (first.isEmpty())
        return second;
    return second.isEmpty() ? first : first + u'\n' + second;
}

} // namespace

QString operationFailureReason(const OpOutcome &outcome, VirtualTransfer *archives)
{
    const Error &error = outcome.error;
    switch (outcome.failure) {
    case OpFailure::Ok:
        return {};
    case OpFailure::SystemError:
        // A messageId of 0 means the error carries no text of the program's own, and the system's
        // text stands alone.
        return joined(error.messageId ? uiText(error.messageId) : QString(), error.systemText());
    case OpFailure::ArchiveError:
        // Without archives the error is read as a system error instead.
        return joined(uiText(kTextArchiveError), archives ? archives->errorText(error) : error.systemText());
    case OpFailure::ReadError:
        return joined(uiText(kTextReadError), error.systemText());
    case OpFailure::WriteError:
        return joined(uiText(kTextWriteError), error.systemText());
    case OpFailure::TooLarge:
        return uiText(kTextTooLarge);
    case OpFailure::Unsupported:
        // The second line needs both archives and a messageId; otherwise the kind's text stands
        // alone.
        return joined(uiText(kTextUnsupported), archives && error.messageId ? archives->errorText(error) : QString());
    }
    return {};
}

QString operationErrorText(const QString &caption, const QString &path, const QString &reason)
{
    // The order of the list matters, path before caption, unlike the order of this function's
    // parameters.
    return TextFormat::format(uiText(kTextOperationFailed), {path, caption, reason});
}

} // namespace vexo
