#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace vexo {

// Dialog 141, the new name of rename and duplicate: the current name, the
// new name (at most 255 characters, prefilled with the current one) and OK
// and Cancel, plus "中止" in marks mode (renaming one marked entry after
// another, where Cancel reads "スキップ" and "中止" stops them all). The
// dialog widens to show the whole name, within the screen. The name box
// first selects the base name; when it gets the focus again the user's own
// last selection comes back.
class RenameDialog : public QDialog {
    Q_OBJECT
public:
    // Whether "*" + suffix (".tar.gz") is a pattern of the file types.
    using ExtensionLookup = std::function<bool(QStringView suffix)>;

    // selectBaseName: QueryDestOpt 0x4; a file's name is first selected
    // without its extension (see baseNameLength; a folder's whole).
    RenameDialog(const QString &caption, const QString &currentName, bool isDirectory, bool marksMode,
                 bool selectBaseName, QWidget *parent = nullptr);

    static constexpr int kNameLimit = 255;
    // The result code of "中止".
    static constexpr int kStopAll = 3;

    // What the name box holds at first, when not the current name (a name
    // typed before it was refused).
    void setProposedName(const QString &name);
    void setExtensionLookup(ExtensionLookup lookup) { m_isRegisteredExtension = std::move(lookup); }

    QString newName() const;

    // What is selected at first, 0..length of the name: with selectBaseName
    // a file's name up to the first '.' (not its first character) from
    // which the rest is a registered extension, else up to its last '.';
    // a name without one, or a folder's, whole:
    //   ("a.tar.gz", "*.tar.gz" registered) => 1,  ("a.b.txt", none) => 3,  (".profile") => 8
    static int baseNameLength(const QString &name, bool isDirectory, bool selectBaseName,
                              const ExtensionLookup &isRegisteredExtension = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_name = nullptr;
    QString m_currentName;
    bool m_isDirectory;
    bool m_selectBaseName;
    ExtensionLookup m_isRegisteredExtension;
    bool m_selectionSaved = false;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_cursorPosition = 0;
};

} // namespace vexo
