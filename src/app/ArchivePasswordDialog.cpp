/*
 * Asks for an archive's password in a modal input box and returns it as UTF-8, or nothing if no
 * answer could be had.
 */
#include "app/ArchivePasswordDialog.h"

#include "settings/StringTable.h"

#include <QApplication>
#include <QInputDialog>
#include <QThread>

namespace vexo {

namespace {
constexpr int kTextPassword = 61611;
constexpr int kTextPasswordFor = 61612;
} // namespace

std::optional<QByteArray> ArchivePasswordDialog::passphrase(const QString &archivePath, int)
{
    // Qt allows widgets only in the application's thread, so calls from elsewhere get no password.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return std::nullopt;
    bool accepted = false;
    const QString name = archivePath.mid(archivePath.lastIndexOf(u'/') + 1);
    const QString text = QInputDialog::getText(QApplication::activeWindow(), uiText(kTextPassword),
                                               uiText(kTextPasswordFor).arg(name), QLineEdit::Password, QString(),
                                               &accepted);
    // Cancel gives nullopt; OK on an empty field gives an empty password.
    if (!accepted)
        return std::nullopt;
    return text.toUtf8();
}

} // namespace vexo
