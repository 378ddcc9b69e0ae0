#pragma once

#include "pane/SortSpecification.h"

namespace vexo {

class CFileInfo;
class CFileInfoArray;

// The comparator of a sort order for one pair: the primary key,
// then the secondary key (when set and different), then the order numbers;
// descending compares b with a throughout. Names and extensions go
// through the locale collator once per call. Negative, zero or positive.
int compareEntries(const CFileInfo &a, const CFileInfo &b, SortSpecification sortOrder);

// Orders a list by a sort order: the parent entry first, then (with
// directories first) the directories, then the rest, each group ordered as
// compareEntries orders it; with directories first and no key the groups
// keep their previous order. Every entry's order becomes its position.
//
// Builds one collation key per entry and sorts the keys, so a list of n
// names costs n collator calls, not n log n. Returns false and leaves the
// list as it was when the sort order sorts nothing or memory for the
// keys ran out. Any thread; one list at a time. A large list builds its
// keys on a few short-lived threads.
bool sortEntries(CFileInfoArray &list, SortSpecification sortOrder);

} // namespace vexo
