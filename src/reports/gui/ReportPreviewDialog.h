// The modal print preview of a report: page navigation, zoom, printing
// through the system print dialog and export to PDF, Excel (.xlsx) and CSV.
// The pages shown are painted by the same code that prints and writes PDF,
// painted as they come on screen. The first pages are laid out when the
// dialog opens, whatever the report's length; the rest after the first page
// is shown, a slice at a time between the user's keys, the page count
// shown as being worked out meanwhile.
#pragma once

#include "reports/Report.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPrinter;

namespace savu {

class ReportPageView;
class ReportPages;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `report` must render (Report::html() does not throw).
    explicit ReportPreviewDialog(Report report, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    const Report& report() const { return m_report; }
    int pageCount() const; // the pages laid out so far
    bool isComplete() const; // every page laid out
    int currentPage() const;
    void setCurrentPage(int page);
    qreal zoomFactor() const;

    // Export commands without their file dialogs; they show failures through
    // Messages and return whether the file was written.
    bool exportPdf(const QString& path);
    bool exportXlsx(const QString& path);
    bool exportCsv(const QString& path);

public slots:
    void print(); // the system print dialog
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void nextPage();
    void previousPage();
    void firstPage();
    // The last page; while pages are still being laid out, it is shown as
    // soon as they all are.
    void lastPage();
    // Lays the remaining pages out, letting the window take the user's keys
    // (and be closed) meanwhile; returns when all are, or on closing.
    void layOutRest();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void updatePageLabel();
    QString askFile(const QString& filter, const QString& suffix);

    Report m_report;
    ReportDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
    // Laid out on m_printer; shared with the work laying it out, which may
    // outlive a closed window by a few rows.
    std::shared_ptr<ReportPages> m_pages;
    ReportPageView* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
    bool m_layingOut = false;
    bool m_toLast = false;
    bool m_closed = false;
    int m_percent = 0; // of the rows laid out
};

} // namespace savu
