// "Genel Bakış": the firm's morning questions in one window, over a period
// given by two dates. "Araçlar": each vehicle's income (with VAT and net),
// expenses (its lines under it), profit, and a chart of them. "Cariler":
// each customer's billing, collections, balance and the age of the oldest
// open debit; "Ekstre" previews the current customer's statement, "Toplu
// Ekstre" writes one PDF per customer with a balance into a folder.
// "Yükümlülükler": what falls due in the next 60 days, overdue first, and
// whether this tab greets the user at start.
//
// Enter or a double click on a figure opens the ledger list ("HesapIslem1")
// with exactly the rows summed in it.
#pragma once

#include "reports/GenelBakis.h"
#include "reports/Yukumlulukler.h"

#include <QWidget>
#include <memory>

class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace savu {

class DateBox;
class ReportPreviewDialog;

class GenelBakisPenceresi : public QWidget {
    Q_OBJECT
public:
    enum Sekme { AraclarSekmesi, CarilerSekmesi, YukumluluklerSekmesi };
    enum AracSutunu { APlaka, AGelir, AKdv, ANet, AGider, AKar };
    enum CariSutunu { CKod, CUnvan, CBorc, CAlacak, CBakiye, CEnEski, CYas };

    explicit GenelBakisPenceresi(QWidget* parent = nullptr);
    ~GenelBakisPenceresi() override;

    DateBox* baslangic() const { return m_bas; }
    DateBox* bitis() const { return m_bit; }
    QTabWidget* sekmeler() const { return m_sekmeler; }
    QTreeWidget* araclar() const { return m_araclar; }
    QTreeWidget* cariler() const { return m_cariler; }
    QTreeWidget* yukumlulukler() const { return m_yukumlulukler; }
    QChartView* grafik() const { return m_grafik; }
    const GenelBakisSonucu& sonuc() const { return m_sonuc; }
    ReportPreviewDialog* onizleme() const { return m_onizleme.get(); }

    static QChart* grafikOlustur(const GenelBakisSonucu& sonuc);

public slots:
    // "Göster": the period's figures read again; false when the dates are
    // refused or reading failed (the error shown).
    bool goster();
    // The obligations read again (from today).
    void yukumlulukleriYenile();
    // At start: the obligations tab in front.
    void yukumlulukleriGoster();
    // "Ekstre" for the current customer.
    bool ekstre();
    // "Toplu Ekstre": asks for a folder, then topluEkstre().
    void topluEkstreSor();

public:
    // Writes the statements into `klasor` with a progress bar; returns how
    // many were written (the result shown), -1 on failure.
    int topluEkstre(const QString& klasor);
    // The ledger rows of the figure in `item`'s `column`, in the ledger list.
    void satirlariAc(QTreeWidgetItem* item, int column);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void araclariDoldur();
    void carileriDoldur();

    DateBox* m_bas;
    DateBox* m_bit;
    QPushButton* m_goster;
    QTabWidget* m_sekmeler;
    QTreeWidget* m_araclar;
    QLabel* m_aracToplami;
    QChartView* m_grafik;
    QTreeWidget* m_cariler;
    QTreeWidget* m_yukumlulukler;
    QCheckBox* m_acilistaGoster;
    GenelBakisSonucu m_sonuc;
    std::unique_ptr<ReportPreviewDialog> m_onizleme;
    bool m_okundu = false;
};

} // namespace savu
