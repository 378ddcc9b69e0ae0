/*
 * Opens the cursor file of a pane by its type. openCursorFile checks the entry, builds its path,
 * collects its commands from the type table and picks one, while shellExecute supplies a fixed
 * association command instead. Both end in runFileCommand, which hands the file to the runner, the
 * association or a hook according to the command's kind. Archive members take a shorter way that
 * ends in the text viewer hook or in false. Moving the cursor on comes last and needs a successful
 * start.
 */
#include "functions/FileTypeAction.h"

#include "functions/ExternalCommandRunner.h"
#include "functions/FileTypeTable.h"
#include "functions/ProgramLauncher.h"
#include "pane/CDirView.h"
#include "platform/ProcessLauncher.h"
#include "settings/AppSettings.h"

namespace vexo {

namespace {

constexpr std::uint16_t kAutoMoveAfterCommand = 0x4;
constexpr std::uint16_t kAutoMoveAfterSound = 0x8;
constexpr std::uint32_t kCursorWraps = 0x800000; // FilerOpt

Result<void> openWithAssociation(const QString &path)
{
    return platform::openWithAssociation(path, ProgramLauncher::directoryOf(path));
}

} // namespace

FileTypeAction::FileTypeAction(FileTypeTable &types, const ExternalCommandRunner &runner, const AppSettings &settings,
                               FileActionHooks hooks)
    : m_types(types), m_runner(runner), m_settings(settings), m_hooks(std::move(hooks))
{
}

TextViewerOptions FileTypeAction::textViewerOptions(const CFileCommand &command)
{
    TextViewerOptions options;
    bool ok = false;
    // The flag decides whether the parameter counts at all. Text that is no number, or a number
    // below 1, leaves the option empty, so the viewer keeps its default.
    if (command.flags & FileTypeFlag::WidthGiven) {
        const int width = command.parameter1.trimmed().toInt(&ok);
        if (ok && width > 0)
            options.width = width;
    }
    if (command.flags & FileTypeFlag::TabSizeGiven) {
        const int tabSize = command.parameter2.trimmed().toInt(&ok);
        if (ok && tabSize > 0)
            options.tabSize = tabSize;
    }
    switch (command.flags & FileTypeFlag::DisplayModeMask) {
    case 0x10:
        options.displayMode = 0;
        break;
    case 0x20:
        options.displayMode = 1;
        break;
    case 0x30:
        options.displayMode = 2;
        break;
    default:
        break;
    }
    // Bits 8 to 10 hold the text code plus one, so that 0 can mean "none given": flags 0x0300 give
    // code 3 and textCode 2.
    if (const int code = (command.flags >> 8) & 7; code != 0)
        options.textCode = code - 1;
    return options;
}

void FileTypeAction::moveCursorOn(CDirView &pane, std::uint16_t autoMoveBit) const
{
    const int count = pane.entries().size();
    if (!(m_settings.Option.AutoMoveFlag & autoMoveBit) || count == 0)
        return;
    // On the last entry the cursor wraps or stays. With 5 entries and the cursor on 4, next is 5
    // and becomes 0 when wrapping, else 4. An empty pane has returned above, as count - 1 would be
    // -1.
    int next = pane.cursor() + 1;
    if (next >= count)
        next = (m_settings.Option.FilerOpt & kCursorWraps) ? 0 : count - 1;
    pane.setCursor(next);
}

Result<void> FileTypeAction::openCursorFile(CDirView &pane, int parameter)
{
    const CFileInfo *entry = pane.cursorEntry();
    if (!entry || entry->isDirectory() || entry->isParent() || entry->isSpecial() || entry->isNetworkItem())
        return Error::cancelled();
    const QString path = pane.path() + entry->name();
    const QList<CFileCommand> commands = commandsFor(*entry, path);

    // Parameters count from 1 and indexes from 0. A negative parameter, or one past the last
    // command, is turned away by the range check below, which also covers the index the popup
    // gives.
    int chosen = parameter - 1;
    if (parameter == 0) {
        chosen = 0;
        // Without a popup hook the type's own command at index 0 runs, even if there are others to
        // offer.
        if (commands.size() > 1 && m_hooks.choosePopup) {
            QStringList items;
            for (qsizetype i = 0; i < commands.size(); ++i)
                items.append(FileTypeTable::popupItemText(int(i), commands[i]));
            const std::optional<int> picked = m_hooks.choosePopup(items);
            if (!picked)
                return Error::cancelled();
            chosen = *picked;
        }
    }
    if (chosen < 0 || chosen >= commands.size())
        return Error::cancelled();
    return runFileCommand(pane, path, commands[chosen]);
}

bool FileTypeAction::openMemberInViewer(CDirView &pane, int parameter)
{
    const CFileInfo *entry = pane.cursorEntry();
    if (!entry || entry->isDirectory() || entry->isParent() || entry->isSpecial() || entry->isNetworkItem()
        || !m_hooks.openTextViewer)
        return false;
    const QString path = pane.path() + entry->name();
    const QList<CFileCommand> commands = commandsFor(*entry, path);
    // Nothing is opened before the kind is known, so on false the caller can still extract the
    // member and open the copy.
    const qsizetype chosen = parameter > 0 ? parameter - 1 : 0;
    if (chosen >= commands.size() || commands[chosen].kind != FileTypeKind::TextViewer)
        return false;
    m_hooks.openTextViewer(path, textViewerOptions(commands[chosen]));
    return true;
}

QList<CFileCommand> FileTypeAction::commandsFor(const CFileInfo &entry, const QString &path) const
{
    const QString name = entry.name();
    // The list has at least this one element, so index 0 is valid for the callers. Although this
    // method is const, findType may add types to the table by starting the plug-in scan.
    QList<CFileCommand> commands{m_types.findType(name, entry.extension(), path).command};
    if (const std::optional<QList<CFileCommand>> more = m_types.findCommands(name))
        commands += *more;
    return commands;
}

Result<void> FileTypeAction::runFileCommand(CDirView &pane, const QString &path, const CFileCommand &command)
{
    switch (command.kind) {
    case FileTypeKind::Command: {
        // The runner gets the pane with the cursor still on the file; moving on has to wait until
        // the start has succeeded, so a failure leaves the cursor in place.
        Result<void> started = m_runner.runCommand(pane, command.parameter1, command.parameter2, command.flags, {});
        if (started)
            moveCursorOn(pane, kAutoMoveAfterCommand);
        return started;
    }
    case FileTypeKind::Association: {
        Result<void> opened = openWithAssociation(path);
        if (opened)
            moveCursorOn(pane, kAutoMoveAfterCommand);
        return opened;
    }
    case FileTypeKind::ImageViewer:
    case FileTypeKind::SusieImage:
    case FileTypeKind::ExtensionImage:
        // Falling back to the association here returns directly and doesn't move the cursor,
        // unlike a command whose own kind is Association.
        if (!m_hooks.openImageViewer)
            return openWithAssociation(path);
        m_hooks.openImageViewer(path, command.kind,
                                command.kind == FileTypeKind::ImageViewer ? QString() : command.parameter1);
        return Result<void>::success();
    case FileTypeKind::TextViewer:
        if (!m_hooks.openTextViewer)
            return openWithAssociation(path);
        m_hooks.openTextViewer(path, textViewerOptions(command));
        return Result<void>::success();
    case FileTypeKind::VirtualFolder:
        if (!m_hooks.enterVirtualFolder)
            return openWithAssociation(path);
        m_hooks.enterVirtualFolder(path);
        return Result<void>::success();
    case FileTypeKind::WaveSound: {
        Result<void> played = Result<void>::success();
        // Both ways of playing share the sound bit: even when the association opens the file, 0x8
        // and not 0x4 decides whether the cursor moves.
        if (m_hooks.playSound)
            m_hooks.playSound(path, pane.virtualKind());
        else
            played = openWithAssociation(path);
        if (played)
            moveCursorOn(pane, kAutoMoveAfterSound);
        return played;
    }
    case FileTypeKind::Preview:
        if (!m_hooks.openPreview)
            return openWithAssociation(path);
        m_hooks.openPreview(path, command.parameter1, command.flags);
        return Result<void>::success();
    case FileTypeKind::Nothing:
    default:
        return Error::cancelled();
    }
}

Result<void> FileTypeAction::shellExecute(CDirView &pane)
{
    const CFileInfo *entry = pane.cursorEntry();
    // Directories pass here, whereas openCursorFile rejects them. Going through runFileCommand
    // gives this the same cursor movement as an association command.
    if (!entry || entry->isParent() || entry->isSpecial() || entry->isNetworkItem())
        return Error::cancelled();
    return runFileCommand(pane, pane.path() + entry->name(), {FileTypeKind::Association, 0, {}, {}});
}

} // namespace vexo
