// "Araç Gider": one vehicle's expenses of one day entered at once. The lines
// are the transaction definitions marked "Seçim", in their order, each with
// the amount 0; the user types the amounts, and "Kaydet" posts every line
// with an amount as a payment of the vehicle. The ledger list's "Araç
// Giderleri" opens it (prepareNew() first: dated today, fresh lines).
//
// With no definition marked there is nothing to enter: the dialog says so
// and does not open.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace savu {

class AracGiderModel;
class Database;
class DateBox;
class LookupBox;
class SatirGridi;

class AracGiderPenceresi : public QDialog {
    Q_OBJECT
public:
    explicit AracGiderPenceresi(QWidget* parent = nullptr, Database* db = nullptr);

    AracGiderModel* model() const { return m_model; }
    SatirGridi* grid() const { return m_grid; }
    void setVisible(bool visible) override;
    int exec() override;

public slots:
    // Dated today, the vehicle and description emptied, one line per marked
    // definition.
    void prepareNew();
    // "Kaydet": posts the expenses; the dialog closes when they are written.
    bool kaydet();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void satirSonu(int row);
    // Prepares the lines if nothing has; false (and says why) when there
    // is nothing to enter.
    bool acilabilir();

    Database& m_db;
    DateBox* m_tarih;
    LookupBox* m_plaka;
    QLineEdit* m_aciklama;
    AracGiderModel* m_model;
    SatirGridi* m_grid;
    QLabel* m_toplam;
    QPushButton* m_kaydet;
    bool m_hazir = false; // prepared for the next opening
    bool m_okunamadi = false; // the definitions could not be read (already said)
};

} // namespace savu
