#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;

namespace vexo {

class HistoryEditBox;
class HistoryStore;

// The find dialog of the text view: the string with the find history, the
// case and expression switches, and where to start. Takes and returns plain
// values; the search is the view's.
class FindTextDialog : public QDialog {
    Q_OBJECT
public:
    enum class Start { Cancelled, FromWindowTop, FromBeginning };

    FindTextDialog(HistoryStore &history, std::uint32_t filerOpt, bool caseSensitive, bool regularExpression,
                   QWidget *parent = nullptr);

    // What closed the dialog; either search button stores the string in
    // the history.
    Start start() const { return m_start; }
    QString text() const;
    bool caseSensitive() const;
    bool regularExpression() const;

private:
    void finish(Start start);

    HistoryEditBox *m_edit = nullptr;
    QCheckBox *m_case = nullptr;
    QCheckBox *m_expression = nullptr;
    Start m_start = Start::Cancelled;
};

} // namespace vexo
