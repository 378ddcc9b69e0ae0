/*
 * Turns error numbers and HRESULT codes into text and shows it in modal boxes. The text functions
 * stand apart from the boxes, and each show function ends in showErrorMessage. Help goes through
 * one process-wide function, installed by setHelpOpener and looked up only when openHelp runs.
 */
#include "pane/ErrorBox.h"

#include "platform/Result.h"

#include <QPushButton>

namespace vexo {

namespace {

constexpr const char *kCaption = "VEXO";
constexpr std::uint32_t kFacilityWindows = 8;

// A local static is built on first use, so an opener can be installed even during static
// initialisation.
std::function<void(int)> &helpOpener()
{
    static std::function<void(int)> opener;
    return opener;
}

} // namespace

QString systemErrorText(int errorCode, const QString &prefix)
{
    QString text = prefix.isEmpty() ? QString() : prefix + u'\n';
    const QString system = Error::fromErrno(errorCode).systemText();
    // glibc names codes it does not know "Unknown error N": the same case.
    text += system.isEmpty() || system.startsWith(QStringLiteral("Unknown error")) ? QStringLiteral("Unknown error")
                                                                                   : system;
    return text;
}

QString hresultErrorText(std::uint32_t code, const QString &prefix)
{
    // 0x80080005 has facility 8 and becomes system error 5; 0x80070005 has facility 7 and falls
    // through to the hexadecimal text.
    if (((code >> 16) & 0x1FFF) == kFacilityWindows)
        return systemErrorText(int(code & 0xFFFF), prefix);
    QString text = prefix.isEmpty() ? QString() : prefix + u'\n';
    // Only the literal goes through arg(), so a "%1" inside the prefix stays untouched. Code 0x1F
    // prints as 0000001f.
    return text + QStringLiteral("Unknown HRESULT error %1").arg(code, 8, 16, QLatin1Char('0'));
}

void showSystemError(QWidget *parent, int errorCode, const QString &prefix)
{
    showErrorMessage(parent, systemErrorText(errorCode, prefix));
}

void showSystemError(QWidget *parent, const Error &error)
{
    showSystemError(parent, error.errorCode, error.path);
}

void showHResultError(QWidget *parent, std::uint32_t code, const QString &prefix)
{
    showErrorMessage(parent, hresultErrorText(code, prefix));
}

void showErrorMessage(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QString::fromLatin1(kCaption), text);
}

QMessageBox::StandardButton messageBoxWithHelp(QWidget *parent, const QString &text, QMessageBox::Icon icon,
                                               QMessageBox::StandardButtons buttons, int helpTopic)
{
    QMessageBox box(icon, QString::fromLatin1(kCaption), text, buttons, parent);
    if (helpTopic != 0) {
        QPushButton *help = box.addButton(QMessageBox::Help);
        // Every button of a message box closes it; Help must not.
        help->disconnect();
        QObject::connect(help, &QPushButton::clicked, &box, [helpTopic] { openHelp(helpTopic); });
    }
    box.exec();
    return box.standardButton(box.clickedButton());
}

void setHelpOpener(std::function<void(int topic)> opener)
{
    helpOpener() = std::move(opener);
}

void openHelp(int topic)
{
    // Calling an empty std::function throws, so without an opener the request does nothing.
    if (helpOpener())
        helpOpener()(topic);
}

} // namespace vexo
