#include "pane/ErrorBox.h"

#include "platform/Result.h"

#include <QMessageBox>

namespace vexo {

namespace {
constexpr const char *kCaption = "VEXO";
}

void showSystemError(QWidget *parent, int errorCode, const QString &prefix)
{
    QString text = prefix.isEmpty() ? QString() : prefix + u'\n';
    const QString system = Error::fromErrno(errorCode).systemText();
    text += system.isEmpty() ? QStringLiteral("Unknown error") : system;
    showErrorMessage(parent, text);
}

void showSystemError(QWidget *parent, const Error &error)
{
    showSystemError(parent, error.errorCode, error.path);
}

void showErrorMessage(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QString::fromLatin1(kCaption), text);
}

} // namespace vexo
