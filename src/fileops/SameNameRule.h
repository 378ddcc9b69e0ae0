#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace vexo {

// The answers of the same-name dialog; the numbers are the dialog's results.
enum class SameNameChoice : int { Skip = 0, Rename = 1, Overwrite = 2, NewerOnly = 4, Cancel = 8 };

// One conflict as the same-name dialog shows it. Times are seconds since
// 1970, sizes bytes.
struct SameNameQuestion {
    QString sourcePath;
    std::int64_t sourceTime = 0;
    std::uint64_t sourceSize = 0;
    QString destinationPath;
    std::int64_t destinationTime = 0;
    std::uint64_t destinationSize = 0;
    // A new name may be typed (both sides real, or both on one site).
    bool renameAllowed = false;
    // Source and destination are one file (the same path, or another link
    // to the same file): only renaming and skipping are possible.
    bool sameFile = false;
    QString proposedName;
    // The markers beside the two sides, with the time tolerance applied.
    bool sourceNewer = false;
    bool destinationNewer = false;
    bool sourceLarger = false;
    bool destinationLarger = false;
    // The radio button to start on: the last answer of the run.
    SameNameChoice preselected = SameNameChoice::NewerOnly;
};

struct SameNameAnswer {
    SameNameChoice choice = SameNameChoice::Cancel;
    // Confirmed with Shift held, or with the "apply to all" box checked.
    bool applyToAll = false;
    QString newName; // for Rename
};

// The same-name rules of one copy or move run: what the dialog is told,
// when a remembered answer stands for the dialog, and how "newer only"
// turns into overwrite or skip for each file. Lives for one run, so that
// "apply to all" covers every later conflict of that run and no other.
// Plain logic; the dialog is asked through the function given to decide().
class SameNameRule {
public:
    // fileDiffTime: seconds of difference still counted as the same time.
    explicit SameNameRule(std::int32_t fileDiffTime) : m_fileDiffTime(fileDiffTime) {}

    SameNameQuestion question(const QString &sourcePath, std::int64_t sourceTime, std::uint64_t sourceSize,
                              const QString &destinationPath, std::int64_t destinationTime,
                              std::uint64_t destinationSize, bool renameAllowed, bool sameFile) const;

    using Ask = std::function<SameNameAnswer(const SameNameQuestion &question)>;
    // Skip, Rename (newName set), Overwrite or Cancel for the conflict:
    // the remembered choice when "apply to all" holds one of skip,
    // overwrite or newer only, else the dialog's answer. Newer only becomes
    // overwrite when the source is newer by more than the tolerance and
    // skip otherwise, decided anew for every file; rename and cancel never
    // carry over to later files. One file is never overwritten by itself:
    // then a remembered overwrite asks again and an answer other than
    // rename, skip or cancel skips.
    SameNameChoice decide(const SameNameQuestion &question, const Ask &ask, QString *newName);

private:
    SameNameChoice resolved(SameNameChoice choice, const SameNameQuestion &question) const;

    std::int32_t m_fileDiffTime;
    SameNameChoice m_choice = SameNameChoice::NewerOnly;
    bool m_applyToAll = false;
};

} // namespace vexo
