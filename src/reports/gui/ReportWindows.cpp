/*
 * Entry points that other windows call to preview, print and design reports. prepareReport loads
 * the template through templateFor, falling back to the default with the user's consent, then
 * checks that the template renders. The create functions wrap the report in a preview dialog or
 * designer window, and the preview functions run those dialogs modally. installPrintActions
 * registers the preview and design callbacks in PrintActions. Failures are shown through Messages
 * and returned as nullopt, nullptr or false, so callers do not handle the exceptions themselves.
 */
#include "reports/gui/ReportWindows.h"

#include "reports/ReportRenderer.h"

#include "db/Database.h"
#include "reports/RaporVerileri.h"
#include "reports/ReportCatalog.h"
#include "reports/gui/ReportDesignerWindow.h"
#include "reports/gui/ReportPreviewDialog.h"
#include "ui/Messages.h"
#include "ui/PrintActions.h"
#include "ui/WaitCursor.h"

#include <QFile>

namespace savu {

namespace {

    // The company's template, or the default after the user agreed to it. A
    // missing file gets the default written back; a broken one is left as it is
    // for the user to mend, and this print uses the default.
    std::optional<ReportTemplate> templateFor(Database& db, const QString& name, QWidget* parent)
    {
        const QString folder = ReportTemplate::folderFor(db);
        try {
            ReportTemplate tpl = ReportTemplate::load(folder, name);
            // The notice is shown, but the loaded template is still used.
            if (!tpl.notice().isEmpty())
                Messages::notice(parent, tpl.notice());
            return tpl;
        } catch (const TemplateProblem& p) {
            // The message shown is the problem, then its detail when there is one, then the
            // question whether to use the default.
            QString text = p.message();
            if (!p.detail().isEmpty())
                text += QStringLiteral("\n") + p.detail();
            text += QStringLiteral("\n\nProgramla gelen varsayılan şablon kullanılsın mı?");
            if (!Messages::ask(parent, text))
                return std::nullopt;
            try {
                // Only a missing file gets the default written back; a broken file, or a default
                // that could not be written, falls through to an in-memory default used for this
                // print only.
                if (p.kind() == TemplateProblem::Missing)
                    return ReportTemplate::restoreDefault(folder, name);
            } catch (const AppError& e) {
                Messages::error(parent, e); // cannot write: use it for this time only
            }
            return ReportTemplate::defaultFor(name);
        }
    }

} // namespace

std::optional<Report> prepareReport(Database& db, const QString& reportName, ReportDataset data, QWidget* parent)
{
    try {
        std::optional<ReportTemplate> tpl = templateFor(db, reportName, parent);
        if (!tpl)
            return std::nullopt;
        Report report(*tpl, std::move(data), Report::infoFor(db, reportName));
        // A template that fails only while rendering is reported here; a
        // long report's rows are not read for that.
        if (report.data().isStreamed()) {
            ReportDataset probe(report.data().fields());
            probe.setHeader(report.data().headerFields(), report.data().headerValues());
            ReportRenderer::html(report.reportTemplate(), probe, report.info());
        } else {
            // A dataset already in memory is rendered in full; the result is discarded, since only
            // the exception matters here.
            report.html();
        }
        return report;
    } catch (const AppError& e) {
        Messages::error(parent, e);
        return std::nullopt;
    }
}

std::unique_ptr<ReportPreviewDialog> createReportPreview(
    Database& db, const QString& reportName, ReportDataset data, QWidget* parent)
{
    std::optional<Report> report = prepareReport(db, reportName, std::move(data), parent);
    if (!report)
        return nullptr;
    // The wait cursor covers the dialog's constructor, which lays out the first pages.
    WaitCursor wait;
    try {
        // A long report's rows are read while its pages are laid out.
        return std::make_unique<ReportPreviewDialog>(std::move(*report), parent);
    } catch (const AppError& e) {
        Messages::error(parent, e);
        return nullptr;
    }
}

bool previewReport(Database& db, const QString& reportName, ReportDataset data, QWidget* parent)
{
    std::unique_ptr<ReportPreviewDialog> dialog = createReportPreview(db, reportName, std::move(data), parent);
    if (!dialog)
        return false;
    dialog->exec();
    return true;
}

std::unique_ptr<ReportPreviewDialog> createVoucherPreview(Database& db, qint64 voucherId, QWidget* parent)
{
    try {
        // Errors from reading the voucher's data are caught here; createReportPreview handles its
        // own errors.
        return createReportPreview(db, QStringLiteral("GunlukFis"), RaporVerileri::gunlukFis(db, voucherId), parent);
    } catch (const AppError& e) {
        Messages::error(parent, e);
        return nullptr;
    }
}

bool previewVoucher(Database& db, qint64 voucherId, QWidget* parent)
{
    std::unique_ptr<ReportPreviewDialog> dialog = createVoucherPreview(db, voucherId, parent);
    if (!dialog)
        return false;
    dialog->exec();
    return true;
}

std::unique_ptr<ReportPreviewDialog> createPersonnelListPreview(Database& db, QWidget* parent)
{
    try {
        return createReportPreview(db, QStringLiteral("PerList"), RaporVerileri::personelListesi(db), parent);
    } catch (const AppError& e) {
        Messages::error(parent, e);
        return nullptr;
    }
}

bool previewPersonnelList(Database& db, QWidget* parent)
{
    std::unique_ptr<ReportPreviewDialog> dialog = createPersonnelListPreview(db, parent);
    if (!dialog)
        return false;
    dialog->exec();
    return true;
}

namespace {

