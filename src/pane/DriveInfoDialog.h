#pragma once

#include "pane/FreeSpaceFigures.h"

#include <QDialog>

namespace vexo {

// The drive information of a pane's root: total, used and free space in
// bytes with separators, cluster and sector size when either is above 1,
// and the storage's description.
class DriveInfoDialog : public QDialog {
    Q_OBJECT
public:
    DriveInfoDialog(const QString &root, const FreeSpaceFigures &figures, QWidget *parent = nullptr);
};

} // namespace vexo
