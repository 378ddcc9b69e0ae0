#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QListWidget;

namespace vexo {

// One row of the drive-change list: the text shown (tab-separated columns)
// and what choosing it puts into the path field.
struct DriveChoice {
    QString text;
    QString fieldText;
};

// The drive-change dialog (LogDisk): the drive list's rows over a path
// field. Choosing a row fills the field; Down in the field goes into the
// list and Up on its first row back. Takes and returns plain values; the
// caller expands environment references in place() and goes there.
class LogDriveDialog : public QDialog {
    Q_OBJECT
public:
    LogDriveDialog(const QList<DriveChoice> &rows, QWidget *parent = nullptr);

    // The field's text as a place (PlacePath::typedPlace): "" for nothing.
    QString place() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_field = nullptr;
    QListWidget *m_list = nullptr;
    QList<DriveChoice> m_rows;
};

} // namespace vexo
