/*
 * Binds entry-changing function numbers to their file operation drivers in the pane dispatcher.
 * The handlers share one captured OperationServices pointer, so options and callbacks are looked
 * up when a function runs, not when it is registered. Single rename and folder creation also use
 * the driver's result to update the pane.
 */
#include "app/EntryFunctions.h"

#include "fileops/CChangeAttributes.h"
#include "fileops/DeleteDriver.h"
#include "fileops/DirectoryMaker.h"
#include "fileops/OperationServices.h"
#include "fileops/RenameDriver.h"
#include "functions/PaneDispatcher.h"
#include "pane/PaneChange.h"
#include "settings/AppSettings.h"

namespace vexo {

namespace {

constexpr std::uint16_t kDeleteToTrash = 0x2; // FileOpMode

} // namespace

void EntryFunctions::registerWith(PaneDispatcher &dispatcher, OperationServices &services)
{
    const HandlerOptions busy{.holdsBusyFlag = true};
    OperationServices *operations = &services;
    dispatcher.setHandler(
        17,
        [operations](const FunctionCall &call) {
            const bool trash = operations->settings.Option.FileOpMode & kDeleteToTrash;
            DeleteDriver::DeleteSelection(*operations, call.pane, trash);
        },
        busy);
    dispatcher.setHandler(
        122,
        [operations](const FunctionCall &call) {
            // The same bit, passed inverted: with 0x2 set, 17 passes true and 122 false; with it
            // clear they swap.
            const bool trash = operations->settings.Option.FileOpMode & kDeleteToTrash;
            DeleteDriver::DeleteSelection(*operations, call.pane, !trash);
        },
        busy);
    dispatcher.setHandler(
        18, [operations](const FunctionCall &call) { CChangeAttributes::ChangeAttributes(*operations, call.pane, call.code); },
        busy);
    dispatcher.setHandler(
        21,
        [operations](const FunctionCall &call) {
            // Only an actual rename asks for a reread, and the callback may be unset.
            if (RenameDriver::RenameEntry(*operations, call.pane, false) == RenameDriver::Outcome::Renamed
                && operations->reread)
                operations->reread(call.pane);
        },
        busy);
    dispatcher.setHandler(
        128, [operations](const FunctionCall &call) { RenameDriver::RenameMarks(*operations, call.pane); }, busy);
    dispatcher.setHandler(
        20,
        [operations](const FunctionCall &call) {
            const QString made = DirectoryMaker::MakeDirectory(*operations, call.pane);
            if (made.isEmpty())
                return;
            if (DirectoryMaker::entersNewDirectory(*operations)) {
                call.dispatcher.goTo(call.paneIndex, made);
                return;
            }
            // Reread first, so that the cursor search below can find the new entry.
            if (operations->reread)
                operations->reread(call.pane);
            // The cursor on the new folder, where the user looks for it.
            const QString name = made.chopped(1).mid(made.chopped(1).lastIndexOf(u'/') + 1);
            // For "/home/new/" the chop gives "/home/new", the last slash is at 5, and mid(6)
            // yields "new". A name not found sends no cursor notice.
            if (call.pane.setCursorToName(name) && operations->paneChanged)
                operations->paneChanged(call.pane, PaneChange::Cursor);
        },
        busy);
}

} // namespace vexo
