#pragma once

#include "functions/CFileCommand.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace vexo {

class AppSettings;
class CDirView;
class CFileInfo;
class ExternalCommandRunner;
class FileTypeTable;

// The text viewer's options a file type gives; none means the default.
struct TextViewerOptions {
    std::optional<int> width;
    std::optional<int> tabSize;
    std::optional<int> displayMode; // 0 automatic, 1 text, 2 binary
    std::optional<int> textCode;    // TextCode 0..6
};

// What the viewers, the archives, the preview and the sounds do with a
// file; the application fills in what exists. A missing one opens the file
// with the desktop's association instead.
struct FileActionHooks {
    std::function<void(const QString &path, const TextViewerOptions &options)> openTextViewer;
    // kind ImageViewer (decoder ""), SusieImage or ExtensionImage (decoder
    // names the plug-in or module).
    std::function<void(const QString &path, std::uint32_t kind, const QString &decoder)> openImageViewer;
    // Enters the archive (archive type 0: detect by the file type's list).
    std::function<void(const QString &path)> enterVirtualFolder;
    std::function<void(const QString &path, int archiveType)> playSound;
    std::function<void(const QString &path, const QString &handler, std::uint16_t flags)> openPreview;
    // Shows the popup of a type's commands; the chosen index, or none.
    std::function<std::optional<int>(const QStringList &items)> choosePopup;
};

// Opening a file by its type: what Return (Default) and Shell Execute do
// with the cursor file of a pane. UI thread.
//
// Results as ExternalCommandRunner's: success, Error::cancelled() when
// nothing was done on purpose (no file, popup dismissed, a macro without
// entries), or a failed start to show with the caption "FileExecute".
class FileTypeAction {
public:
    FileTypeAction(FileTypeTable &types, const ExternalCommandRunner &runner, const AppSettings &settings,
                   FileActionHooks hooks);

    // Default with parameter p on the cursor entry, which must be a file:
    // p = 0 offers the type's additional commands in a popup when it has
    // some, else runs the type's own command; p >= 1 runs command p - 1,
    // 0 being the type's own (a double-click passes 1).
    Result<void> openCursorFile(CDirView &pane, int parameter);
    // Default on a member of an archive (the pane is inside one): the text
    // viewer reads a member from the archive, so a type that shows the file
    // there does so (no popup: p = 0 is the type's own command). True when
    // it did; anything else the caller opens from a copy in the work area.
    bool openMemberInViewer(CDirView &pane, int parameter);

    // One command of a type for the file at path, shown in pane. Running a
    // program or the association moves the cursor on when AutoMoveFlag 0x4
    // is set, playing a sound when 0x8 is.
    Result<void> runFileCommand(CDirView &pane, const QString &path, const CFileCommand &command);

    // Shell Execute: the cursor file through the desktop's association, in
    // its own folder.
    Result<void> shellExecute(CDirView &pane);

    static TextViewerOptions textViewerOptions(const CFileCommand &command);

private:
    void moveCursorOn(CDirView &pane, std::uint16_t autoMoveBit) const;
    // The type's own command, then its additional ones.
    QList<CFileCommand> commandsFor(const CFileInfo &entry, const QString &path) const;

    FileTypeTable &m_types;
    const ExternalCommandRunner &m_runner;
    const AppSettings &m_settings;
    FileActionHooks m_hooks;
};

} // namespace vexo
