/*
 * Shows report pages one under another in a scroll area, each painted on demand into an image at
 * the current zoom and kept in a small cache. The scroll range is worked out from the page count
 * and page size, with a fixed gap between pages, so pages can keep arriving through pagesAdded
 * while the view is in use. The current page follows the scroll position except while
 * setCurrentPage or applyZoom move the bar themselves, which m_placing marks, and each change is
 * announced through currentPageChanged. Zoom is either a set factor or fitted to the viewport
 * width, the fitted one being recalculated on every resize.
 */
#include "reports/gui/ReportPageView.h"

#include "reports/ReportDocument.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace savu {

namespace {

    constexpr int gap = 12; // around and between the pages, whatever the zoom
    // Fewest rendered pages the cache keeps, counted in most-recently-used order.
    constexpr int keptPages = 8;
    // Zoom is clamped to this range; zoomIn and zoomOut multiply or divide by the step, so three
    // steps in from 1.0 give about 1.95.
    constexpr qreal leastZoom = 0.1;
    constexpr qreal mostZoom = 8;
    constexpr qreal zoomStep = 1.25;

} // namespace

ReportPageView::ReportPageView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Always there, so that fitting the width cannot take the bar away and
    // bring it back on every resize.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// Drops every cached image, since those belong to the previous pages or layout, and goes back to
// the top with page 1 current, or 0 when there are no pages.
void ReportPageView::setPages(const ReportPages* pages, const QPageLayout& layout, int resolution)
{
    m_pages = pages;
    m_layout = layout;
    m_resolution = resolution;
    m_cache.clear();
    m_recent.clear();
    m_current = pageCount() > 0 ? 1 : 0;
    m_complete = pages && pages->isComplete();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(m_current);
}

void ReportPageView::pagesAdded()
{
    if (!m_pages)
        return;
    // Images painted before the set was complete are thrown away once, when it becomes complete,
    // so the visible pages are painted again from the finished set.
    if (!m_complete && m_pages->isComplete()) {
        m_complete = true;
        m_cache.clear();
        m_recent.clear();
        viewport()->update();
    }
    if (m_current == 0 && pageCount() > 0) {
        m_current = 1;
        emit currentPageChanged(m_current);
    }
    updateScrollBars();
}

int ReportPageView::pageCount() const
{
    return m_pages ? m_pages->count() : 0;
}

// Paper size in points times logical dpi over 72 times zoom, at least 1×1: a 600×800-point page at
// 96 dpi and zoom 1 gives 800×1067 pixels.
QSize ReportPageView::pageSize() const
{
    const QSizeF paper = m_layout.fullRect(QPageLayout::Point).size();
    const qreal scale = logicalDpiX() / 72.0 * m_zoom;
    return QSize(qMax(1, qRound(paper.width() * scale)), qMax(1, qRound(paper.height() * scale)));
}

// Page index i starts after i pages and i+1 gaps; with 1067-pixel pages, index 1 starts at 12 +
// 1079 = 1091.
int ReportPageView::pageTop(int index) const
{
    return gap + index * (pageSize().height() + gap);
}

void ReportPageView::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(1, page, pageCount());
    m_placing = true;
    // Puts the page's top one gap below the viewport's top; m_placing keeps scrollContentsBy from
    // recomputing the current page, so the requested page wins even if a neighbour fills more of
    // the screen.
    verticalScrollBar()->setValue(pageTop(page - 1) - gap);
    m_placing = false;
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(m_current);
    }
}

void ReportPageView::setZoomFactor(qreal zoom)
{
    m_fitWidth = false;
    applyZoom(zoom);
}

void ReportPageView::zoomIn()
{
    setZoomFactor(m_zoom * zoomStep);
}

void ReportPageView::zoomOut()
{
    setZoomFactor(m_zoom / zoomStep);
}

void ReportPageView::fitToWidth()
{
    m_fitWidth = true;
    // Paper width in pixels at zoom 1; the zoom makes the page plus two gaps fill the viewport,
    // e.g. an 824-pixel viewport and 800-pixel paper give 1.0.
    const qreal paper = m_layout.fullRect(QPageLayout::Point).width() * logicalDpiX() / 72.0;
    if (paper > 0)
        applyZoom((viewport()->width() - 2 * gap) / paper);
}

void ReportPageView::applyZoom(qreal zoom)
{
    zoom = qBound(leastZoom, zoom, mostZoom);
    // An unchanged zoom returns early, so refitting on each resize does not flush the cache.
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // The current page stays where it was on the screen, in proportion.
    const int index = qMax(m_current - 1, 0);
    // Fraction of one page-plus-gap step scrolled past the current page's top; applying the same
    // fraction after the zoom keeps the view on the same part of the page.
    const qreal into = qreal(verticalScrollBar()->value() + gap - pageTop(index)) / (pageSize().height() + gap);
    m_zoom = zoom;
    m_cache.clear();
    m_recent.clear();
    updateScrollBars();
    m_placing = true;
    verticalScrollBar()->setValue(pageTop(index) - gap + qRound(into * (pageSize().height() + gap)));
    m_placing = false;
    viewport()->update();
}

