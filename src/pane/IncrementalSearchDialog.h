#pragma once

#include "pane/IncrementalSearch.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace vexo {

class AppSettings;
class CMigemoDll;
class DirPaneView;

// The incremental search (dialog 180): a small modal dialog beside a pane.
// Every change of the text moves the pane's cursor to the next name that
// contains it (or begins with it, or, through Migemo, matches what Migemo
// makes of it); the buttons and the pane's line and mark keys step through
// the matches and mark on the way. On closing the switches go back to the
// settings (written at exit). UI thread.
class IncrementalSearchDialog : public QDialog {
    Q_OBJECT
public:
    // Looks a key up in the directory pane's key map: the function number
    // (low byte of the function code), 0 when the key has none.
    using KeyLookup = std::function<int(const QKeyEvent &)>;

    static constexpr int kDialog = 180;
    static constexpr int kEditBox = 1116;

    IncrementalSearchDialog(DirPaneView &view, AppSettings &settings, CMigemoDll &migemo, QWidget *parent = nullptr);

    void setKeyLookup(KeyLookup lookup) { m_keyLookup = std::move(lookup); }
    // The keys of the default directory key map that the dialog reacts to:
    // Up LineUp, Down LineDown, Space Mark.
    static int defaultKeyLookup(const QKeyEvent &event);

    // Where the dialog goes beside a pane (all in global coordinates): at
    // the pane's vertical centre, to the right of pane 0 and to the left of
    // pane 1, gap pixels away. When that leaves the screens, its right edge
    // goes to the right edge of the frame's client area, but its left edge
    // not further left than leftmost.
    static QPoint placement(const QRect &pane, int paneIndex, const QSize &dialog, const QRect &screens,
                            const QRect &frameClient, int leftmost, int gap);

    // Places the dialog beside its pane.
    void placeBesidePane(const QRect &frameClient, int leftmost);

    IncrementalSearch &search() { return m_search; }
    QLineEdit *editBox() const { return m_edit; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void onFromTopToggled(bool on);
    void onMigemoToggled(bool on);
    void searchDown();
    void searchUp();
    void toggleMark();
    void searchAgain();
    void moveCursorTo(int index);
    void disableMigemo();
    bool loadMigemoWithMessages();

    DirPaneView &m_view;
    AppSettings &m_settings;
    CMigemoDll &m_migemo;
    IncrementalSearch m_search;
    KeyLookup m_keyLookup = &IncrementalSearchDialog::defaultKeyLookup;

    QLineEdit *m_edit = nullptr;
    QCheckBox *m_fromTop = nullptr;
    QCheckBox *m_useMigemo = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_mark = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace vexo