    // Enough rows for the live preview to show a few pages.
    constexpr int DesignerRows = 60;

    std::unique_ptr<ReportDesignerWindow> designer(
        Database& db, const QString& reportName, std::optional<ReportDataset> given, QWidget* parent)
    {
        // A name is looked up first as a designer menu item and then as a template name; when both
        // fail, nullptr is returned without a message.
        const ReportKind* kind = ReportCatalog::byDesignerItem(reportName);
        if (!kind)
            kind = ReportCatalog::find(reportName);
        if (!kind) // "Aylık Fiş", "Cari List": nothing to design
            return nullptr;
        const QString folder = ReportTemplate::folderFor(db);
        try {
            ReportTemplate tpl;
            try {
                tpl = ReportTemplate::load(folder, kind->name);
            } catch (const TemplateProblem& p) {
                // A broken file is opened with its raw text, so the designer can mend it; any
                // other problem asks the user and writes the default back to the folder.
                if (p.kind() == TemplateProblem::Broken) {
                    // The designer is where a broken template gets mended: open
                    // it as it is; the preview names the fault.
                    ReportTemplate::ensureFolder(folder);
                    QFile f(p.path());
                    f.open(QIODevice::ReadOnly);
                    tpl = ReportTemplate(kind->name, QString::fromUtf8(f.readAll()), p.path());
                } else {
                    if (!Messages::ask(parent,
                            p.message() + QStringLiteral("\n\nProgramla gelen varsayılan şablon kullanılsın mı?")))
                        return nullptr;
                    tpl = ReportTemplate::restoreDefault(folder, kind->name);
                }
            }
            WaitCursor wait;
            // Rows given by the caller are moved in as they are; otherwise sample rows are read,
            // with DesignerRows passed to RaporVerileri::sample.
            ReportDataset data = given ? std::move(*given) : RaporVerileri::sample(db, kind->name, 0, DesignerRows);
            return std::make_unique<ReportDesignerWindow>(
                Report(tpl, std::move(data), Report::infoFor(db, kind->name)), parent);
        } catch (const AppError& e) {
            Messages::error(parent, e);
            return nullptr;
        }
    }

} // namespace

std::unique_ptr<ReportDesignerWindow> createTemplateDesigner(Database& db, const QString& reportName, QWidget* parent)
{
    return designer(db, reportName, std::nullopt, parent);
}

std::unique_ptr<ReportDesignerWindow> createTemplateDesigner(
    Database& db, const QString& reportName, ReportDataset data, QWidget* parent)
{
    return designer(db, reportName, std::move(data), parent);
}

void openTemplateDesigner(const QString& reportName, QWidget* parent)
{
    // Both overloads use the shared database connection and do nothing when no window could be
    // created.
    if (auto window = createTemplateDesigner(Database::shared(), reportName, parent))
        window->exec();
}

void openTemplateDesigner(const QString& reportName, ReportDataset data, QWidget* parent)
{
    if (auto window = createTemplateDesigner(Database::shared(), reportName, std::move(data), parent))
        window->exec();
}

void installPrintActions()
{
    // The preview functions' return values are discarded, since they have already shown any
    // failure to the user.
    PrintActions& a = PrintActions::instance();
    a.voucher = [](Database& db, qint64 id, QWidget* parent) { previewVoucher(db, id, parent); };
    a.personnelList = [](Database& db, QWidget* parent) { previewPersonnelList(db, parent); };
    a.cardStatement = [](Database& db, qint64 cardId, QDate periodDue, QWidget* parent) {
        // The printed statement covers the period given by periodDue; the design command passes no
        // period.
        previewReport(db, QStringLiteral("KartEkstre"), RaporVerileri::kartEkstresi(db, cardId, periodDue), parent);
    };
    a.designCardStatement = [](Database& db, qint64 cardId, QWidget* parent) {
        // The designer shows every movement of the card, so the layout is
        // tried on real rows.
        openTemplateDesigner(QStringLiteral("KartEkstre"), RaporVerileri::kartEkstresi(db, cardId), parent);
    };
}

} // namespace savu
