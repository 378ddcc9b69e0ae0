#include "pane/EntrySorter.h"

#include "pane/CFileInfoArray.h"

#include <algorithm>

namespace vexo {

void sortEntries(CFileInfoArray &list, std::uint16_t sortSpecification)
{
    (void)sortSpecification;
    auto &entries = list.entries();
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        if (a->isParent() != b->isParent())
            return a->isParent();
        if (a->isDirectory() != b->isDirectory())
            return a->isDirectory();
        const int byName = a->name().compare(b->name(), Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        return a->order < b->order;
    });
    for (int i = 0; i < list.size(); ++i)
        list[i].order = i;
}

} // namespace vexo
