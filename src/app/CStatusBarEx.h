#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vexo {

// The main frame's status bar: numbered text panes (pane 0 takes the free
// width, each further pane is as wide as its text), and the session button
// and progress bar that long work shows over pane 0. Texts of any length
// show in full. UI thread.
class CStatusBarEx : public QStatusBar {
    Q_OBJECT
public:
    explicit CStatusBarEx(QWidget *parent = nullptr);

    // count 0: a single borderless pane (beside the progress bar); else
    // panes 0 to count - 1.
    void setPaneCount(int count);
    int paneCount() const { return m_paneCount; }
    // Adds panes up to index when there are fewer; index 0 or more.
    void setPaneText(int index, const QString &text);
    QString paneText(int index) const;

    // The session button with caption, at the right end of pane 0 or in its
    // middle, and a progress bar when asked; replaces controls shown before.
    void createSessionControls(const QString &caption, bool atRight, bool withProgressBar);
    void setSessionButton(const QString &caption, bool atRight);
    void removeSessionControls();
    bool hasSessionControls() const { return m_button != nullptr; }
    QPushButton *sessionButton() const { return m_button; }
    QProgressBar *progressBar() const { return m_progress; }

signals:
    void sessionButtonPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *pane(int index) const;
    void placeSessionControls();

    QList<QLabel *> m_panes; // grown on demand, surplus hidden
    int m_paneCount = 0;
    QPushButton *m_button = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_buttonAtRight = false;
};

} // namespace vexo
