#pragma once

#include "functions/CFileCommand.h"
#include "functions/HeaderRule.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace vexo {

class FileCommandBox;

// What the file-type dialog edits: a pattern, its header rule and its
// commands (the first is the type's own, the others the popup's).
struct FileTypeEdit {
    QString pattern;
    HeaderRule rule;
    QList<CFileCommand> commands;
};

// Edits one file type: the pattern, a header tab (format, terminator,
// offset macro, lengths, reading from the end, text code, recognising files
// by their header) and one tab per command, added and removed with + and -.
// OK needs a pattern, a macro that compiles, and no comma in a first
// parameter the stored line could not hold. Takes and returns plain values.
class FileTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileTypeDialog(const FileTypeEdit &initial, QWidget *parent = nullptr);

    FileTypeEdit edit() const;

    void accept() override;

private:
    void addCommandTab(const CFileCommand &command);
    void renumberTabs();
    QList<FileCommandBox *> commandBoxes() const;

    QLineEdit *m_pattern;
    QTabWidget *m_tabs;
    QComboBox *m_format;
    QLineEdit *m_terminator;
    QLineEdit *m_macro;
    QSpinBox *m_fixedLength;
    QSpinBox *m_readSize;
    QCheckBox *m_fromEnd;
    QComboBox *m_textCode;
    QCheckBox *m_recognises;
    std::uint32_t m_otherRuleFlags;
};

} // namespace vexo
