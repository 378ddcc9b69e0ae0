#pragma once

#include "fileops/DestinationDialog.h"

class QListWidget;

namespace vexo {

// Dialog 188, the extended copy: the destination dialog with a list of
// patterns a file must match to be copied and a list of patterns that
// leave files and folders out. Both start empty; Add asks for one pattern,
// Delete removes the selected one.
class CCopyExDiag : public DestinationDialog {
    Q_OBJECT
public:
    CCopyExDiag(const DestinationRequest &request, HistoryStore &history, std::uint32_t filerOpt,
                QWidget *parent = nullptr);

    DestinationAnswer answer() const override;

private:
    QListWidget *addPatternList(int titleText, int addText, int deleteText, const QString &name);

    QListWidget *m_include = nullptr;
    QListWidget *m_exclude = nullptr;
};

} // namespace vexo
