#pragma once

#include "functions/FileTypeTable.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace vexo {

// The list of file types (pattern, kind, parameters, header format) with
// add, edit (also a double-click) and delete. Works on its own copy of the
// table; the caller takes table() and saves when changed() says so.
class ConfigFileTypeDiag : public QDialog {
    Q_OBJECT
public:
    explicit ConfigFileTypeDiag(const FileTypeTable &table, QWidget *parent = nullptr);

    const FileTypeTable &table() const { return m_table; }
    bool changed() const { return m_changed; }

    // The texts of one row: pattern, kind name, parameters, header format.
    static QStringList rowTexts(const QString &pattern, const CFileTypeData &data);

private:
    void fill(const QString &selectPattern);
    QString selectedPattern() const;
    void edit(const QString &oldPattern);
    void onDelete();

    FileTypeTable m_table;
    bool m_changed = false;
    QTreeWidget *m_list;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
};

} // namespace vexo
