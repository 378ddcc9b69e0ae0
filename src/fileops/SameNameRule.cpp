/*
 * Builds the question for one name conflict, gets an answer from memory or from the ask function,
 * and turns it into an action for that one file. question() only reads the remembered choice, to
 * preselect it, while decide() is the one place that changes it. Both depend on the same object
 * being used for the whole run, since m_choice and m_applyToAll carry the state from one conflict
 * to the next.
 */
#include "fileops/SameNameRule.h"

namespace vexo {

SameNameQuestion SameNameRule::question(const QString &sourcePath, std::int64_t sourceTime, std::uint64_t sourceSize,
                                        const QString &destinationPath, std::int64_t destinationTime,
                                        std::uint64_t destinationSize, bool renameAllowed, bool sameFile) const
{
    SameNameQuestion q;
    q.sourcePath = sourcePath;
    q.sourceTime = sourceTime;
    q.sourceSize = sourceSize;
    q.destinationPath = destinationPath;
    q.destinationTime = destinationTime;
    q.destinationSize = destinationSize;
    q.renameAllowed = renameAllowed;
    q.sameFile = sameFile;
    // Without a slash lastIndexOf() gives -1, so mid(0) takes the whole text; "a/b.txt" gives
    // "b.txt".
    q.proposedName = sourcePath.mid(sourcePath.lastIndexOf(u'/') + 1);
    // The comparison is strict: with a tolerance of 2, a difference of 2 marks neither side and 3
    // marks one.
    q.sourceNewer = sourceTime - destinationTime > m_fileDiffTime;
    q.destinationNewer = destinationTime - sourceTime > m_fileDiffTime;
    q.sourceLarger = destinationSize < sourceSize;
    q.destinationLarger = sourceSize < destinationSize;
    if (sameFile)
        q.preselected = renameAllowed ? SameNameChoice::Rename : SameNameChoice::Skip;
    else
        q.preselected = m_choice == SameNameChoice::Rename && !renameAllowed ? SameNameChoice::Skip : m_choice;
    return q;
}

SameNameChoice SameNameRule::resolved(SameNameChoice choice, const SameNameQuestion &question) const
{
    if (choice == SameNameChoice::NewerOnly)
        choice = question.sourceTime - question.destinationTime > m_fileDiffTime ? SameNameChoice::Overwrite
                                                                                  : SameNameChoice::Skip;
    if (question.sameFile && choice == SameNameChoice::Overwrite)
        return SameNameChoice::Skip;
    return choice;
}

SameNameChoice SameNameRule::decide(const SameNameQuestion &question, const Ask &ask, QString *newName)
{
    // The choice must be one that can repeat without a dialog; for one and the same file only Skip
    // qualifies.
    const bool remembered = m_applyToAll
        && (m_choice == SameNameChoice::Skip || m_choice == SameNameChoice::Overwrite
            || m_choice == SameNameChoice::NewerOnly)
        && !(question.sameFile && m_choice != SameNameChoice::Skip);
    if (remembered)
        return resolved(m_choice, question);

    // An empty ask function gives the default answer, which is Cancel.
    const SameNameAnswer answer = ask ? ask(question) : SameNameAnswer{};
    SameNameChoice choice = answer.choice;
    if (choice == SameNameChoice::Rename && (!question.renameAllowed || !newName || answer.newName.isEmpty()))
        choice = SameNameChoice::Skip;
    // Returning before the assignments leaves the remembered state untouched.
    if (choice == SameNameChoice::Cancel)
        return choice;
    m_choice = choice;
    m_applyToAll = answer.applyToAll;
    if (choice == SameNameChoice::Rename) {
        *newName = answer.newName;
        return choice;
    }
    // m_choice keeps NewerOnly itself, so the next file is compared by its own times.
    return resolved(choice, question);
}

} // namespace vexo
