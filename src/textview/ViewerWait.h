#pragma once

#include "textview/CTextData.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace vexo {

class ViewerHost;

// A modal wait of the viewer: while it lasts, input to the window is
// swallowed except Escape and the session button, which cancel it; after
// kBusyDelayMs the status bar shows "analysing the text" and the Cancel
// button. The busy flag is held, so that the frame refuses to close and
// other instances' command lines wait. One object per wait, on the UI
// thread; the destructor takes the status and the button away again.
class ViewerWait : public QObject {
public:
    static constexpr int kBusyDelayMs = 500;

    explicit ViewerWait(ViewerHost &host);
    ~ViewerWait() override;

    // For the document's waits on the UI thread: pumps events and answers
    // whether to go on (false once cancelled).
    CTextData::KeepWaiting keepWaiting();
    // Runs work on a thread of its own and returns when it ended; work
    // reads cancel between its steps.
    void run(const std::function<void(const std::atomic<bool> &cancel)> &work);
    bool cancelled() const { return m_cancel.load(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool step();

    ViewerHost &m_host;
    std::unique_ptr<class BusyScope> m_busy;
    std::atomic<bool> m_cancel{false};
    QElapsedTimer m_clock;
    bool m_busyShown = false;
};

} // namespace vexo
