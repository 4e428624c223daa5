// "Banka Hareketleri Aktar": the window over BankaHareketService. The user
// picks the bank's statement file, sees each new line with the customer it
// matched, why and how sure, confirms, changes the customer or leaves the
// line for later, and posts the confirmed ones with F2.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace savu {

class BankaOnizlemeModel;
class GridView;

class BankaAktarimPenceresi : public QDialog {
    Q_OBJECT
public:
    explicit BankaAktarimPenceresi(QWidget* parent = nullptr);

    // Reads the statement and lists its new lines; false (the user told)
    // when it cannot be read.
    bool dosyaAc(const QString& yol);
    // Posts the confirmed lines; true when the import was made.
    bool kaydet();
    // Gives the current line the customer of that code.
    bool cariDegistir(const QString& cariKod);
    BankaOnizlemeModel* model() const { return m_model; }

private:
    void dosyaSec();
    void cariSor();
    void onayDegistir();
    void ozetYaz();

    QLineEdit* m_dosya;
    QLineEdit* m_hesap;
    GridView* m_grid;
    BankaOnizlemeModel* m_model;
    QLabel* m_ozet;
    QString m_yol;
};

} // namespace savu
