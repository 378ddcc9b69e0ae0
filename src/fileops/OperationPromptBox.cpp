#include "fileops/OperationPromptBox.h"

#include "fileops/CCopyExDiag.h"
#include "fileops/DestinationDialog.h"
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
        box.setDefaultButton(QMessageBox::Cancel);
        break;
    case MessageRequest::Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageRequest::Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return request.buttons == MessageRequest::Buttons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
}

SameNameAnswer OperationPromptBox::askSameName(const SameNameQuestion &question)
{
    SameNameDialog dialog(question, m_settings.Option.QueryDestOpt & kSelectBaseName, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.answer();
}

std::optional<DestinationAnswer> OperationPromptBox::askDestination(const DestinationRequest &request)
{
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
    RenameDialog dialog(request.caption, request.currentName, request.isDirectory, false,
                        m_settings.Option.QueryDestOpt & kSelectBaseName, m_owner);
    if (dialog.exec() != QDialog::Accepted || dialog.newName().isEmpty())
        return std::nullopt;
    return dialog.newName();
}

} // namespace vexo
