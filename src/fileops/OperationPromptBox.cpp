/*
 * Answers an operation's questions by running one dialog per call and translating the way it was
 * closed. Each dialog lives on the stack, so its answer is read after exec returns and before the
 * method ends. A dismissed dialog becomes nullopt or a default-constructed answer, depending on
 * the return type. Settings are read anew for each dialog, so a changed option applies from the
 * next question on.
 */
#include "fileops/OperationPromptBox.h"

#include "fileops/AttributeDialog.h"
#include "fileops/CCopyExDiag.h"
#include "fileops/DestinationDialog.h"
#include "fileops/MkDirDialog.h"
#include "fileops/RenameDialog.h"
#include "fileops/SameNameDialog.h"
#include "settings/AppSettings.h"

#include <QMessageBox>

namespace vexo {

namespace {

constexpr std::uint16_t kSelectBaseName = 0x4; // QueryDestOpt

QMessageBox::Icon iconOf(MessageRequest::Icon icon)
{
    switch (icon) {
    case MessageRequest::Icon::Warning: return QMessageBox::Warning;
    case MessageRequest::Icon::Error: return QMessageBox::Critical;
    case MessageRequest::Icon::Question: return QMessageBox::Question;
    default: return QMessageBox::Information;
    }
}

} // namespace

// History and settings are kept by reference and the owner as a plain pointer, so all three must
// outlive this object.
OperationPromptBox::OperationPromptBox(QWidget *owner, HistoryStore &history, const AppSettings &settings)
    : m_owner(owner), m_history(history), m_settings(settings)
{
}

MessageAnswer OperationPromptBox::showMessage(const MessageRequest &request)
{
    QMessageBox box(iconOf(request.icon), request.caption, request.text, QMessageBox::NoButton, m_owner);
    switch (request.buttons) {
    case MessageRequest::Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageRequest::Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MessageRequest::Buttons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        // Enter gives up here rather than retrying, whereas in the OK and Cancel box above it goes
        // on.
        box.setDefaultButton(QMessageBox::Cancel);
        break;
    case MessageRequest::Buttons::YesNo:
        // Escape answers No here, since QMessageBox takes the only button with the No role as its
        // escape button.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageRequest::Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Comes after the switch because the button must already be in the box: QMessageBox ignores a
    // default button it does not contain, so the flag has no effect on sets without No.
    if (request.noByDefault)
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    // Cancel arrives here along with any other result. A box with OK alone still answers Ok, so
    // its callers never see a Cancel that was not offered.
    default: return request.buttons == MessageRequest::Buttons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
}

SameNameAnswer OperationPromptBox::askSameName(const SameNameQuestion &question)
{
    SameNameDialog dialog(question, m_settings.Option.QueryDestOpt & kSelectBaseName, m_owner);
    // A dismissed dialog yields the default values of SameNameAnswer, so changing those defaults
    // changes what dismissal means.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.answer();
}

std::optional<DestinationAnswer> OperationPromptBox::askDestination(const DestinationRequest &request)
{
    // Both dialogs take the same arguments and give the same answer type, so the caller need not
    // know which one was shown.
    if (request.extended) {
        CCopyExDiag dialog(request, m_history, m_settings.Option.FilerOpt, m_owner);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.answer();
    }
    DestinationDialog dialog(request, m_history, m_settings.Option.FilerOpt, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

std::optional<QString> OperationPromptBox::askNewName(const NameRequest &request)
{
    // Stopping the whole run and dismissing one dialog both become nullopt here; a caller that
    // must tell them apart needs askRename.
    const NameAnswer answer = askRename(request);
    if (answer.choice != NameAnswer::Choice::Ok)
        return std::nullopt;
    return answer.name;
}

NameAnswer OperationPromptBox::askRename(const NameRequest &request)
{
    RenameDialog dialog(request.caption, request.currentName, request.isDirectory, request.marksMode,
                        m_settings.Option.QueryDestOpt & kSelectBaseName, m_owner);
    dialog.setProposedName(request.proposedName);
    dialog.setExtensionLookup(m_extensions);
    const int result = dialog.exec();
    // This result is neither Accepted nor an ordinary dismissal, so it is tested first; the check
    // below would otherwise swallow it.
    if (result == RenameDialog::kStopAll)
        return {NameAnswer::Choice::StopAll, {}};
    // An accepted but empty name counts as dismissal, so Ok comes with a name that is not empty.
    if (result != QDialog::Accepted || dialog.newName().isEmpty())
        return {};
    return {NameAnswer::Choice::Ok, dialog.newName()};
}

std::optional<QString> OperationPromptBox::askDirectoryName()
{
    MkDirDialog dialog(m_owner);
    if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty())
        return std::nullopt;
    return dialog.name();
}

std::optional<AttributeAnswer> OperationPromptBox::askAttributes(const AttributeRequest &request)
{
    AttributeDialog dialog(request, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

} // namespace vexo
