/*
 * Paints a two-line strip from texts built afresh at each paint, and turns a mouse press into a
 * signal carrying the pane's index. The font is taken from the settings once, at construction,
 * while the colours are read at every paint. The pane and the settings are held by reference, so
 * both must outlive the widget.
 */
#include "pane/CInfoView.h"

#include "pane/CDirView.h"
#include "pane/ColorRef.h"
#include "pane/InfoStripText.h"
#include "pane/PaneFontMetrics.h"
#include "settings/AppSettings.h"

#include <QMouseEvent>
#include <QPainter>

namespace vexo {

namespace {
constexpr int kMargin = 2;
}

CInfoView::CInfoView(const CDirView &pane, const AppSettings &settings, QWidget *parent)
    : QWidget(parent), m_pane(pane), m_settings(settings)
{
    setFont(fontFromLogFont(settings.fonts[int(FontSlot::Info)]));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CInfoView::sizeHint() const
{
    return QSize(100, 2 * fontMetrics().height());
}

void CInfoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent stops Qt from erasing the background, so this fill has to cover the
    // whole widget.
    painter.fillRect(rect(), colorFromColorRef(m_settings.Info.BkColor));
    painter.setPen(colorFromColorRef(m_settings.Info.FgColor));
    const InfoStripText text = InfoStripText::of(m_pane);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int room = std::max(0, width() - 2 * kMargin);
    // A long place keeps its end (the folder and the mask) in view.
    painter.drawText(QRect(kMargin, 0, room, line), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text.path, Qt::ElideLeft, room));
    const int rightWidth = metrics.horizontalAdvance(text.right);
    painter.drawText(QRect(kMargin, line, room, line), Qt::AlignRight | Qt::AlignVCenter, text.right);
    // The left text gets what the right one leaves, less one average character as a gap: room 296,
    // right 80 and a 6-pixel character leave 210.
    painter.drawText(QRect(kMargin, line, std::max(0, room - rightWidth - metrics.averageCharWidth()), line),
                     Qt::AlignLeft | Qt::AlignVCenter, text.marked);
}

void CInfoView::mousePressEvent(QMouseEvent *event)
{
    emit paneFocusRequested(m_pane.index());
    QWidget::mousePressEvent(event);
}

} // namespace vexo
