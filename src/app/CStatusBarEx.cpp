#include "app/CStatusBarEx.h"

#include "app/FrameLayout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace vexo {

namespace {

constexpr int kPaneMargin = 6;

} // namespace

CStatusBarEx::CStatusBarEx(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("statusBar"));
    setPaneCount(1);
}

QLabel *CStatusBarEx::pane(int index) const
{
    return m_panes.value(index);
}

void CStatusBarEx::setPaneCount(int count)
{
    const int shown = std::max(1, count);
    while (m_panes.size() < shown) {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("statusPane%1").arg(m_panes.size()));
        if (m_panes.isEmpty()) {
            label->installEventFilter(this);
            // The first pane shows names of any length: it takes the room
            // left and is cut there, never widening the window.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        addWidget(label, m_panes.isEmpty() ? 1 : 0);
        m_panes.append(label);
    }
    for (int i = 0; i < m_panes.size(); ++i)
        m_panes[i]->setVisible(i < shown);
    m_panes[0]->setFrameStyle(count == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
    m_paneCount = count;
    placeSessionControls();
}

void CStatusBarEx::setPaneText(int index, const QString &text)
{
    if (index < 0)
        return;
    if (index >= std::max(1, m_paneCount))
        setPaneCount(index + 1);
    QLabel *label = pane(index);
    if (index > 0)
        label->setFixedWidth(fontMetrics().averageCharWidth() * int(text.size()) + kPaneMargin);
    label->setText(text);
}

QString CStatusBarEx::paneText(int index) const
{
    const QLabel *label = pane(index);
    return label ? label->text() : QString();
}

void CStatusBarEx::createSessionControls(const QString &caption, bool atRight, bool withProgressBar)
{
    removeSessionControls();
    if (withProgressBar) {
        setPaneCount(0);
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(QStringLiteral("sessionProgress"));
        m_progress->setTextVisible(false);
        m_progress->setRange(0, 0);
        m_progress->setValue(0);
        m_progress->show();
    }
    m_button = new QPushButton(caption, this);
    m_button->setObjectName(QStringLiteral("sessionButton"));
    m_button->setFont(font());
    // The keyboard stays with the log and the panes: Escape and Enter
    // reach the button through them.
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QPushButton::clicked, this, &CStatusBarEx::sessionButtonPressed);
    m_buttonAtRight = atRight;
    placeSessionControls();
    m_button->show();
}

void CStatusBarEx::setSessionButton(const QString &caption, bool atRight)
{
    if (!m_button)
        return;
    m_button->setText(caption);
    m_buttonAtRight = atRight;
    placeSessionControls();
}

void CStatusBarEx::removeSessionControls()
{
    // Later: the button may be what is being pressed right now.
    if (m_button)
        m_button->deleteLater();
    if (m_progress)
        m_progress->deleteLater();
    m_button = nullptr;
    m_progress = nullptr;
    if (m_paneCount == 0)
        setPaneCount(1);
}

void CStatusBarEx::placeSessionControls()
{
    QLabel *first = pane(0);
    if (!first || (!m_button && !m_progress))
        return;
    // Before the layout has run pane 0 has no place yet: the whole bar.
    const QRect pane0 = first->width() > 0 ? first->geometry() : rect();
    if (m_button)
        m_button->setGeometry(FrameLayout::sessionButton(pane0, m_buttonAtRight));
    if (m_progress)
        m_progress->setGeometry(FrameLayout::progressBar(pane0, style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
}

void CStatusBarEx::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    placeSessionControls();
}

bool CStatusBarEx::eventFilter(QObject *watched, QEvent *event)
{
    // Pane 0 moves when the bar's layout runs, after the bar was resized.
    if (watched == pane(0) && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeSessionControls();
    return QStatusBar::eventFilter(watched, event);
}

} // namespace vexo
