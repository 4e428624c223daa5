// "Aylık Analiz": the monthly vehicle report of one plate over a period. The
// main window shows it beside itself with the last day set to today; the
// first day keeps what the user gave last (empty: everything up to the last
// day). "Rapor" reads the figures (AylikRapor), writes them into the monthly
// sheet's current row, draws the income against the expense lines and shows
// the print preview with lines, sheet figures and chart; the dialog stays
// open for the next plate.
#pragma once

#include "reports/AylikRapor.h"

#include <QDialog>
#include <memory>

class QCategoryAxis;
class QChart;
class QChartView;
class QPushButton;

namespace savu {

class DateBox;
class LookupBox;
class ReportPreviewDialog;

class AylikRaporPenceresi : public QDialog {
    Q_OBJECT
public:
    explicit AylikRaporPenceresi(QWidget* parent = nullptr);
    ~AylikRaporPenceresi() override;

    DateBox* baslangic() const { return m_bas; }
    DateBox* bitis() const { return m_bit; }
    LookupBox* plaka() const { return m_plaka; }
    QChartView* grafik() const { return m_grafik; }
    // The preview of the last run; nullptr before one or after a failure.
    ReportPreviewDialog* onizleme() const { return m_onizleme.get(); }
    const AylikRaporSonucu& sonuc() const { return m_sonuc; }

    // The chart of a run as a picture for the print.
    static QByteArray grafikResmi(const AylikRaporSonucu& sonuc, const QSize& size = QSize(900, 380));
    // The chart of a run: income and each expense line as bars.
    static QChart* grafikOlustur(const AylikRaporSonucu& sonuc);
    // An amount axis from `enAz` to `enCok` (0 always in it), its steps
    // labelled in the Turkish money format.
    static QCategoryAxis* paraEkseni(double enAz, double enCok);

public slots:
    // "Rapor"; false when nothing was shown (refused dates, an error).
    bool RzDialogButtons1ClickOk();
    // "Vazgeç"
    void RzDialogButtons1ClickCancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DateBox* m_bas;
    DateBox* m_bit;
    LookupBox* m_plaka;
    QChartView* m_grafik;
    QPushButton* m_rapor;
    AylikRaporSonucu m_sonuc;
    std::unique_ptr<ReportPreviewDialog> m_onizleme;
};

} // namespace savu
