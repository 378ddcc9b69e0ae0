#pragma once

#include <QWidget>

namespace vexo {

class AppSettings;
class CDirView;

// The two-line strip above a pane: the place and mask, then the marked
// counts and total on the left and the free space or the place tag on the
// right, in the [Info] font and colours. Keeps nothing but its pane: the
// texts are built when it paints. UI thread.
class CInfoView : public QWidget {
    Q_OBJECT
public:
    CInfoView(const CDirView &pane, const AppSettings &settings, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A click on the strip focuses its pane.
    void paneFocusRequested(int paneIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const CDirView &m_pane;
    const AppSettings &m_settings;
};

} // namespace vexo
