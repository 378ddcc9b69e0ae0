#pragma once

#include "fileops/OperationUi.h"

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace vexo {

class HistoryEditBox;
class HistoryStore;

// Dialog 186: the question of a copy, move or unpack and its destination,
// in an edit box with the work history (Up and Down step through it), and
// "はい" and "いいえ". The text kept on OK goes into the history.
class DestinationDialog : public QDialog {
    Q_OBJECT
public:
    DestinationDialog(const DestinationRequest &request, HistoryStore &history, std::uint32_t filerOpt,
                      QWidget *parent = nullptr);

    // After exec() accepted.
    virtual DestinationAnswer answer() const;

protected:
    // Where a derived dialog adds its controls, above the buttons.
    QVBoxLayout *body() const { return m_body; }
    QPushButton *okButton() const { return m_ok; }

private:
    HistoryEditBox *m_destination = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace vexo
