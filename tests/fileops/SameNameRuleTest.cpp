/*
 * Checks how same-name conflicts are decided, with a scripted callback in place of the dialog. The
 * table test sends each row's conflicts through one rule object, because the rule remembers
 * for-all answers between calls, and compares the results as well as the number of questions
 * asked. The second test looks at the question alone: its newer and larger marks, the proposed
 * name and the preselected choice.
 */
#include "fileops/SameNameRule.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace vexo;

namespace {

using Choice = SameNameChoice;

// Only times vary here, as the loop passes size 10 for both sides. Trailing members may be left
// out of a row: {2, 2, true} is one file on both sides with renaming still allowed.
struct Conflict {
    std::int64_t sourceTime;
    std::int64_t destinationTime;
    bool sameFile = false;
    bool renameAllowed = true;
};

} // namespace

// Each row is one run: conflicts in order, the dialog's answers in order
// (taken only when the dialog is shown), and what each conflict came to.
TEST(SameNameRuleTest, RememberedChoicesToleranceAndWhatNeverCarriesOver)
{
    struct Row {
        const char *name;
        // The lead a source needs to exceed before it counts as newer. With 2, a source at 102
        // against 100 is skipped, while 103 against 100 overwrites.
        std::int32_t fileDiffTime;
        std::vector<Conflict> conflicts;
        std::deque<SameNameAnswer> answers;
        std::vector<Choice> results;
        int asked;
    };
    const SameNameAnswer newerForAll{Choice::NewerOnly, true, {}};
    const SameNameAnswer overwriteForAll{Choice::Overwrite, true, {}};
    const SameNameAnswer overwriteOnce{Choice::Overwrite, false, {}};
    const SameNameAnswer renameForAll{Choice::Rename, true, u"other"_qs};
    const SameNameAnswer skipForAll{Choice::Skip, true, {}};
    // Carries the for-all flag, so its row shows that the flag has no effect on a cancel: the next
    // conflict is asked again.
    const SameNameAnswer cancel{Choice::Cancel, true, {}};
    const Row rows[] = {
        {"newer-only-within-the-tolerance-skips", 2, {{102, 100}, {103, 100}, {100, 103}},
         {newerForAll}, {Choice::Skip, Choice::Overwrite, Choice::Skip}, 1},
        {"overwrite-for-all-asks-no-more", 0, {{1, 2}, {5, 2}, {2, 2}}, {overwriteForAll},
         {Choice::Overwrite, Choice::Overwrite, Choice::Overwrite}, 1},
        {"an-answer-without-shift-is-asked-again", 0, {{1, 2}, {5, 2}}, {overwriteOnce, overwriteOnce},
         {Choice::Overwrite, Choice::Overwrite}, 2},
        {"rename-never-carries-over", 0, {{1, 2}, {1, 2}}, {renameForAll, renameForAll},
         {Choice::Rename, Choice::Rename}, 2},
        {"cancel-never-carries-over", 0, {{1, 2}, {1, 2}}, {cancel, overwriteOnce},
         {Choice::Cancel, Choice::Overwrite}, 2},
        {"skip-for-all", 0, {{5, 2}, {6, 2}}, {skipForAll}, {Choice::Skip, Choice::Skip}, 1},
        // One file under two names is never overwritten by itself.
        {"same-file-asks-despite-overwrite-for-all", 0, {{1, 2}, {2, 2, true}}, {overwriteForAll, renameForAll},
         {Choice::Overwrite, Choice::Rename}, 2},
        {"same-file-overwrite-answer-skips", 0, {{2, 2, true}}, {overwriteOnce}, {Choice::Skip}, 1},
        {"rename-without-a-name-to-give-skips", 0, {{1, 2, false, false}}, {renameForAll}, {Choice::Skip}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // One rule serves the whole row; a new one for each conflict would forget the for-all
        // answer and ask every time.
        SameNameRule rule(row.fileDiffTime);
        std::deque<SameNameAnswer> answers = row.answers;
        int asked = 0;
        const SameNameRule::Ask ask = [&](const SameNameQuestion &) {
            ++asked;
            // front() on an empty deque is undefined, so a used-up script gives a default answer.
            // The surplus question is still counted, and the check of asked reports it.
            SameNameAnswer answer = answers.empty() ? SameNameAnswer{} : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        };
        for (size_t i = 0; i < row.conflicts.size(); ++i) {
            const Conflict &conflict = row.conflicts[i];
            const SameNameQuestion question =
                rule.question(u"/s/a"_qs, conflict.sourceTime, 10, u"/d/a"_qs, conflict.destinationTime, 10,
                              conflict.renameAllowed, conflict.sameFile);
            QString newName;
            EXPECT_EQ(rule.decide(question, ask, &newName), row.results[i]) << "conflict " << i;
            // newName starts empty for each conflict, so a name left by an earlier one cannot
            // satisfy this check.
            if (row.results[i] == Choice::Rename) {
                EXPECT_EQ(newName, u"other"_qs);
            }
        }
        EXPECT_EQ(asked, row.asked);
    }
}

TEST(SameNameRuleTest, TheQuestionMarksTheNewerAndLargerSideAndWhatIsPossible)
{
    SameNameRule rule(2);
    const SameNameQuestion newer = rule.question(u"/s/a.txt"_qs, 110, 5, u"/d/a.txt"_qs, 100, 9, true, false);
    EXPECT_TRUE(newer.sourceNewer);
    EXPECT_FALSE(newer.destinationNewer);
    EXPECT_FALSE(newer.sourceLarger);
    EXPECT_TRUE(newer.destinationLarger);
    EXPECT_EQ(newer.proposedName, u"a.txt"_qs);
    const SameNameQuestion close = rule.question(u"/s/a"_qs, 101, 5, u"/d/a"_qs, 100, 5, true, false);
    // A lead of 1 lies within the tolerance of 2 and both sizes are 5, so neither side gets a
    // mark.
    EXPECT_FALSE(close.sourceNewer || close.destinationNewer || close.sourceLarger || close.destinationLarger);
    EXPECT_EQ(rule.question(u"/s/a"_qs, 1, 1, u"/s/a"_qs, 1, 1, true, true).preselected, Choice::Rename);
    EXPECT_EQ(rule.question(u"/s/a"_qs, 1, 1, u"/s/a"_qs, 1, 1, false, true).preselected, Choice::Skip);
}
