// "Günlük Fişler": the list of trip vouchers and the way into the voucher
// window. New vouchers and edits open the voucher window over the list; after
// a save the list shows the saved voucher. Approved vouchers show in orange.
#pragma once

#include "db/Database.h"

#include <QColor>
#include <QWidget>
#include <functional>

class QToolButton;

namespace savu {

class DataGrid;
class GunlukFisPenceresi;

class GunlukFisListesi : public QWidget {
    Q_OBJECT
public:
    static inline const QColor Onayli = QColor(255, 128, 0);
    static inline const QColor Onaysiz = QColor(Qt::white);

    explicit GunlukFisListesi(QWidget* parent = nullptr, Database* db = nullptr);

    DataGrid* grid() const { return m_grid; }
    // Re-reads the list, keeping the current voucher.
    bool yenile();

    // "Yeni Fiş", "İncele" (and double click, Enter), "Sil".
    void yeniFis();
    void incele();
    void sil();

public slots:
    // Opens the voucher in its window, as "İncele" does (other windows reach
    // it by name: a ledger row of the voucher opens it). False when it could
    // not be opened; the user has read why.
    bool fisiAc(qint64 id);

public:
    // "Fiş Yazdır" stays disabled until the report side provides the print
    // function; it is called with the current voucher's Id.
    void setYazdir(std::function<void(qint64 id)> yazdir);

protected:
    void showEvent(QShowEvent* event) override;

private:
    GunlukFisPenceresi* form();
    void formuAc(GunlukFisPenceresi* f);

    Database& m_db;
    DataGrid* m_grid;
    QToolButton* m_yazdirButonu;
    std::function<void(qint64)> m_yazdir;
};

} // namespace savu
