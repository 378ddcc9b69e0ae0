#pragma once

#include "fileops/VirtualTransfer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vexo {

class CDirView;
class DriveSlotTable;
struct OperationServices;

// The confirmation of copy, move, delete and unpack and, where the
// operation has one, the choice of its destination. UI thread.
class DestinationQuery {
public:
    // Request codes, with their modifier bits.
    static constexpr int kCopy = 1;
    static constexpr int kMove = 3;
    static constexpr int kDelete = 4;
    static constexpr int kUnpack = 5;
    static constexpr int kIshUnpack = 6;
    static constexpr int kNameCursor = 0x100; // the question names the cursor entry even with marks
    static constexpr int kExtended = 0x200;   // the dialog with the two pattern lists

    struct Choice {
        QString destination; // complete, ending in '/' (or the archive separator)
        VirtualPlace place;  // kind 0 for a real folder
        QStringList include;
        QStringList exclude;
    };

    // Asks. Delete: Yes, No and Cancel, and only Yes confirms (the choice
    // then has no destination). Otherwise both panes' folders go into the
    // work history, the dialog opens on preset, and the answer is completed
    // (completeDestination), split into an archive's parts when it lies in
    // one, and a real folder that does not exist is offered to be made (one
    // level: missing parents are not). nullopt: not confirmed, or the folder
    // is not there.
    static std::optional<Choice> QueryDestination(OperationServices &services, CDirView &pane, int request,
                                                  const QString &preset);

    // The question of the dialog: "<cursor name> を<operation>します。..."
    // (string 400) with nothing marked or kNameCursor, else "マークファイル
    // を<operation>します。" (396).
    static QString questionText(int request, const CDirView &pane);
    static QString captionOf(int request);

    // A typed destination made whole. Absolute means a leading '/'; a
    // protocol place is taken as it is; a drive form ("d:") is the folder of
    // its drive slot; anything else is joined to the base folder (the pane's
    // own, or the other pane's when QueryDestOpt 0x2 asks). A '/' ends it
    // unless it ends in one or in the archive separator:
    //   "sub" on "/a/" => "/a/sub/",  "/x" => "/x/",  "backup:" => "/a/backup:/"
    static QString completeDestination(const QString &typed, const QString &paneFolder, const QString &otherFolder,
                                       std::uint16_t queryDestOpt, const DriveSlotTable &driveSlots);

    // Makes one folder level, after asking (string 401, Yes/No/Cancel) when
    // ask; only Yes goes on. A failure shows the operation error box
    // (caption "ディレクトリの作成") when report. Whether it was made.
    static bool CreateDirectoryAsk(OperationServices &services, const QString &path, const QString &caption, bool ask,
                                   bool report);
    // The whole missing chain of path, asked once for the full path.
    static bool CreateDirectoryPath(OperationServices &services, const QString &path, const QString &caption,
                                    bool ask, bool report);
};

} // namespace vexo
