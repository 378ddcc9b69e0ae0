#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <utility>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vexo {

// The editor of one registered directory: its folder (browse, or the
// active pane's folder), its name (filled from the folder's last component
// until one is typed) and the sub-list it belongs to. For a sub-list the
// folder controls are off. Takes and returns plain values.
class GetRegisteredDirDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        QString name;
        QString place;
        int parent = -1; // -1: the top level
    };

    // parents: the sub-lists the entry may go into (number, the chain of
    // names shown for it).
    GetRegisteredDirDialog(const Values &values, bool isGroup, const QList<std::pair<int, QString>> &parents,
                           const QString &currentPath, QWidget *parent = nullptr);

    Values values() const;

private:
    void onDirectoryEdited(const QString &text);

    QLineEdit *m_directory = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_parent = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_autoName; // the name last filled in from the folder
    bool m_isGroup;
};

} // namespace vexo
