#pragma once

#include "platform/ArchiveTypes.h"

namespace vexo {

// Asks the user for an archive's password in a small modal box. Only the
// UI thread can ask: on another thread the answer is "none", and the
// member stays unreadable there. The password is kept only as long as the
// archive library holds it for the read.
class ArchivePasswordDialog : public platform::PassphraseSource {
public:
    std::optional<QByteArray> passphrase(const QString &archivePath, int attempt) override;
};

} // namespace vexo
