#pragma once

#include "fileops/SameNameRule.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vexo {

// Dialog 142, asked when a copy or move finds its target's name taken: the
// target's path, both sides' time and size with "New" and "Large" markers,
// and the choice of newer only, overwrite, rename (with the new name) or
// skip, for this file or (Shift held on OK, or the check box) for all the
// run's later conflicts. Renaming is off when the caller has no new name to
// offer; for one file on both sides only renaming and skipping are there.
class SameNameDialog : public QDialog {
    Q_OBJECT
public:
    // selectBaseName: QueryDestOpt 0x4, the name without its extension is
    // selected when the name box is first entered.
    SameNameDialog(const SameNameQuestion &question, bool selectBaseName, QWidget *parent = nullptr);

    // After exec(): Cancel for a rejected dialog.
    SameNameAnswer answer() const { return m_answer; }

    static constexpr int kNameLimit = 255;
    // "2024/01/31 23:59:58" in local time; "12,345 Bytes".
    static QString timeText(std::int64_t secondsSince1970);
    static QString sizeText(std::uint64_t size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter with Shift held is OK for all files (a plain dialog ignores
    // Enter with a modifier).
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takeAnswer();
    void enterNameBox();

    SameNameQuestion m_question;
    bool m_selectBaseName;
    bool m_nameBoxEntered = false;
    QRadioButton *m_newer = nullptr;
    QRadioButton *m_overwrite = nullptr;
    QRadioButton *m_rename = nullptr;
    QRadioButton *m_skip = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_applyToAll = nullptr;
    SameNameAnswer m_answer;
};

} // namespace vexo
