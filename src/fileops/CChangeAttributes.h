#pragma once

#include "fileops/CMarkFile.h"

#include <cstdint>
#include <optional>

namespace vexo {

// Attribute (18): read-only, hidden and the times of the selected entries.
// Each selected entry is changed itself, a folder too (never its content),
// and only in what the user changed: read-only is the owner's write bit
// (never set through a symbolic link), hidden a leading '.' (changing it
// renames the entry), the times are set on the entry itself without
// opening it. A failure asks Retry or Cancel; Cancel skips the entry and
// the walk goes on. Runs on the UI thread.
class CChangeAttributes : public CMarkFile {
public:
    struct Change {
        bool changeAttributes = false;
        bool changeTime = false;
        std::optional<bool> readOnly; // none: each entry keeps its own
        std::optional<bool> hidden;
        std::optional<std::int64_t> written; // seconds since 1970 UTC
        std::optional<std::int64_t> accessed;
    };

    CChangeAttributes(OperationServices &services, Change change);

    // The function: nothing when nothing is marked and the cursor is on
    // "..". The dialog opens on the first selected entry (its times, the
    // details of a single entry) with the read-only and hidden boxes set,
    // clear or mixed over the selection; code's parameter bits 0x100 and
    // 0x200 check the attribute and the time group at first. A date that
    // does not exist says string 416 and changes nothing. True when entries
    // were changed; the pane is then read again.
    static bool ChangeAttributes(OperationServices &services, CDirView &pane, std::uint16_t code);

    int OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
               const CFileInfo &entry) override;
    int OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                    const CFileInfo &entry) override;

    // The name an entry gets when its hidden state changes: a '.' before
    // it, or its leading dots taken away ("" when nothing would be left).
    //   (".profile", false) => "profile",  ("a", true) => ".a",  ("...", false) => ""
    static QString hiddenName(const QString &name, bool hidden);

    // The refusal of a name that would be empty without its dots.
    static constexpr int kNoNameLeftMessage = 62308;

private:
    int changeEntry(const QString &name, const QString &sourceDirectory);
    Result<void> apply(const QString &name, const QString &sourceDirectory);

    Change m_change;
};

} // namespace vexo
