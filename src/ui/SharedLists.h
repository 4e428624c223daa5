// The look-up lists that many windows share, owned in one place: customers
// (by title and by code), vehicles, staff, transaction types and cards. A
// window that changes one of these tables calls the matching refresh, and
// every look-up box showing the list follows at once (the boxes keep their
// chosen key across a refresh).
//
// Reading the lists is part of making the connection:
// registerAfterConnectSteps() adds the steps (customers first, under the
// label "TBLCari \r"; then vehicles, transaction types and staff, whose
// failure stops the connection). registerAccountsWindows() calls it; main()
// may call it earlier so that these steps come before every other window's.
// A second call adds nothing. The card list is read on first use.
#pragma once

#include "ui/SqlListModel.h"

#include <QObject>

namespace savu {

class SharedLists : public QObject {
    Q_OBJECT
public:
    static SharedLists& instance();
    static void registerAfterConnectSteps();

    // Id, CariKod, CariUnv, CariBakiye (stored), CariDovizTipi
    SqlListModel* customersByTitle();
    SqlListModel* customersByCode();
    SqlListModel* vehicles(); // Id, ArcPlaka, ArcMarka, ArcModel, ArcTipi, ArcSurucu; by plate
    SqlListModel* personnel(); // Id, AdSoyad, KimlikNo, Tel; by name
    SqlListModel* definitions(); // Id, CariIslem, Secim; by Id
    SqlListModel* cards(); // Id, KARTADI, KARTNO, KARTBANKA, KARTHESAPGUNU; by Id

    // Each throws AppError.
    void refreshCustomers();
    void refreshVehicles();
    void refreshPersonnel();
    void refreshDefinitions();
    void refreshCards();
    // One of the refreshes above after a table was written: the write
    // stands, so a failure to read the list again is only logged.
    void refreshOrWarn(void (SharedLists::*refresh)());
    // Every list forgets its rows; each is read again on next use.
    void clearAll();

private:
    explicit SharedLists(QObject* parent = nullptr);
    SqlListModel* loaded(SqlListModel* m);

    SqlListModel* m_customersByTitle;
    SqlListModel* m_customersByCode;
    SqlListModel* m_vehicles;
    SqlListModel* m_personnel;
    SqlListModel* m_definitions;
    SqlListModel* m_cards;
};

} // namespace savu
