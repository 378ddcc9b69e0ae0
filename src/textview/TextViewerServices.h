#pragma once

#include "platform/Result.h"
#include "textview/CTextData.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;

namespace vexo {

class AppSettings;
class HistoryStore;

// How the next file shown is to be opened: what the caller knew of it, and
// for a member of an archive its bytes.
struct TextViewerOpening {
    QString path;
    TextOpenRequest request;
    std::optional<QByteArray> memberBytes;
};

// What the text view needs from the rest of the program. The application
// fills it once; the key maps, the launcher and the panes are reached
// through the hooks because they live beside the viewer, not below it. UI
// thread.
struct TextViewerServices {
    AppSettings &settings;
    CTextData &document;
    HistoryStore &history;

    // The function code (low byte the number, high byte a parameter) a key
    // event runs in the text viewer's key map; 0 when none.
    std::function<std::uint16_t(const QKeyEvent &event)> lookupKey;
    // Starts the editor on path at the line (1-based).
    std::function<Result<void>(qint64 line, const QString &path)> launchEditor;
    // Opens a selected text (a path, relative to the active pane's folder,
    // or an address) with the desktop's association.
    std::function<Result<void>(const QString &text)> openText;
    // External command index on the active pane; whether it closes the
    // viewer.
    std::function<void(int index)> runExternalCommand;
    std::function<bool(int index)> externalCommandClosesViewer;

    // Shows a message box of the viewer; unset: an information box.
    std::function<void(const QString &text)> showMessage;

    // Set by the caller just before the viewer is shown with its path.
    std::optional<TextViewerOpening> nextOpening;
};

} // namespace vexo
