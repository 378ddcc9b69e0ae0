#pragma once

#include "fileops/OperationUi.h"

#include <functional>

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
    NameAnswer askRename(const NameRequest &request) override;
    std::optional<QString> askDirectoryName() override;
    std::optional<AttributeAnswer> askAttributes(const AttributeRequest &request) override;

    // Whether "*" + suffix is a file-type pattern, for the name box's first
    // selection (a.tar.gz selects "a" when "*.tar.gz" is one).
    void setExtensionLookup(std::function<bool(QStringView suffix)> lookup) { m_extensions = std::move(lookup); }

private:
    QWidget *m_owner;
    HistoryStore &m_history;
    const AppSettings &m_settings;
    std::function<bool(QStringView suffix)> m_extensions;
};

} // namespace vexo
