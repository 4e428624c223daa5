/*
 * Keeps one shared set of six SqlListModel look-up lists, each built from a table name and a fixed
 * SELECT, and hands them out already read where the connection allows. Each accessor calls
 * ensureLoaded(), so a list is read on first use and read again later if that failed. The refresh
 * methods re-read one group, clearAll() marks every list unread, and the after-connect steps clear
 * the lists and re-read them for each new connection.
 */
#include "ui/SharedLists.h"

#include "db/LedgerService.h"
#include "ui/WindowRegistry.h"

namespace savu {

namespace {

    // Both customer lists use this text and differ only in the ORDER BY appended to it; the
    // trailing space keeps it apart from that clause.
    const char* customerColumns = "SELECT Id, CariKod, CariUnv, CariBakiye, CariDovizTipi FROM TBLCari ";

} // namespace

// Each list is parented to this object, so Qt deletes the lists along with it.
SharedLists::SharedLists(QObject* parent)
    : QObject(parent)
    , m_customersByTitle(new SqlListModel(
          QStringLiteral("TBLCari"), QLatin1String(customerColumns) + QStringLiteral("ORDER BY CariUnv, Id"), this))
    , m_customersByCode(new SqlListModel(
          QStringLiteral("TBLCari"), QLatin1String(customerColumns) + QStringLiteral("ORDER BY CariKod, Id"), this))
    , m_vehicles(new SqlListModel(QStringLiteral("TBLArac"),
          QStringLiteral(
              "SELECT Id, ArcPlaka, ArcMarka, ArcModel, ArcTipi, ArcSurucu FROM TBLArac ORDER BY ArcPlaka, Id"),
          this))
    , m_personnel(new SqlListModel(QStringLiteral("TBLPersonel"),
          QStringLiteral("SELECT Id, AdSoyad, KimlikNo, Tel FROM TBLPersonel ORDER BY AdSoyad, Id"), this))
    , m_definitions(new SqlListModel(
          QStringLiteral("TBLCTanim"), QStringLiteral("SELECT Id, CariIslem, Secim FROM TBLCTanim ORDER BY Id"), this))
    , m_cards(new SqlListModel(QStringLiteral("TBLKartBilgisi"),
          QStringLiteral("SELECT Id, KARTADI, KARTNO, KARTBANKA, KARTHESAPGUNU FROM TBLKartBilgisi ORDER BY Id"), this))
{
    // Stored customer figures changed (a balance refresh after a posting).
    connect(&CustomerChanges::instance(), &CustomerChanges::changed, this, [this] {
        // Only lists already read are re-read. An unread list gets the new figures when it is
        // first used, and a failed re-read is only logged.
        if (m_customersByTitle->isLoaded() || m_customersByCode->isLoaded())
            refreshOrWarn(&SharedLists::refreshCustomers);
    });
}

// Created on the first call; every later call returns that same object.
SharedLists& SharedLists::instance()
{
    static SharedLists* lists = new SharedLists;
    return *lists;
}

void SharedLists::registerAfterConnectSteps()
{
    WindowRegistry& r = WindowRegistry::instance();
    // The label marks the customer step, so a second call finds it and adds nothing.
    for (const WindowRegistry::AfterConnectStep& s : r.afterConnectSteps())
        if (s.label == QStringLiteral("TBLCari \r"))
            return; // registered already
    r.addAfterConnect(QStringLiteral("TBLCari \r"), [] {
        // A new connection may be another company: nothing read before stays.
        instance().clearAll();
        // clearAll() runs first, so the card list, which has no step of its own, is also read
        // again from the new connection when it is next used.
        instance().refreshCustomers();
    });
    r.addAfterConnect(QString(), [] { instance().refreshVehicles(); });
    r.addAfterConnect(QString(), [] { instance().refreshDefinitions(); });
    r.addAfterConnect(QString(), [] { instance().refreshPersonnel(); });
}

// The result of ensureLoaded() is dropped: a list that could not be read is handed out empty, and
// the next accessor call tries again.
SqlListModel* SharedLists::loaded(SqlListModel* m)
{
    m->ensureLoaded();
    return m;
}

SqlListModel* SharedLists::customersByTitle()
{
    return loaded(m_customersByTitle);
}

SqlListModel* SharedLists::customersByCode()
{
    return loaded(m_customersByCode);
}

SqlListModel* SharedLists::vehicles()
{
    return loaded(m_vehicles);
}

SqlListModel* SharedLists::personnel()
{
    return loaded(m_personnel);
}

SqlListModel* SharedLists::definitions()
{
    return loaded(m_definitions);
}

SqlListModel* SharedLists::cards()
{
    return loaded(m_cards);
}

void SharedLists::refreshCustomers()
{
    // If the first read throws, the second list is not read.
    m_customersByTitle->refresh();
    m_customersByCode->refresh();
}

void SharedLists::refreshVehicles()
{
    m_vehicles->refresh();
}

void SharedLists::refreshPersonnel()
{
    m_personnel->refresh();
}

void SharedLists::refreshDefinitions()
{
    m_definitions->refresh();
}

void SharedLists::refreshCards()
{
    m_cards->refresh();
}

// Only AppError is caught. The member pointer lets one call wrap any refresh, e.g.
// refreshOrWarn(&SharedLists::refreshCustomers).
void SharedLists::refreshOrWarn(void (SharedLists::*refresh)())
{
    try {
        (this->*refresh)();
    } catch (const AppError& e) {
        qWarning("%s", qPrintable(e.fullText()));
    }
}

void SharedLists::clearAll()
{
    // Each list keeps its SQL, so the next accessor call reads from whatever connection is then
    // open.
    for (SqlListModel* m : { m_customersByTitle, m_customersByCode, m_vehicles, m_personnel, m_definitions, m_cards })
        m->clear();
}

} // namespace savu
