// "Cari Kart": the customer list with each customer's live balance, the card
// of the current customer, its ledger statement, and the commands to add,
// change, save and delete cards. Saving copies a changed title into the
// customer's ledger rows and voucher legs in the same transaction as the
// card's own write.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace savu {

class DataGrid;
class RecordBinder;

class CariKartPenceresi : public QWidget {
    Q_OBJECT
public:
    enum class State { Browse, Insert, Edit };

    explicit CariKartPenceresi(QWidget* parent = nullptr);

    State state() const { return m_state; }
    DataGrid* customers() const { return m_grid; }
    DataGrid* statement() const { return m_statement; }

    void yeniEkle();
    void duzenle();
    bool kaydet();
    void vazgec();
    void sil();
    void sonrakiKod();

public slots:
    // Re-reads the list (keeping the current customer) and its statement.
    // The main window's "Cari Kart" command calls it before showing.
    void requery() { refresh(); }
    void refresh();

public:
protected:
    void showEvent(QShowEvent* event) override;

private:
    void setState(State state);
    void loadCurrent();
    void loadStatement(const QString& code);

    DataGrid* m_grid;
    DataGrid* m_statement;
    RecordBinder* m_binder;
    QLineEdit* m_code;
    QLineEdit* m_iban;
    QLabel* m_position;
    QLabel* m_storedBalance;
    QLabel* m_title;
    State m_state = State::Browse;
    bool m_codeLocked = false;
    // While the list is read again: the current card is shown once after it.
    bool m_reselecting = false;
};

} // namespace savu
