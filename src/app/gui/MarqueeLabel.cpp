/*
 * A label whose text scrolls sideways in a loop. The timer runs only while the label is shown;
 * each tick moves the text 2 px left, and paintEvent draws enough copies of text plus gap to fill
 * the width without a seam.
 */
#include "app/gui/MarqueeLabel.h"

#include <QPainter>
#include <QTimerEvent>

namespace savu {

namespace {

    constexpr int StepMs = 40;
    constexpr int StepPx = 2;
    const QString Gap = QStringLiteral("          ");

} // namespace

MarqueeLabel::MarqueeLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

QSize MarqueeLabel::minimumSizeHint() const
{
    // Any width will do: the text scrolls through it.
    return { 20, fontMetrics().height() };
}

void MarqueeLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QString shown = text() + Gap;
    const int width = fontMetrics().horizontalAdvance(shown);
    // Centres the text vertically: height 20, ascent 12 and descent 3 give a baseline of (20 + 12
    // - 3) / 2 = 14.
    const int baseline = (height() + fontMetrics().ascent() - fontMetrics().descent()) / 2;
    // Two copies side by side make the loop seamless.
    for (int x = width - m_offset; x - width < this->width(); x += width)
        p.drawText(x - width, baseline, shown);
}

void MarqueeLabel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId())
        return QLabel::timerEvent(event);
    const int width = fontMetrics().horizontalAdvance(text() + Gap);
    // The offset wraps at the width of text plus gap, so with a width of 300 an offset of 298
    // becomes 0. A zero width leaves the offset at 0 and avoids a modulo by zero.
    m_offset = width > 0 ? (m_offset + StepPx) % width : 0;
    update();
}

void MarqueeLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    m_timer.start(StepMs, this);
}

void MarqueeLabel::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QLabel::hideEvent(event);
}

} // namespace savu
