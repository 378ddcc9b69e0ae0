#pragma once

#include "pane/CompareChoice.h"

#include <QDialog>

#include <array>

class QRadioButton;

namespace vexo {

// The compare-marking dialog: what to mark among the names both panes
// hold (newer, older, same time, same size, all, none) and among the names
// only this pane holds (all or none). Takes and returns a choice; marking
// is CDirView::compareMark.
class FileCompareDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileCompareDialog(const CompareChoice &initial, QWidget *parent = nullptr);

    CompareChoice choice() const;

private:
    std::array<QRadioButton *, 6> m_sameName{};
    QRadioButton *m_markNew = nullptr;
    QRadioButton *m_leaveNew = nullptr;
};

} // namespace vexo
