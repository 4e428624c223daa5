// "Hesap İşlem Raporu": ledger rows chosen by date range, vehicle, title,
// transaction type and kind, with a running balance and column totals;
// printed through the "HesapRap" template ("Ön İzleme") or handed to a
// spreadsheet ("Excel": an .xlsx file opened with the desktop's spreadsheet
// program, and the same rows on the clipboard).
//
// Opened by the ledger list's "Rapor" (and so by the main window's "Hesap
// Raporu"), which calls fillLists() first. The filters keep their values
// between openings; "Ön İzleme" and "Excel" wait for a report each time the
// window is shown. The rows come from HesapRaporu a page at a time: the first
// screen shows at once, the count and totals a moment later.
#pragma once

#include "reports/HesapRaporu.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace savu {

class DateBox;
class GridView;
class HesapRaporModel;

class HesapRaporPenceresi : public QWidget {
    Q_OBJECT
public:
    explicit HesapRaporPenceresi(QWidget* parent = nullptr);
    ~HesapRaporPenceresi() override;

    HesapRaporModel* model() const { return m_model; }
    GridView* view() const { return m_view; }
    // The filters as they stand in the boxes.
    HesapRaporFiltresi filtre() const;
    // Where "Excel" writes its workbook (default: the user's documents).
    void setExcelFolder(const QString& folder) { m_excelFolder = folder; }
    // How the workbook is opened (default: the desktop's program for it).
    void setOpener(std::function<bool(const QUrl&)> opener) { m_opener = std::move(opener); }
    // The workbook and the clipboard from the current report; false when it
    // failed (the message has been shown). The clipboard gets the rows of a
    // report of at most this many lines; the workbook gets every row.
    static constexpr int PanoSatiri = 100000;
    bool excelYaz(const QString& path);
    QString sonExcelDosyasi() const { return m_sonDosya; }

public slots:
    // Before the window shows: the transaction types and vehicles read anew.
    void fillLists();
    // "Rapor"
    void Raporla();
    // "Ön İzleme"
    void SpeedButton3Click();
    // "Excel"
    void SpeedButton2Click();
    // The button beside the title box: the customer chooser.
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toplamlariGoster(int generation);
    void raporuKapat(const QString& message, const QString& detail);
    void komutlar(bool enabled);
    void layoutFooter();
    void sutunlariSigdir();
    void sutunMenusu(const QPoint& pos);
    void unvanAra();

    DateBox* m_bas;
    DateBox* m_bit;
    QComboBox* m_arac;
    QLineEdit* m_unvan;
    QComboBox* m_islemTuru;
    QComboBox* m_islem;
    QToolButton* m_rapor;
    QToolButton* m_onizleme;
    QToolButton* m_excel;
    GridView* m_view;
    HesapRaporModel* m_model;
    QWidget* m_footer;
    QHash<QString, QLabel*> m_footers;
    int m_generation = 0;
    bool m_centred = false;
    QString m_excelFolder;
    QString m_sonDosya;
    std::function<bool(const QUrl&)> m_opener;
};

} // namespace savu