void ReportPageView::updateScrollBars()
{
    const QSize page = pageSize();
    const QSize view = viewport()->size();
    // Total height is every page plus a gap above each and one at the end; the bars range over
    // what does not fit in the viewport.
    const int height = gap + pageCount() * (page.height() + gap);
    const int width = page.width() + 2 * gap;
    verticalScrollBar()->setRange(0, qMax(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, qMax(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
}

void ReportPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Fitting comes first because it changes the page size the scroll ranges depend on.
    if (m_fitWidth)
        fitToWidth();
    updateScrollBars();
}

void ReportPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    // Scrolls made by this class set m_placing, so only the user's scrolling moves the current
    // page.
    if (!m_placing)
        followScroll();
}

// The page the user has scrolled to is the one taking most of the screen.
void ReportPageView::followScroll()
{
    const int n = pageCount();
    if (n == 0)
        return;
    const int step = pageSize().height() + gap;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // Starts from the page at the top and measures the visible pixels of each page that begins
    // above the bottom: with top 1000, bottom 1600 and 1067-pixel pages, index 0 shows 79 pixels
    // and index 1 shows 509, so page 2 becomes current.
    int best = qBound(0, (top - gap) / step, n - 1);
    int bestShown = -1;
    for (int i = best; i < n && pageTop(i) < bottom; ++i) {
        const int shown = qMin(bottom, pageTop(i) + step - gap) - qMax(top, pageTop(i));
        if (shown > bestShown)
            best = i, bestShown = shown;
    }
    if (best + 1 != m_current) {
        m_current = best + 1;
        emit currentPageChanged(m_current);
    }
}

// Returns a page's cached image, painting it first if absent; each call moves the index to the end
// of m_recent, so the front holds the least recently used page, the first evicted.
const QImage& ReportPageView::rendered(int index)
{
    const QSize size = pageSize();
    const qreal ratio = devicePixelRatioF();
    m_recent.removeOne(index);
    m_recent << index;
    auto it = m_cache.find(index);
    if (it != m_cache.end())
        return *it;

    // Sized in device pixels and tagged with the screen's ratio, so it stays sharp on high-density
    // screens.
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The report's fonts are given in points, and a painter sizes them for
    // the resolution of the device it paints on: the image says it has the
    // printer's, the text comes out at the size it was laid out for, and the
    // painter's scale brings the printer's pixels down to the screen's.
    const int dotsPerMeter = qRound(m_resolution / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const QRect paper = m_layout.fullRectPixels(m_resolution);
        const QRect printable = m_layout.paintRectPixels(m_resolution);
        // Scales the paper's pixels at the stored resolution down to the on-screen page size, then
        // moves the origin to the printable area's corner within the paper.
        p.scale(qreal(size.width()) / paper.width(), qreal(size.height()) / paper.height());
        p.translate(printable.topLeft() - paper.topLeft());
        m_pages->paintPage(p, index);
    }
    ++m_painted;
    emit pagePainted(index + 1);
    // At least every page on the screen stays, or a small zoom would paint
    // them all again on each scroll step.
    const int onScreen = viewport()->height() / (size.height() + gap) + 2;
    while (m_recent.size() > qMax(keptPages, onScreen))
        m_cache.remove(m_recent.takeFirst());
    return *m_cache.insert(index, std::move(image));
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), QColor(0x90, 0x90, 0x90));
    const int n = pageCount();
    if (n == 0)
        return;
    const QSize page = pageSize();
    const int step = page.height() + gap;
    const int top = verticalScrollBar()->value();
    // Centred when the page and its two gaps fit across the viewport, otherwise placed by the
    // horizontal bar.
    const int left = page.width() + 2 * gap <= viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                                   : gap - horizontalScrollBar()->value();
    const QRect wanted = event->rect();
    // Starts at the first page that can reach the repaint area and stops at the first one starting
    // below it, so only visible pages are rendered.
    for (int i = qBound(0, (top + wanted.top() - gap) / step, n - 1); i < n; ++i) {
        const QRect r(QPoint(left, pageTop(i) - top), page);
        if (r.top() > wanted.bottom())
            break;
        if (!r.intersects(wanted))
            continue;
        p.drawImage(r.topLeft(), rendered(i));
        p.setPen(QColor(0x50, 0x50, 0x50));
        // Frames the page with a line just outside its top and left edges.
        p.drawRect(r.adjusted(-1, -1, 0, 0));
    }
}

void ReportPageView::wheelEvent(QWheelEvent* event)
{
    // Ctrl with the wheel zooms one step per event in the wheel's direction and does not scroll;
    // any other wheel event scrolls as usual.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace savu
