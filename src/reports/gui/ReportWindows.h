// What the program's windows call to print and to design reports.
//
// Every print loads the company's own template. When it is missing or does
// not parse, the user is told which file and asked whether to use the
// program's default; saying no prints nothing (never another report's
// layout).
#pragma once

#include "reports/Report.h"

#include <memory>
#include <optional>

class QWidget;

namespace savu {

class Database;
class ReportDesignerWindow;
class ReportPreviewDialog;

// The report with the company's template, or the default when the user
// accepts it; nothing when the user declines or rendering fails (the error
// has been shown).
std::optional<Report> prepareReport(Database& db, const QString& reportName, ReportDataset data, QWidget* parent);

// The preview window, not yet shown; nullptr when there is nothing to show.
std::unique_ptr<ReportPreviewDialog> createReportPreview(
    Database& db, const QString& reportName, ReportDataset data, QWidget* parent);
// Shows it modally; false when nothing was shown.
bool previewReport(Database& db, const QString& reportName, ReportDataset data, QWidget* parent);

// "Fiş Yazdır" of the voucher list: the voucher `voucherId` of TBLGunluk with
// its legs, totals, costs and note.
std::unique_ptr<ReportPreviewDialog> createVoucherPreview(Database& db, qint64 voucherId, QWidget* parent);
bool previewVoucher(Database& db, qint64 voucherId, QWidget* parent);
// "Yazdır" of the personnel cards: every row of TBLPersonel, "Personel Listesi".
std::unique_ptr<ReportPreviewDialog> createPersonnelListPreview(Database& db, QWidget* parent);
bool previewPersonnelList(Database& db, QWidget* parent);

// The designer for an item of the "Dizaynlar" menu ("Günlük Fiş", "Hesap
// Raporu", ...) or a template name ("KartEkstre"); its preview shows the
// report's current data. nullptr for the items that design nothing ("Aylık
// Fiş", "Cari List") and when the user declines the default for a missing
// template.
std::unique_ptr<ReportDesignerWindow> createTemplateDesigner(Database& db, const QString& reportName, QWidget* parent);
// Same, with the rows the preview shows given by the caller (the card
// window designs its statement with the current card's movements).
std::unique_ptr<ReportDesignerWindow> createTemplateDesigner(
    Database& db, const QString& reportName, ReportDataset data, QWidget* parent);
// The menu command: on the program's shared connection, modal.
void openTemplateDesigner(const QString& reportName, QWidget* parent);
void openTemplateDesigner(const QString& reportName, ReportDataset data, QWidget* parent);

// Fills PrintActions: what the voucher list, the personnel card and the card
// window print.
void installPrintActions();

} // namespace savu
