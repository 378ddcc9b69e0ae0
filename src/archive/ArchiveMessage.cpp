/*
 * Builds the text shown for an archive error from its message id, path, detail and system text,
 * and gives a fixed text when all of them are empty.
 */
#include "archive/ArchiveMessage.h"

#include "platform/Result.h"
#include "settings/StringTable.h"

namespace vexo {

QString archiveErrorText(const Error &error)
{
    QStringList lines;
    if (error.messageId != 0) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the path stays as
        // it is.
        QString text = uiText(error.messageId);
        // The described texts use printf's %s; the program's own use %1/%2.
        if (text.contains(QStringLiteral("%s")))
            text.replace(QStringLiteral("%s"), error.path);
        else if (text.contains(QStringLiteral("%2")))
            text = text.arg(error.path, error.detail);
        else if (text.contains(QStringLiteral("%1")))
            text = text.arg(error.path);
        else if (!error.path.isEmpty())
            lines.append(error.path);
        lines.append(text);
        // The raw text is fetched again because the replacement above has already used up its %2.
        if (!error.detail.isEmpty() && !uiText(error.messageId).contains(QStringLiteral("%2")))
            lines.append(error.detail);
    } else {
        if (!error.path.isEmpty())
            lines.append(error.path);
        if (!error.detail.isEmpty())
            lines.append(error.detail);
    }
    const QString system = error.systemText();
    // The system's text appears only when there is no message id to explain the failure.
    if (!system.isEmpty() && error.messageId == 0)
        lines.append(system);
    if (lines.isEmpty())
        lines.append(QStringLiteral("Unknown error"));
    return lines.join(u'\n');
}

} // namespace vexo
