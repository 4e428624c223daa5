// The template designer: the template's HTML source, the list of what the
// report's data offers to insert, and a live preview of the result beside
// it. "Kaydet" writes the file back; "Varsayılana Dön" brings back the
// template the program ships.
#pragma once

#include "reports/Report.h"

#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QTimer;

namespace savu {

class ReportDesignerWindow : public QDialog {
    Q_OBJECT
public:
    // `report` carries the template as read from `report.reportTemplate().path()`
    // and the data the preview shows.
    explicit ReportDesignerWindow(Report report, QWidget* parent = nullptr);
    ~ReportDesignerWindow() override;

    QString source() const;
    void setSource(const QString& text);
    bool isModified() const;
    // What the preview shows: a page count, or the template's error.
    int previewPageCount() const;
    QString previewError() const;

public slots:
    void refreshPreview();
    bool save();
    void restoreDefault();
    void insertField(const QString& placeholder);

protected:
    void reject() override; // asks before dropping unsaved changes

private:
    Report m_report;
    ReportDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPlainTextEdit* m_editor = nullptr;
    QListWidget* m_fields = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_error = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace savu
