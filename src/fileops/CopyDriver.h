#pragma once

#include "fileops/MarkSelection.h"

#include <QString>

namespace vexo {

class CDirView;
struct OperationServices;

// The functions Copy (15), Move (16), CopyEx (96) and Duplicate File (60)
// as the dispatcher starts them on the active pane: they ask what the
// settings say to ask, pick the operation for the two places (a copy or
// move between real folders, an extraction out of an archive, packing into
// an archive's root), run it as a logged session and read the touched
// panes again. UI thread; the work itself runs on the operation's worker.
class CopyDriver {
public:
    explicit CopyDriver(OperationServices &services) : m_services(services) {}

    // other: the other pane, whose folder is the default destination.
    void CopyOrMove(CDirView &pane, CDirView &other, bool move, MarkSelection selection, bool extended);
    // The cursor entry copied beside itself under a name the user gives.
    void Duplicate(CDirView &pane);

private:
    // Rereads each pane whose folder holds the destination, then shows the
    // log's prompt.
    void finishTransfer(const QString &destination, CDirView &pane, CDirView &other);

    OperationServices &m_services;
};

} // namespace vexo
