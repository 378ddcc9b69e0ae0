/*
 * Shows the log ring as a scrollable list in which the scroll bar counts lines, not pixels: its
 * value is the index of the first visible line. Whatever changes the line count or the number of
 * lines that fit must call updateScrollRange, and do so before scrollToEnd, which jumps to the
 * bar's current maximum. Painting reads the ring directly, so changes to the text only need an
 * update of the viewport.
 */
#include "fileops/CMessageLogView.h"

#include "fileops/LogOptions.h"
#include "pane/ColorRef.h"
#include "pane/PaneFontMetrics.h"
#include "platform/FileName.h"
#include "settings/AppSettings.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace vexo {

CMessageLogView::CMessageLogView(const AppSettings &settings, QWidget *parent)
    : QAbstractScrollArea(parent), m_settings(settings), m_log(settings.Msg.BufferSize)
{
    setObjectName(QStringLiteral("messageLog"));
    setFont(fontFromLogFont(settings.fonts[int(FontSlot::Msg)]));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((settings.Option.ScrollBarFlag & kLogScrollBarBit) ? Qt::ScrollBarAsNeeded
                                                                                   : Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    // Qt then no longer clears the background, so paintEvent has to fill the exposed rectangle
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The ring already has this capacity; the call sets the scroll range and writes the prompt
    // line, if one is due.
    resetLog(settings.Msg.BufferSize);
}

int CMessageLogView::lineHeight() const
{
    return std::max(1, fontMetrics().height());
}

int CMessageLogView::heightForLines(int lines) const
{
    // Five lines of 16 pixels with a frame of 1 need 5 * 16 + 2 = 82 pixels.
    return std::max(1, lines) * lineHeight() + 2 * frameWidth();
}

int CMessageLogView::visibleLines() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

int CMessageLogView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void CMessageLogView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(visibleLines());
    // The maximum leaves the last page full: 100 lines with 20 visible give 0 to 80. While all
    // lines fit it is 0.
    bar->setRange(0, std::max(0, m_log.count() - visibleLines()));
}

void CMessageLogView::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CMessageLogView::appendLog(const QString &text, bool newLine)
{
    if (m_log.append(text, newLine) == MessageLog::Appended::Continued) {
        // Only the newest line's strip changes.
        const int y = (m_log.count() - 1 - firstVisibleLine()) * lineHeight();
        viewport()->update(0, y, viewport()->width(), lineHeight());
        return;
    }
    updateScrollRange();
    scrollToEnd();
    // Needed even if the scroll value did not move, as while all lines still fit, because
    // scrollContentsBy is not called then.
    viewport()->update();
}

void CMessageLogView::showPrompt(bool suppress)
{
    const std::uint32_t filerOpt = m_settings.Option.FilerOpt;
    if (suppress || !(filerOpt & LogFilerOptBit::AlwaysShown) || (filerOpt & LogFilerOptBit::NoPrompt))
        return;
    appendLog(m_settings.Msg.Prompt, true);
}

void CMessageLogView::resetLog(int capacity)
{
    m_log.reset(capacity);
    updateScrollRange();
    viewport()->update();
    showPrompt(false);
}

void CMessageLogView::scrollLines(int lines)
{
    QScrollBar *bar = verticalScrollBar();
    // The bar clamps the value to its range, so too large a step stops at the first or last page.
    bar->setValue(bar->value() + lines);
}

void CMessageLogView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CMessageLogView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), colorFromColorRef(m_settings.Msg.BkColor));
    painter.setPen(colorFromColorRef(m_settings.Msg.FgColor));
    const int height = lineHeight();
    const int ascent = fontMetrics().ascent();
    const int first = firstVisibleLine();
    // With 16-pixel lines, first 10 and an exposed strip from 32 to 79, from is 10 + 2 = 12 and to
    // is 10 + 4 = 14.
    const int from = first + std::max(0, event->rect().top()) / height;
    const int to = std::min(m_log.count() - 1, first + event->rect().bottom() / height);
    for (int line = from; line <= to; ++line) {
        // Names that are not UTF-8 show their stray bytes as U+FFFD.
        painter.drawText(0, (line - first) * height + ascent, platform::displayText(m_log.line(line)));
    }
}

void CMessageLogView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    scrollToEnd();
}

void CMessageLogView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        emit closeKeyPressed();
        event->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CMessageLogView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    emit focusReceived();
}

void CMessageLogView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateScrollRange();
        scrollToEnd();
        viewport()->update();
    }
}

} // namespace vexo
