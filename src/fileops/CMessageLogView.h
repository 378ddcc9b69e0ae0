#pragma once

#include "fileops/MessageLog.h"

#include <QAbstractScrollArea>

namespace vexo {

class AppSettings;

// The message log: a read-only view of the lines logged operations write,
// ending in a prompt line when the log is a permanent row. Keeps the lines
// in a MessageLog ring sized by [Msg] BufferSize; draws only the visible
// lines, in the [Msg] font and colours, cut at the right edge (it never
// scrolls sideways). Appending is O(1) and only schedules a repaint, so a
// burst of lines paints once. UI thread; operations on other threads reach
// it through the main frame's OperationChannel.
class CMessageLogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Starts as ResetLog(BufferSize) does: empty, or the prompt line.
    explicit CMessageLogView(const AppSettings &settings, QWidget *parent = nullptr);

    // newLine false continues the newest line (an empty log starts one).
    // Either way the log scrolls to its end.
    void appendLog(const QString &text, bool newLine);
    // Appends [Msg] Prompt as a line when the log is a permanent row, the
    // prompt is not switched off and suppress is false.
    void showPrompt(bool suppress = false);
    // Empties the log, sets its capacity (0 or less: 100), then
    // showPrompt().
    void resetLog(int capacity);
    // Scrolls by lines (negative: up), within the log.
    void scrollLines(int lines);

    const MessageLog &log() const { return m_log; }
    int lineHeight() const;
    // The widget height that shows exactly `lines` lines.
    int heightForLines(int lines) const;
    // The index of the first line in view.
    int firstVisibleLine() const;

signals:
    // Enter or Escape: the frame closes a log that waits to be closed.
    void closeKeyPressed();
    // The log took the focus; the frame hands it to the active pane when
    // that can take it.
    void focusReceived();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int visibleLines() const;
    void updateScrollRange();
    void scrollToEnd();

    const AppSettings &m_settings;
    MessageLog m_log;
};

} // namespace vexo
