#pragma once

#include <QPoint>
#include <QStringList>

#include <optional>

class QWidget;

namespace vexo {

// The popup of a file type's commands: one item per text, in order; the
// index chosen, or none when the menu was dismissed.
class FileCommandMenu {
public:
    static std::optional<int> choose(QWidget *parent, QPoint at, const QStringList &items);
};

} // namespace vexo
