// "Hesap İşlemleri" for many lines at once: a sheet on which several ledger
// lines (a customer's debit or credit, a miscellaneous collection or payment)
// are typed under one date and one document number and posted together.
// The ledger list's "Cari Borç/Alacak" opens it (prepareNew() first: dated
// today, one empty line).
//
// Typing a title looks the customer up: exactly one customer whose title
// begins so fills the title, code and currency; otherwise the customer
// search opens. A double click in the grid opens the search too, and the
// chosen customer goes into the line.
#pragma once

#include <QSet>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace savu {

class CokluHesapModel;
class Database;
class DateBox;
class SatirGridi;

class CokluHesapPenceresi : public QWidget {
    Q_OBJECT
public:
    explicit CokluHesapPenceresi(QWidget* parent = nullptr, Database* db = nullptr);

    CokluHesapModel* model() const { return m_model; }
    SatirGridi* grid() const { return m_grid; }

public slots:
    // A fresh sheet dated today with one empty line; the document number
    // stays as it was.
    void prepareNew();
    // "Kaydet": posts the lines; the window closes when they are written.
    bool kaydet();

private:
    void unvanYazildi(int row);
    void unvanlariAra();
    void cariAra(int row);
    void geriDon();
    void satirSonu(int row);
    void toplamlariGoster();

    Database& m_db;
    DateBox* m_tarih;
    QLineEdit* m_belgeNo;
    CokluHesapModel* m_model;
    SatirGridi* m_grid;
    QLabel* m_borcToplam;
    QLabel* m_alacakToplam;
    QSet<int> m_arananlar; // lines whose typed title is still to be looked up
};

} // namespace savu
