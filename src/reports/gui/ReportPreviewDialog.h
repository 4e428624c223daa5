// The modal print preview of a report: page navigation, zoom, printing
// through the system print dialog and export to PDF, Excel (.xlsx) and CSV.
// The pages shown are painted by the same code that prints and writes PDF,
// laid out once when the dialog opens and painted as they come on screen.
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
    int pageCount() const;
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

private:
    void updatePageLabel();
    QString askFile(const QString& filter, const QString& suffix);

    Report m_report;
    ReportDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<ReportPages> m_pages; // laid out on m_printer
    ReportPageView* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
};

} // namespace savu
