// The pages of a report one under another on a grey ground, as the preview
// shows them. Only the pages on screen are painted, each into an image at
// the zoom of the moment, and the last few are kept: a report of a thousand
// pages shows its first page as soon as one of a single page.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>

namespace savu {

class ReportPages;

class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    // `pages` were laid out on a device with `layout` at `resolution` dots
    // per inch; they must outlive the view (or be replaced first).
    void setPages(const ReportPages* pages, const QPageLayout& layout, int resolution);
    // The pages were laid out further: more of them, or all (their feet
    // then give the page count, and the pages shown are painted again).
    void pagesAdded();

    int pageCount() const;
    int currentPage() const { return m_current; } // from 1; 0 without pages
    void setCurrentPage(int page);
    // 1 is the paper's own size on the screen.
    qreal zoomFactor() const { return m_zoom; }
    void setZoomFactor(qreal zoom);
    void zoomIn();
    void zoomOut();
    void fitToWidth(); // kept while the view is resized, until the next zoom
    // Pages painted so far, each repainting counted: a page off the screen
    // costs nothing, and tests can tell.
    int paintedPages() const { return m_painted; }
    // Whether page `page` (from 1) is kept painted from its last showing.
    bool hasPainted(int page) const { return m_cache.contains(page - 1); }

signals:
    void currentPageChanged(int page);
    void pagePainted(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize pageSize() const; // on the screen, at the zoom
    int pageTop(int index) const; // in the scrolled content
    void applyZoom(qreal zoom);
    void updateScrollBars();
    void followScroll();
    const QImage& rendered(int index);

    const ReportPages* m_pages = nullptr;
    QPageLayout m_layout;
    int m_resolution = 0;
    qreal m_zoom = 1;
    bool m_fitWidth = true;
    int m_current = 0;
    bool m_placing = false; // scrolling to a page chosen, not by the user
    QHash<int, QImage> m_cache;
    QList<int> m_recent; // cached pages, the least recently shown first
    int m_painted = 0;
    bool m_complete = false; // the pages were all laid out when painted
};

} // namespace savu
