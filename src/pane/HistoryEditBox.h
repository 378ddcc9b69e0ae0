#pragma once

#include "pane/CHistEdit.h"

#include <QLineEdit>

namespace vexo {

// An input line with a history (CHistEdit): Up and Down step through the
// list, the diamond cursor keys work when FilerOpt asks for them, and the
// dialog calls commit() when it closes with OK.
class HistoryEditBox : public QLineEdit {
    Q_OBJECT
public:
    HistoryEditBox(HistoryStore &store, HistoryList list, std::uint32_t filerOpt, QWidget *parent = nullptr);

    void commit() { m_history.commit(text()); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void show(const std::optional<QString> &text);

    CHistEdit m_history;
    std::uint32_t m_filerOpt;
};

} // namespace vexo
