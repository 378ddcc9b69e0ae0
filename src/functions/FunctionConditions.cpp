/*
 * Decides whether a numbered function may run for a pair of directory panes. Each pane is first
 * reduced to a few booleans, which are then held against the condition bits of the function's
 * catalogue record. No state is kept between calls, so the result is only as current as the facts
 * passed in.
 */
#include "functions/FunctionConditions.h"

#include "functions/FunctionCatalogue.h"
#include "pane/PlacePath.h"

namespace vexo {

PaneFacts PaneFacts::of(QStringView path, bool hasEntries, int virtualKind, bool isSearchResult)
{
    PaneFacts facts;
    facts.hasEntries = hasEntries;
    facts.isVirtual = virtualKind != 0;
    facts.isNetworkLevel = PlacePath::isNetworkLevel(path);
    facts.isDriveList = path.isEmpty();
    facts.isSearchResult = isSearchResult;
    return facts;
}

std::uint16_t FunctionConditions::refusal(int number, const PaneFacts &here, const PaneFacts &there)
{
    const std::uint16_t conditions = FunctionCatalogue::conditionsOf(number);
    struct Check {
        std::uint16_t bit;
        bool refused;
    };
    const Check checks[] = {
        {FunctionFlag::NeedEntries, !here.hasEntries},
        {FunctionFlag::NoVirtualHere, here.isVirtual},
        {FunctionFlag::NoVirtualThere, there.isVirtual},
        {FunctionFlag::NoNetworkHere, here.isNetworkLevel},
        {FunctionFlag::NoNetworkThere, there.isNetworkLevel},
        {FunctionFlag::NoDriveListHere, here.isDriveList},
        {FunctionFlag::NoDriveListThere, there.isDriveList},
        {FunctionFlag::NoSearchResultHere, here.isSearchResult},
        {FunctionFlag::NoSearchResultThere, there.isSearchResult},
    };
    // The table order settles which bit is returned: a function with both bits, run on an empty
    // archive pane, gets NeedEntries and not NoVirtualHere.
    for (const Check &check : checks) {
        if ((conditions & check.bit) && check.refused)
            return check.bit;
    }
    return 0;
}

bool FunctionConditions::recordsWorkHistory(int number)
{
    // This bit has no row in the table of refusal(), so it never blocks a function.
    return FunctionCatalogue::conditionsOf(number) & FunctionFlag::RecordWorkHistory;
}

} // namespace vexo
