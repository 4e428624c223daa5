// "Dışarıdan Aktar": the window over AktarimService. The user chooses what
// to bring in and the file (and its sheet), sees which column feeds which
// field and may change it, sees every row's outcome, and presses "Aktar"
// (F2). Refused rows stop the import unless the user answers that only the
// good rows go in; existing cards change only after the user says yes.
#pragma once

#include "accounts/AktarimService.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace savu {

class AktarimOnizlemeModel;
class DateBox;
class GridView;

class AktarimPenceresi : public QDialog {
    Q_OBJECT
public:
    explicit AktarimPenceresi(QWidget* parent = nullptr);

    AktarimTuru tur() const;
    void setTur(AktarimTuru tur);
    // Reads the file (its first sheet) and previews it; false, after
    // telling the user why, when it cannot be read.
    bool dosyaAc(const QString& yol);
    // The import, with the questions it needs; true when something was written.
    bool aktar();
    const AktarimOnizlemesi& onizleme() const;
    const AktarimEslesmesi& eslesme() const { return m_eslesme; }
    // The combo box choosing the column of a field.
    QComboBox* eslesmeKutusu(const QString& alan) const { return m_kutular.value(alan); }

private:
    AktarimService service() const;
    void dosyaSec();
    // Reads the chosen sheet again; false (the user told) when it cannot.
    bool sayfaOku();
    void tabloyuKur();
    void kutulariKur();
    void kutuDegisti(const QString& alan, int secim);
    void onizle();

    QComboBox* m_tur;
    QLineEdit* m_dosya;
    QPushButton* m_dosyaSec;
    QComboBox* m_sayfa;
    QLabel* m_devirEtiketi;
    DateBox* m_devirTarihi;
    QWidget* m_eslesmeAlani;
    QFormLayout* m_eslesmeFormu;
    GridView* m_grid;
    AktarimOnizlemeModel* m_model;
    QLabel* m_ozet;
    QPushButton* m_onizle;
    QPushButton* m_aktar;
    QPushButton* m_kapat;

    QString m_yol;
    SheetData m_sayfaVerisi;
    AktarimTablosu m_tablo;
    AktarimEslesmesi m_eslesme;
    AktarimTuru m_eslesmeTuru = AktarimTuru::Cariler; // the kind `m_eslesme` is for
    QHash<QString, QComboBox*> m_kutular;
    bool m_kuruluyor = false;
};

} // namespace savu
