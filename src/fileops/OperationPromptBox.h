#pragma once

#include "fileops/OperationUi.h"

class QWidget;

namespace vexo {

class AppSettings;
class HistoryStore;

// The program's answers to an operation's questions: message boxes, the
// same-name dialog, the destination dialogs and the new-name dialog, owned
// by the main window. UI thread.
class OperationPromptBox : public OperationUi {
public:
    OperationPromptBox(QWidget *owner, HistoryStore &history, const AppSettings &settings);

    MessageAnswer showMessage(const MessageRequest &request) override;
    SameNameAnswer askSameName(const SameNameQuestion &question) override;
    std::optional<DestinationAnswer> askDestination(const DestinationRequest &request) override;
    std::optional<QString> askNewName(const NameRequest &request) override;

private:
    QWidget *m_owner;
    HistoryStore &m_history;
    const AppSettings &m_settings;
};

} // namespace vexo
