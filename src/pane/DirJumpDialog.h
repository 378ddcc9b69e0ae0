#pragma once

#include "pane/RegisteredDirectoryList.h"

#include <QDialog>
#include <QStringList>

class QAbstractButton;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vexo {

// The directory-jump dialog: the registered directories level by level
// (with their editor) beside the directory or the work history. Keys 0-9
// and A-F pick registered items of the level, G-Z history items; Return
// opens a sub-list or jumps. Edits a copy of the registered list and hands
// everything back as plain values; the caller stores what changed and goes
// to the jump target. In edit mode there is no history and no jump.
class DirJumpDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        RegisteredDirectoryList registered;
        QStringList directoryHistory; // most recent first
        QStringList workHistory;
        bool showWorkHistory = false; // FilerOpt 0x10000000
        int directoryHistoryMax = 16;
        QString currentPath; // for the editor's current-folder button
    };
    // Where a jump goes: a registered place (environment references not yet
    // expanded) or a history entry's path.
    struct Jump {
        QString place;
        bool fromRegistered = false;
    };

    DirJumpDialog(const Values &values, bool editMode, QWidget *parent = nullptr);

    const Values &values() const { return m_values; }
    // Entries or the display mode changed.
    bool registeredChanged() const { return m_registeredChanged; }
    bool historyChoiceChanged() const { return m_values.showWorkHistory != m_initialShowWork; }
    bool historyMaxChanged() const { return m_values.directoryHistoryMax != m_initialHistoryMax; }
    // The place chosen by a jump; empty when the dialog was closed.
    const Jump &jump() const { return m_jump; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kUpItem = -2; // the "<..>" row's data

    void fillRegistered(int selectNumber = -1);
    void fillHistory();
    const CRegisteredDir *currentEntry() const;
    void activateRegistered();
    void enterLevel(int parent, int selectNumber);
    void leaveLevel();
    void editEntry(bool adding, bool group);
    void deleteEntry();
    void moveEntry(int direction);
    void changeHistoryMax();
    void jumpToSelection();
    QList<std::pair<int, QString>> parentChoices(int number) const;

    Values m_values;
    bool m_editMode;
    bool m_registeredChanged = false;
    bool m_initialShowWork;
    int m_initialHistoryMax;
    int m_level = RegisteredDirectoryList::kNoParent;
    bool m_historyChosenLast = false;
    Jump m_jump;

    QListWidget *m_registeredList = nullptr;
    QListWidget *m_historyList = nullptr;
    QGroupBox *m_historyGroup = nullptr;
    QRadioButton *m_showDirectories = nullptr;
    QRadioButton *m_showWork = nullptr;
    QPushButton *m_jumpButton = nullptr;
};

} // namespace vexo
