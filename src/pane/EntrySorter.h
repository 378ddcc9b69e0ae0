#pragma once

#include <cstdint>

namespace vexo {

class CFileInfoArray;

// Orders a pane's entries by a sort specification and renumbers their order
// to their new positions. For now: the parent entry first, then folders,
// then names without case, reading order last.
void sortEntries(CFileInfoArray &list, std::uint16_t sortSpecification);

} // namespace vexo
