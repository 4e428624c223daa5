// "Günlük Sefer Fişi": the entry window of one trip voucher. It fills a
// GunlukFis from its editors, shows the voucher's arithmetic as the user
// types, and hands the voucher to GunlukFisService on F2. Built for a day of
// typing: every field is reached with Enter in the order of the paper
// voucher, and the look-ups are typed into, not clicked.
//
// Shown modally by the voucher list after yeniFis() or fisAc(). F2 saves
// and closes; a failed save shows the error and keeps the typed values; F3
// asks before throwing the entry away; F10 closes without asking.
#pragma once

#include "db/Database.h"
#include "trips/GunlukFis.h"

#include <QDialog>
#include <QList>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace savu {

class CardButton;
class DateBox;
class CariListesi;
class CariSecici;
class MoneyEdit;

class GunlukFisPenceresi : public QDialog {
    Q_OBJECT
public:
    explicit GunlukFisPenceresi(QWidget* parent = nullptr, Database* db = nullptr);

    // A new voucher with the defaults of "Yeni Fiş"; nothing is written
    // until it is saved.
    void yeniFis();
    // The stored voucher, for editing. Throws AppError when it is gone.
    void fisAc(qint64 id);
    // The voucher as the editors hold it now (Id of the voucher being edited,
    // 0 for a new one).
    GunlukFis fis() const;
    // Id of the voucher last saved from this window (0: none yet).
    qint64 kaydedilenId() const { return m_kaydedilen; }

    // F2: saves; true when saved (the window then closes).
    bool kaydet();
    // F3: asks "İşlemden vazgeçmek istiyormusunuz?"; Yes closes.
    void vazgec();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Satir {
        CariSecici* cari;
        QLineEdit* belgeNo;
        QLineEdit* basla;
        QLineEdit* hedef;
        MoneyEdit* miktar;
        QLineEdit* fiyat;
        QLineEdit* kdvOran;
        QLineEdit* tutar;
        QCheckBox* kdvDahil;
        QComboBox* doviz;
    };

    void kur();
    void sekmeSirasi();
    // True when leg n (1-based) and every leg after it are untouched.
    bool kalanBacaklarBos(int n) const;
    void listeleriYukle();
    void plakaListesiniBagla();
    void goster(const GunlukFis& fis);
    void hesapla();
    void fiyatYazildi(int n);
    QString plakaOku(QString* hata) const;
    void dovizDegisti(const QString& doviz);
    // Reads the editors; a field that does not read is named in `hata`.
    GunlukFis oku(QString* hata) const;

    Database& m_db;
    GunlukFis m_fis; // the voucher as loaded: what the editors do not show is kept
    qint64 m_kaydedilen = 0;
    bool m_yukleniyor = false;

    CariListesi* m_cariler;
    QComboBox* m_plaka;
    QString m_plakaYazisi;
    QCheckBox* m_onay;
    QLabel* m_onayUyarisi;
    DateBox* m_tarih;
    std::array<Satir, GunlukFis::BacakSayisi> m_satirlar;
    MoneyEdit* m_yakit;
    CariSecici* m_yakitCari;
    MoneyEdit* m_yakit2;
    CariSecici* m_yakitCari2;
    MoneyEdit* m_harcirah;
    MoneyEdit* m_komisyon;
    MoneyEdit* m_diger;
    QLineEdit* m_toplam;
    QLineEdit* m_araToplam;
    QLineEdit* m_kdvToplam;
    QLineEdit* m_genToplam;
    QLineEdit* m_kalan;
    QPlainTextEdit* m_not;
    QList<QComboBox*> m_dovizler;
    QLabel* m_hata;
    CardButton* m_cariKartButonu;
    CardButton* m_aracKartButonu;
    // Enter moves on from these.
    QList<QWidget*> m_enterIleIlerleyen;
};

} // namespace savu
