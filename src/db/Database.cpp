#include "db/Database.h"

#include "db/FirmaAyarlari.h"
#include "db/HistoryRecording.h"
#include "db/OpenProgress.h"
#include "db/PrivateFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSysInfo>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlField>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <cerrno>
#include <malloc.h>
#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace savu {

namespace {

QString key(const QString& name)
{
    return name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
}

// A refused value is the user's to mend: the message names the field as the
// window labels it, and nothing technical rides along to be shown with it.
// The server's comparison would count trailing blanks, the program's never
// does: there they are dropped on the way in.
QString withoutTrailingBlanks(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s.isNull() ? QStringLiteral("") : s;
}

[[noreturn]] void invalid(const Column& c, const QString& what)
{
    throw AppError(QStringLiteral("\"%1\" alanına %2").arg(c.displayName(), what));
}

// The engine's complaint as a sentence the user can act on. The engine's own
// words and the statement stay in the detail, for the log and "Ayrıntılar".
AppError engineError(const QSqlError& error, const QString& sql)
{
    const QString engineText = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString detail = sql.isEmpty() ? engineText : engineText + QLatin1Char('\n') + sql;
    const QString native = error.nativeErrorCode();
    // The server reports a five-character SQLSTATE; the embedded engine a
    // number of at most four digits whose low byte is the primary code.
    if (native.size() == 5) {
        const QString cls = native.left(2);
        QString message;
        if (native == QLatin1String("40001") || native == QLatin1String("40P01") || native == QLatin1String("55P03"))
            message = QStringLiteral("Başka bir program şu anda aynı kayıtlara yazıyor. "
                                     "Bu işlemden hiçbir şey yazılmadı; biraz sonra yeniden deneyin.");
        else if (cls == QLatin1String("23"))
            message = QStringLiteral("Kayıt veri tabanının kurallarına uymuyor; hiçbir şey yazılmadı.");
        else if (native == QLatin1String("22003"))
            message = QStringLiteral("Bir toplam, tutulabilecek en büyük tutarı aştı; işlem yapılamadı.");
        else if (native == QLatin1String("53100"))
            message = QStringLiteral("Sunucunun diskinde yer kalmadı; işlem yazılamadı, hiçbir şey yarım kalmadı.");
        else if (cls == QLatin1String("08") || cls == QLatin1String("57"))
            message = QStringLiteral("Veri tabanı sunucusuyla bağlantı kesildi; işlem yazılamadı.");
        else if (native == QLatin1String("25006"))
            message = QStringLiteral("Firma veri tabanına yazılamıyor (salt okunur).");
        else
            message = QStringLiteral("Veri tabanı işlemi yapılamadı.");
        return AppError(message, detail);
    }
    bool numeric = false;
    const int code = native.toInt(&numeric) & 0xff;
    // A money figure leaving the range: the engine's own sum, or the guard
    // that keeps every money column an exact integer.
    if (engineText.contains(QLatin1String("integer overflow")))
        return AppError(QStringLiteral("Bir toplam, tutulabilecek en büyük tutarı aştı; işlem yapılamadı."), detail);
    QString message;
    switch (numeric ? code : -1) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        message = QStringLiteral("Başka bir program şu anda bu firmanın veri tabanına yazıyor. "
                                 "Bu işlemden hiçbir şey yazılmadı; biraz sonra yeniden deneyin.");
        break;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        message = QStringLiteral("Firma veri tabanı dosyası bozuk, okunamadı. "
                                 "Firma klasöründeki \"Yedekler\" klasöründe bulunan en son güvenlik kopyasını "
                                 "geri yükleyin.");
        break;
    case 13: // SQLITE_FULL
        message = QStringLiteral("Diskte yer kalmadı; işlem yazılamadı, hiçbir şey yarım kalmadı.");
        break;
    case 8:  // SQLITE_READONLY
        message = QStringLiteral("Firma veri tabanı dosyasına yazılamıyor (salt okunur).");
        break;
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
        message = QStringLiteral("Firma veri tabanı dosyası okunurken ya da yazılırken bir disk hatası oluştu.");
        break;
    case 19: // SQLITE_CONSTRAINT
        message = QStringLiteral("Kayıt veri tabanının kurallarına uymuyor; hiçbir şey yazılmadı.");
        break;
    default:
        message = engineText.contains(QLatin1String("integer overflow"))
            ? QStringLiteral("Bir toplam, tutulabilecek en büyük tutarı aştı; işlem yapılamadı.")
            : QStringLiteral("Veri tabanı işlemi yapılamadı.");
    }
    return AppError(message, detail);
}

void bindAll(const Database& db, QSqlQuery& q, const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(key(it.key()), db.encodeParam(it.value()));
}

} // namespace

bool ConnectionSettings::isServer() const
{
    return Dialect::forEngine(engine)->isServer();
}

ConnectionSettings ConnectionSettings::fromConnInfo(const QString& text)
{
    ConnectionSettings s;
    s.engine = QStringLiteral("postgresql");
    s.server.clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            throw AppError(QStringLiteral("Sunucu bağlantı bilgisi anlaşılamadı: %1").arg(text));
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            for (++i; i < n && text.at(i) != QLatin1Char('\''); ++i) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text.at(i);
            }
            ++i;
        } else {
            while (i < n && !text.at(i).isSpace())
                value += text.at(i++);
        }
        if (key == QLatin1String("host"))
            s.server = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            s.companyName = value;
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
        else
            throw AppError(QStringLiteral("Sunucu bağlantı bilgisinde bilinmeyen anahtar: %1").arg(key));
    }
    return s;
}

QString ConnectionSettings::sqliteFile() const
{
    QString folder = dataFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(companyName + QStringLiteral(".sqlite"));
}

namespace {

    // The engine frees and takes back the same memory on every save (a
    // savepoint's journal, the cursors of a statement): by default the C
    // library hands the top of the heap back to the system each time, and
    // the next save faults it in again, page by page. A few megabytes are
    // kept instead.
    void keepFreedHeap()
    {
        static const bool kept = [] {
            mallopt(M_TRIM_THRESHOLD, 32 << 20);
            mallopt(M_TOP_PAD, 4 << 20);
            return true;
        }();
        Q_UNUSED(kept);
    }

} // namespace

Database::Database(const QString& connectionName) : m_name(connectionName), m_dialect(std::make_unique<SqliteDialect>())
{
    keepFreedHeap();
}

Database::~Database()
{
    close();
}

Database& Database::shared()
{
    // Qt's connection registry is made on first use; touching it first makes
    // it outlive this object at exit (statics die in reverse order), so the
    // closing destructor does not reach a destroyed registry.
    [[maybe_unused]] static const bool registryFirst = QSqlDatabase::contains(QString()) || true;
    static Database db(QStringLiteral("savu"));
    return db;
}

void Database::open(const ConnectionSettings& settings)
{
    if (settings.isServer()) {
        openServer(settings);
        return;
    }
    const QString file = settings.sqliteFile();
    m_companyName = settings.companyName;
    openFile(file);
}

void Database::openFile(const QString& file)
{
    close();
    m_dialect = std::make_unique<SqliteDialect>();
    if (!QFileInfo(file).isFile())
        throw NotFound(QStringLiteral("Firma veri tabanı bulunamadı: %1").arg(file));
    openConnection(file);
    if (m_companyName.isEmpty())
        m_companyName = QFileInfo(file).completeBaseName();
    checkVersion();
}

void Database::openServer(const ConnectionSettings& settings)
{
    close();
    m_dialect = Dialect::forEngine(settings.engine);
    m_companyName = settings.companyName;
    try {
        openServerConnection(settings, settings.companyName);
    } catch (const AppError&) {
        // A missing company is told apart from an unreachable server or a
        // refused login by asking the server's maintenance database.
        bool missing = false;
        try {
            Database probe(m_name + QStringLiteral("-probe"));
            probe.m_dialect = Dialect::forEngine(settings.engine);
            probe.openServerConnection(settings, QStringLiteral("postgres"));
            missing = !probe.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :pAd"),
                                    {{"pAd", settings.companyName}})
                           .isValid();
        } catch (const AppError&) {
        }
        close();
        if (missing)
            throw NotFound(QStringLiteral("Firma veri tabanı sunucuda bulunamadı: %1").arg(settings.companyName));
        throw;
    }
    // A database without a table of ours was left by a creation that was
    // stopped (or made by the administrator for the program): no company yet.
    if (!holdsOurTables(*this)) {
        close();
        throw NotFound(QStringLiteral("Firma veri tabanı sunucuda bulunamadı: %1").arg(settings.companyName));
    }
    checkVersion();
    m_server = settings;
}

bool Database::holdsOurTables(Database& db)
{
    QStringList names;
    QVariantMap params;
    for (const Table& t : Schema::tables()) {
        names << QStringLiteral(":t%1").arg(names.size());
        params.insert(names.last(), t.name);
    }
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                    "WHERE table_schema = current_schema() AND table_name IN (%1)")
                         .arg(names.join(QLatin1Char(','))),
                 params)
               .toLongLong()
        > 0;
}

void Database::openServerConnection(const ConnectionSettings& settings, const QString& database)
{
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    if (!db.isValid())
        throw AppError(QStringLiteral("PostgreSQL sürücüsü yüklenemedi (libqt6sql6-psql paketi kurulu mu?)."));
    db.setHostName(settings.server);
    db.setPort(settings.port > 0 ? settings.port : -1);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open())
        throw AppError(QStringLiteral("Sunucudaki firma veri tabanına bağlanılamadı."), db.lastError().text());
    try {
        m_dialect->prepareConnection(db);
    } catch (...) {
        db.close();
        throw;
    }
    // The login the history names; asked once, here, so that a save runs
    // the same statements the first time and every time after.
    QSqlQuery user(db);
    if (user.exec(QStringLiteral("SELECT session_user")) && user.next())
        m_user = user.value(0).toString();
    m_filePath.clear();
    m_depth = 0;
    m_serverStatements.clear(); // a new connection has none
}

void Database::checkVersion()
{
    try {
        const int version = schemaVersion();
        if (version > Schema::Version)
            throw AppError(QStringLiteral("Bu firma veri tabanı programın daha yeni bir sürümüyle oluşturulmuş. "
                                          "Lütfen programı güncelleyin."),
                           QStringLiteral("schema %1 > %2").arg(version).arg(Schema::Version));
        if (version < Schema::Version)
            upgrade(version);
    } catch (...) {
        close();
        throw;
    }
}

void Database::upgrade(int fromVersion)
{
    // A company made by an earlier release gets what was added since, in one
    // transaction; its rows stay as they are.
    try {
        Transaction tx(*this);
        for (const QString& statement : m_dialect->upgradeScript(fromVersion))
            exec(statement);
        // The history of a company that already has rows starts with what
        // they are now; a second program upgrading at the same moment waits
        // for this transaction and then finds the baseline written.
        if (fromVersion < Schema::GecmisSurumu && !scalar(QStringLiteral("SELECT 1 FROM TBLGecmis LIMIT 1")).isValid())
        {
            std::function<void(int, int)> progress;
            if (OpenProgress::listened())
                progress = [](int done, int total) {
                    OpenProgress::report(
                        QStringLiteral("Değişiklik geçmişi başlatılıyor: kayıtların özeti çıkarılıyor…"), done, total);
                };
            History::writeBaseline(*this, progress);
        }
        if (fromVersion < Schema::AyToplamSurumu)
            fillMonthTotals();
        tx.commit();
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("Firma veri tabanı programın bu sürümüne uyarlanamadı."), e.fullText());
    }
}

QString Database::monthSums(const QString& rows) const
{
    // The rows the account report counts: a title that is not blanks only
    // (as the engine's triggers keep them).
    return QStringLiteral("SELECT %1, COALESCE(SUM(Borc),0), COALESCE(SUM(Alacak),0) FROM TBLHesap "
                          "WHERE (CariUnv IS NULL OR trim(CariUnv) <> '') AND (%2) GROUP BY 1")
        .arg(m_dialect->monthKey(QStringLiteral("Tarih")), rows);
}

void Database::fillMonthTotals()
{
    // The report's index holds every column summed, in date order: a year
    // is one range of it, read without the table.
    exec(QStringLiteral("DELETE FROM \"TBLHesapAy\""));
    const auto fill = [this](const QString& rows) {
        return QStringLiteral("INSERT INTO \"TBLHesapAy\" (\"Ay\",\"Borc\",\"Alacak\") ") + monthSums(rows);
    };
    exec(fill(QStringLiteral("Tarih IS NULL")));
    QSqlQuery q = exec(QStringLiteral("SELECT MIN(Tarih), MAX(Tarih) FROM TBLHesap"));
    if (!nextRow(q) || q.value(0).isNull())
        return;
    const QDate from = m_dialect->decodeDateTime(q.value(0)).date();
    const QDate to = m_dialect->decodeDateTime(q.value(1)).date();
    q.finish();
    if (!from.isValid() || !to.isValid()) { // a date another program wrote in its own way
        exec(fill(QStringLiteral("Tarih IS NOT NULL")));
        return;
    }
    const int first = from.year();
    const int last = to.year();
    const QString what = QStringLiteral("Hesap raporunun aylık toplamları çıkarılıyor…");
    for (int year = first; year <= last; ++year) {
        if (OpenProgress::listened())
            OpenProgress::report(what, year - first, last - first + 1);
        exec(fill(QStringLiteral("Tarih >= :pBas AND Tarih < :pBit")),
            { { "pBas", QDate(year, 1, 1).startOfDay() }, { "pBit", QDate(year + 1, 1, 1).startOfDay() } });
    }
    if (OpenProgress::listened())
        OpenProgress::report(what, last - first + 1, last - first + 1);
}

void Database::forgetPreparedStatements()
{
    m_rowChanges.clear();
    m_serverChange.reset();
    if (m_dialect->isServer() && isOpen() && m_depth == 0) {
        QSqlQuery q(connection());
        q.exec(QStringLiteral("DEALLOCATE ALL"));
    }
    m_serverStatements.clear();
    forgetTransactionState();
}

QList<int> Database::monthTotalsOff()
{
    using Sums = QPair<qint64, qint64>;
    const auto read = [this](const QString& sql) {
        QMap<int, Sums> out;
        QSqlQuery q = exec(sql);
        while (nextRow(q))
            if (q.value(1).toLongLong() != 0 || q.value(2).toLongLong() != 0)
                out.insert(q.value(0).toInt(), { q.value(1).toLongLong(), q.value(2).toLongLong() });
        return out;
    };
    const QMap<int, Sums> kept = read(QStringLiteral("SELECT \"Ay\", \"Borc\", \"Alacak\" FROM \"TBLHesapAy\""));
    const QMap<int, Sums> rows = read(monthSums(QStringLiteral("1=1")));
    QList<int> off;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (rows.value(it.key(), { 0, 0 }) != it.value())
            off << it.key();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (!kept.contains(it.key()))
            off << it.key();
    std::sort(off.begin(), off.end());
    return off;
}

void Database::openConnection(const QString& file)
{
    m_rowChanges.clear();
    m_serverChange.reset();
    m_deferred.clear();
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    db.setDatabaseName(file);
    if (!db.open())
        throw AppError(QStringLiteral("Firma veri tabanı açılamadı: %1").arg(file), db.lastError().text());
    try {
        m_dialect->prepareConnection(db);
    } catch (...) {
        db.close();
        throw;
    }
    m_filePath = file;
    m_depth = 0;
}

void Database::createCompany(const ConnectionSettings& settings)
{
    createCompany(settings, {});
}

void Database::createCompany(const ConnectionSettings& settings, std::function<void(const QString&)> hook)
{
    // Refuses an unknown engine before touching anything.
    if (settings.isServer())
        createServerCompany(settings, std::move(hook));
    else
        createFile(settings.sqliteFile(), std::move(hook));
}

void Database::createServerCompany(const ConnectionSettings& settings, std::function<void(const QString&)> hook)
{
    const QString name = QStringLiteral("savu-create-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString quotedName = QLatin1Char('"') + QString(settings.companyName).replace('"', "\"\"") + QLatin1Char('"');
    auto admin = [&](const std::function<void(Database&)>& work) {
        Database a(name + QStringLiteral("-admin"));
        a.m_dialect = Dialect::forEngine(settings.engine);
        a.openServerConnection(settings, QStringLiteral("postgres"));
        work(a);
    };
    bool created = false;
    bool icu = true;
    try {
        admin([&](Database& a) {
            const bool exists = a.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :pAd"),
                                     { { "pAd", settings.companyName } })
                                    .isValid();
            if (!exists) {
                // A second creator at the same moment fails here, on the name.
                a.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quotedName));
                created = true;
            }
            icu = a.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_collation WHERE collprovider = 'i'")).toLongLong() > 0;
        });
        Database db(name);
        db.m_dialect = Dialect::forEngine(settings.engine);
        db.openServerConnection(settings, settings.companyName);
        // A database that holds no table of ours (a creation stopped before
        // its tables were committed, or one the administrator made for the
        // program) is filled; one with our tables is a company.
        if (!created && holdsOurTables(db))
            throw AppError(QStringLiteral("Firma veri tabanı sunucuda zaten var: %1").arg(settings.companyName));
        if (auto* pg = dynamic_cast<PostgresDialect*>(db.m_dialect.get()))
            pg->setTextMode(icu ? PostgresDialect::TextMode::Icu : PostgresDialect::TextMode::Citext);
        db.setStatementHook(std::move(hook));
        Transaction tx(db);
        for (const QString& statement : db.dialect().schemaScript())
            db.exec(statement);
        tx.commit();
    } catch (...) {
        if (created) {
            try {
                admin([&](Database& a) { a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName)); });
            } catch (...) {
            }
        }
        throw;
    }
}

void Database::createFile(const QString& file, std::function<void(const QString&)> hook,
                          const std::function<void(Database&)>& fill)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (QFileInfo::exists(file))
        throw AppError(QStringLiteral("Firma veri tabanı zaten var: %1").arg(shown));
    if (!PrivateFiles::makeFolder(QFileInfo(file).absolutePath()))
        throw AppError(QStringLiteral("Firma veri tabanının klasörü oluşturulamadı: %1")
                           .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    // Built under a name of its own: whatever stops this creator (an error,
    // a kill, a full disk), the company's name never holds half a company,
    // and a clean-up here never touches what another creator made.
    QString building;
    bool created = false;
    for (int tries = 0; tries < 5 && !created; ++tries) {
        building = PrivateFiles::buildingNameFor(file);
        created = PrivateFiles::createEmpty(building);
        if (!created && errno != EEXIST)
            break;
    }
    if (!created)
        throw AppError(QStringLiteral("Firma veri tabanı oluşturulamadı: %1").arg(shown),
                       QString::fromLocal8Bit(std::strerror(errno)));
    const QString name = QStringLiteral("savu-create-") + QUuid::createUuid().toString(QUuid::Id128);
    auto removeOwn = [&] {
        QSqlDatabase::removeDatabase(name);
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
    };
    try {
        Database db(name);
        db.openConnection(building);
        db.setStatementHook(std::move(hook));
        Transaction tx(db);
        for (const QString& statement : db.dialect().schemaScript())
            db.exec(statement);
        tx.commit();
        if (fill)
            fill(db);
        db.close();
    } catch (...) {
        removeOwn();
        throw;
    }
    int error = 0;
    if (!PrivateFiles::moveIntoPlaceNoReplace(building, file, &error)) {
        removeOwn();
        if (error == EEXIST)
            throw AppError(QStringLiteral("Firma veri tabanı zaten var: %1").arg(shown),
                           QStringLiteral("Another program created it at the same time."));
        throw AppError(QStringLiteral("Firma veri tabanı oluşturulamadı: %1").arg(shown),
                       QString::fromLocal8Bit(std::strerror(error)));
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {

QString runCheck(const QString& file, const QString& pragma)
{
    if (!QFileInfo(file).isFile())
        return QStringLiteral("Firma veri tabanı bulunamadı: %1").arg(file);
    // A connection of its own, which only reads: a check may run on a worker
    // thread while the user goes on working on the program's connection.
    const QString name = QStringLiteral("savu-check-") + QUuid::createUuid().toString(QUuid::Id128);
    QString problems;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        try {
            if (!db.open())
                throw AppError(QStringLiteral("Firma veri tabanı açılamadı."), db.lastError().text());
            // The indexes on text columns are ordered by the Turkish
            // collation; without it the engine cannot check them.
            SqliteDialect().prepareConnection(db);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(pragma))
                throw engineError(q.lastError(), pragma);
            QStringList lines;
            while (Database::nextRow(q))
                lines << q.value(0).toString();
            if (!(lines.size() == 1 && lines.first() == QLatin1String("ok")))
                problems = lines.isEmpty() ? QStringLiteral("no result") : lines.join(QLatin1Char('\n'));
        } catch (const AppError& e) {
            problems = e.fullText();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problems;
}

} // namespace

QString Database::quickCheck(const QString& file)
{
    return runCheck(file, QStringLiteral("PRAGMA quick_check"));
}

QString Database::integrityCheck(const QString& file)
{
    return runCheck(file, QStringLiteral("PRAGMA integrity_check"));
}

namespace {

    // What identifies one state of the file: written by a save, any of these moves.
    QByteArray fileState(const QString& file)
    {
        struct stat st { };
        if (::stat(QFile::encodeName(file).constData(), &st) != 0)
            return {};
        return QByteArray::number(qulonglong(st.st_dev)) + ' ' + QByteArray::number(qulonglong(st.st_ino)) + ' '
            + QByteArray::number(qlonglong(st.st_size)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + '\n';
    }

    QString checkMemoFor(const QString& file)
    {
        const QFileInfo info(file);
        return info.absoluteDir().filePath(QStringLiteral(".%1.denetim").arg(info.fileName()));
    }

} // namespace

QString Database::quickCheckOnce(const QString& file)
{
    // A save cut off half-way (a journal beside the file) is checked as it is.
    const bool midSave = QFileInfo::exists(file + QStringLiteral("-journal"));
    const QByteArray before = fileState(file);
    const QString memo = checkMemoFor(file);
    if (!midSave && !before.isEmpty()) {
        QFile f(memo);
        if (f.open(QIODevice::ReadOnly) && f.readAll() == before)
            return {};
    }
    const QString problems = quickCheck(file);
    if (problems.isEmpty() && !midSave && !before.isEmpty() && fileState(file) == before)
        PrivateFiles::writeWhole(memo, before, true); // not remembered: checked again next time
    else if (!problems.isEmpty())
        QFile::remove(memo);
    return problems;
}

void Database::quickCheckInBackground(const QString& file, QObject* receiver,
                                      std::function<void(const QString&)> done)
{
    QPointer<QObject> target(receiver);
    QThread* worker = QThread::create([file, target, done = std::move(done)] {
        const QString problems = quickCheck(file);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [target, done, problems] {
                if (target)
                    done(problems);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The program waits for a check still running when it ends, rather than
    // tearing down the engine under it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, worker, [worker] { worker->wait(); });
    worker->start(QThread::LowPriority);
}

void Database::close()
{
    // Their statements belong to the connection.
    m_rowChanges.clear();
    m_serverChange.reset();
    m_deferred.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_depth = 0;
    m_user.clear();
    forgetTransactionState();
    m_readOnly = false;
    m_server.reset();
    m_connectionLost = false;
    m_serverStatements.clear();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

const Dialect& Database::dialect() const
{
    return *m_dialect;
}

int Database::schemaVersion()
{
    // Read value by value: MAX() over a text such as "2b" would pass for
    // version 0 and the file would be "upgraded" as if it were empty.
    QSqlQuery q = exec(QStringLiteral("SELECT Surum FROM TBLSurum"));
    int version = -1;
    while (nextRow(q)) {
        const QVariant v = q.value(0);
        bool ok = false;
        const int n = v.toString().toInt(&ok, 10);
        if (!ok || n < 0 || v.toString() != QString::number(n))
            throw AppError(QStringLiteral("Firma veri tabanının sürüm bilgisi bozuk; dosya açılmadı."),
                           QStringLiteral("TBLSurum.Surum = '%1'").arg(v.toString()));
        version = std::max(version, n);
    }
    if (version < 0)
        throw AppError(QStringLiteral("Firma veri tabanının sürüm bilgisi bozuk; dosya açılmadı."),
                       QStringLiteral("TBLSurum is empty"));
    return version;
}

// ---- statements -------------------------------------------------------------

namespace {

    // The server's driver reports a dropped connection without a SQLSTATE.
    bool connectionLost(const QSqlError& error)
    {
        const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
        for (const char* sign : { "server closed the connection", "no connection to the server",
                 "terminating connection", "could not receive data from server", "could not send data to server",
                 "connection to server", "SSL connection has been closed" })
            if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
                return true;
        const QString cls = error.nativeErrorCode().left(2);
        return error.nativeErrorCode().size() == 5 && (cls == QLatin1String("08") || cls == QLatin1String("57"));
    }

    const QString LostMessage
        = QStringLiteral("Veri tabanı sunucusuyla bağlantı kesildi; bu işlem yazılamadı, yarım da kalmadı. "
                         "Bir sonraki işlemde sunucuya yeniden bağlanılır.");

} // namespace

void Database::ensureConnected()
{
    if (!m_server || !(m_connectionLost || !isOpen()))
        return;
    if (m_depth > 0)
        throw AppError(LostMessage);
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    try {
        openServerConnection(*m_server, m_server->companyName);
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("Veri tabanı sunucusuyla bağlantı kesildi ve yeniden kurulamadı; "
                                      "sunucunun çalıştığını ve ağ bağlantısını denetleyin."),
            e.fullText());
    }
    m_connectionLost = false;
}

void Database::run(QSqlQuery& q, const QString& sql, const QString& direct)
{
    // What waits was written before this statement: it goes first, so a
    // read sees it and a failure is reported for the statement it belongs to.
    if (!m_deferred.isEmpty())
        sendDeferred();
    if (m_hook)
        m_hook(sql);
    ++m_statements;
    if (m_dialect->isServer())
        ++m_trips;
    if (!(direct.isEmpty() ? q.exec() : q.exec(direct))) {
        if (m_server && connectionLost(q.lastError())) {
            m_connectionLost = true;
            throw AppError(LostMessage, engineError(q.lastError(), direct.isEmpty() ? sql : direct).detail());
        }
        AppError e = engineError(q.lastError(), direct.isEmpty() ? sql : direct);
        if (m_server && q.lastError().nativeErrorCode() == QLatin1String("0A000")
            && q.lastError().databaseText().contains(QLatin1String("cached plan"))) {
            // The company was loaded anew from a backup, at another desk or
            // here: this connection's statements describe what is gone.
            // Prepared again from now on; the action that met it is told.
            m_serverStatements.clear();
            throw AppError(QStringLiteral("Firma veri tabanı bu bağlantı açıldıktan sonra yedekten yeniden "
                                          "yüklenmiş; bu işlemden hiçbir şey yazılmadı. İşlemi yeniden deneyin."),
                e.detail());
        }
        if (m_readOnly && q.lastError().nativeErrorCode().toInt() == 8) // the engine's query_only
            throw AppError(m_readOnlyReason, e.detail());
        throw e;
    }
}

AppError Database::engineFailure(const QSqlError& error, const QString& sql)
{
    return engineError(error, sql);
}

bool Database::nextRow(QSqlQuery& q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
        throw engineError(q.lastError(), q.lastQuery());
    return false;
}

void Database::refuseWhenReadOnly() const
{
    if (m_readOnly)
        throw AppError(m_readOnlyReason);
}

void Database::setReadOnly(bool readOnly, const QString& reason)
{
    m_readOnly = readOnly;
    m_readOnlyReason = reason.isEmpty() ? QStringLiteral("Kayıtlar durduruldu: firma veri tabanına şu anda yazılamaz.")
                                        : reason;
    // The engine refuses writes too, so that nothing slips past a service
    // that writes with a plain statement.
    if (isOpen() && !m_dialect->isServer()) {
        QSqlQuery q(connection());
        q.exec(readOnly ? QStringLiteral("PRAGMA query_only=1") : QStringLiteral("PRAGMA query_only=0"));
    }
}

bool Database::forwardOnly() const
{
    // The server's driver streams a forward-only result row by row over the
    // connection, and the next statement on that connection cuts it short
    // without an error: a loop that reads rows and writes or looks up
    // something for each would see only its first rows. There the whole
    // result is received at once instead.
    return !m_dialect->isServer();
}

QSqlQuery Database::prepare(const QString& sql)
{
    ensureConnected();
    if (!isOpen())
        throw AppError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    QSqlQuery q(connection());
    q.setForwardOnly(forwardOnly());
    const QString text = m_dialect->translate(sql);
    if (!q.prepare(text)) {
        // The server's driver prepares on the server: a dropped connection
        // shows here first.
        if (m_server && connectionLost(q.lastError())) {
            m_connectionLost = true;
            throw AppError(LostMessage, engineError(q.lastError(), text).detail());
        }
        throw engineError(q.lastError(), text);
    }
    return q;
}

void Database::execPrepared(QSqlQuery& q, const QVariantMap& params)
{
    bindAll(*this, q, params);
    run(q, q.lastQuery());
}

namespace {

    // The engine's text with its named placeholders as $1, $2... in order,
    // a name used twice twice, each typed by its own place (as Qt's own
    // prepared query does). Quoted text, quoted names and "::" casts are
    // left alone.
    QString positional(const QString& text, QStringList& names)
    {
        QString out;
        out.reserve(text.size());
        const qsizetype n = text.size();
        qsizetype i = 0;
        auto isName = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
        while (i < n) {
            const QChar c = text[i];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const qsizetype end = text.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? n : end + 1;
                out += QStringView(text).mid(i, stop - i);
                i = stop;
            } else if (c == QLatin1Char(':') && i + 1 < n && text[i + 1] == QLatin1Char(':')) {
                out += QLatin1String("::");
                i += 2;
            } else if (c == QLatin1Char(':') && i + 1 < n && (text[i + 1].isLetter() || text[i + 1] == QLatin1Char('_'))) {
                qsizetype j = i + 1;
                while (j < n && isName(text[j]))
                    ++j;
                names << text.mid(i + 1, j - i - 1);
                out += QLatin1Char('$') + QString::number(names.size());
                i = j;
            } else {
                out += c;
                ++i;
            }
        }
        return out;
    }

} // namespace

const Database::ServerStatement& Database::serverStatement(const QString& text)
{
    auto found = m_serverStatements.constFind(text);
    if (found != m_serverStatements.constEnd())
        return *found;
    QSqlQuery q(connection());
    if (m_serverStatements.size() >= 500) {
        // Statements the program builds from filters are many; the server
        // keeps each one until the connection ends. The row changes waiting
        // name theirs: they go first.
        sendDeferred();
        q.exec(QStringLiteral("DEALLOCATE ALL"));
        m_serverStatements.clear();
    }
    ServerStatement s;
    s.name = QStringLiteral("savu_%1").arg(++m_serverStatementNo);
    const QString body = positional(text, s.params);
    ++m_trips;
    if (!q.exec(QStringLiteral("PREPARE %1 AS %2").arg(s.name, body))) {
        if (connectionLost(q.lastError())) {
            m_connectionLost = true;
            throw AppError(LostMessage, engineError(q.lastError(), text).detail());
        }
        throw engineError(q.lastError(), text);
    }
    return *m_serverStatements.insert(text, s);
}

QSqlQuery Database::execOnServer(const QString& sql, const QVariantMap& params)
{
    ensureConnected();
    if (!isOpen())
        throw AppError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    const QString text = m_dialect->translate(sql);
    const ServerStatement* found = &serverStatement(text);
    // The values as the driver writes them into its own EXECUTE: quoted
    // and escaped by it, typed by the prepared statement.
    QHash<QString, QVariant> values;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        values.insert(key(it.key()).mid(1), encodeParam(it.value()));
    const QSqlDriver* driver = connection().driver();
    QStringList args;
    for (const QString& name : found->params) {
        const QVariant v = values.value(name);
        QSqlField f(QString(), v.metaType());
        if (v.isNull())
            f.clear();
        else
            f.setValue(v);
        args << driver->formatValue(f);
    }
    QString call = QStringLiteral("EXECUTE ") + found->name;
    if (!args.isEmpty())
        call += QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    QSqlQuery q(connection());
    q.setForwardOnly(forwardOnly());
    run(q, sql, call);
    return q;
}

QSqlQuery Database::exec(const QString& sql, const QVariantMap& params)
{
    if (m_dialect->isServer() && !params.isEmpty())
        return execOnServer(sql, params);
    if (params.isEmpty() && m_dialect->isServer()) {
        // The server prepares only queries and row changes; a statement
        // without values (BEGIN, SAVEPOINT, CREATE ...) runs as it is.
        ensureConnected();
        if (!isOpen())
            throw AppError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
        QSqlQuery q(connection());
        q.setForwardOnly(forwardOnly());
        run(q, sql, m_dialect->translate(sql));
        return q;
    }
    QSqlQuery q = prepare(sql);
    bindAll(*this, q, params);
    run(q, sql); // the hook sees the program's text, whatever the engine runs
    return q;
}

QSqlQuery& Database::change(const QString& sql, const QVariantMap& params)
{
    if (m_dialect->isServer()) {
        m_serverChange.emplace(exec(sql, params)); // prepared on the server already
        return *m_serverChange;
    }
    auto found = m_rowChanges.find(sql);
    if (found == m_rowChanges.end()) {
        if (m_rowChanges.size() >= 200)
            m_rowChanges.clear();
        found = m_rowChanges.insert(sql, prepare(sql));
    }
    QSqlQuery& q = *found;
    bindAll(*this, q, params);
    run(q, sql);
    return q;
}

namespace {

    // A bound value as the server reads it in text form; nothing for a
    // value it would have to be told more about (the caller then runs the
    // change at once).
    std::optional<std::optional<QByteArray>> serverText(const QVariant& v)
    {
        if (v.isNull())
            return std::optional<QByteArray>();
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return std::optional<QByteArray>(v.toByteArray());
        case QMetaType::Bool:
            return std::optional<QByteArray>(v.toBool() ? "1" : "0");
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (std::isnan(d))
                return std::optional<QByteArray>("NaN");
            if (std::isinf(d))
                return std::optional<QByteArray>(d > 0 ? "Infinity" : "-Infinity");
            // The shortest text that reads back as the same number, as the
            // driver itself writes it.
            return std::optional<QByteArray>(QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1());
        }
        case QMetaType::QString:
            return std::optional<QByteArray>(v.toString().toUtf8());
        default:
            return std::nullopt;
        }
    }

} // namespace

void Database::changeLater(const QString& sql, const QVariantMap& params)
{
    if (!m_dialect->isServer() || m_depth == 0 || !m_batching) {
        change(sql, params);
        return;
    }
    ensureConnected();
    const ServerStatement& s = serverStatement(m_dialect->translate(sql));
    QHash<QString, QVariant> values;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        values.insert(key(it.key()).mid(1), encodeParam(it.value()));
    Deferred d;
    d.sql = sql;
    d.statement.name = s.name.toLatin1();
    for (const QString& name : s.params) {
        const auto text = serverText(values.value(name));
        if (!text) {
            change(sql, params);
            return;
        }
        d.statement.values << *text;
    }
    if (m_hook)
        m_hook(sql);
    ++m_statements;
    m_deferred << d;
    // A long run of changes (a bulk load) goes in parts.
    if (m_deferred.size() >= 100)
        sendDeferred();
}

bool Database::sendLater(const QString& statement)
{
    if (!m_dialect->isServer() || m_depth == 0 || !m_batching)
        return false;
    ensureConnected();
    if (m_hook)
        m_hook(statement);
    ++m_statements;
    Deferred d;
    d.sql = statement;
    d.statement.text = statement.toLatin1();
    m_deferred << d;
    return true;
}

void Database::sendDeferred(const QByteArray& last)
{
    if (m_deferred.isEmpty() && last.isEmpty())
        return;
    const QList<Deferred> batch = std::exchange(m_deferred, {});
    m_serverChange.reset(); // its result read; the connection goes on to the next
    QList<ServerBatch::Statement> statements;
    statements.reserve(batch.size());
    for (const Deferred& d : batch)
        statements << d.statement;
    ++m_trips;
    const ServerBatch::Outcome o = ServerBatch::send(connection(), statements, last);
    if (o.failed < 0)
        return;
    const QString sql = o.failed < batch.size() ? batch.at(o.failed).sql : QString::fromLatin1(last);
    if (o.lost || connectionLost(o.error)) {
        m_connectionLost = true;
        throw AppError(LostMessage, engineError(o.error, sql).detail());
    }
    throw engineError(o.error, sql);
}

QVariant Database::scalar(const QString& sql, const QVariantMap& params)
{
    QSqlQuery q = exec(sql, params);
    return nextRow(q) ? q.value(0) : QVariant();
}

QVariant Database::encodeParam(const QVariant& v) const
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return QVariant(qlonglong(v.value<Money>().count()));
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.isNull() ? QVariant() : m_dialect->encodeDateTime(v.toDate().startOfDay());
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant() : m_dialect->encodeDateTime(v.toDateTime());
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QString:
        // The driver binds a default-constructed QString as NULL, which then
        // matches nothing; a text parameter is text. NULL is asked for with a
        // null QVariant.
        if (v.isNull())
            return v;
        return m_dialect->trimsTrailingBlanks() ? QVariant(withoutTrailingBlanks(v.toString()))
                                                : QVariant(v.toString().isNull() ? QStringLiteral("") : v.toString());
    default:
        return v;
    }
}

// ---- conversion ---------------------------------------------------------------

QVariant Database::encode(const Column& c, const QVariant& v) const
{
    const bool empty = !v.isValid() || v.isNull();
    switch (c.type) {
    case ColumnType::Identity:
        throw AppError(QStringLiteral("\"%1\" alanı program tarafından değiştirilemez.").arg(c.displayName()));
    case ColumnType::Text: {
        if (empty)
            return QVariant(QMetaType::fromType<QString>());
        QString s = v.toString();
        if (c.fixed || m_dialect->trimsTrailingBlanks()) {
            // The padding of fixed-width columns was a storage artefact.
            qsizetype n = s.size();
            while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
                --n;
            s.truncate(n);
        }
        // A NUL ends the text for every tool that reads it as C text (the
        // exports, a spreadsheet): what was typed after it would vanish.
        if (s.contains(QChar(0)))
            invalid(c, QStringLiteral("yazılamayan bir karakter (NUL) girilmiş; lütfen silip yeniden yazın."));
        if (s.size() > c.size)
            throw AppError(QStringLiteral("\"%1\" alanı en fazla %2 karakter olabilir (girilen: %3 karakter).")
                               .arg(c.displayName())
                               .arg(c.size)
                               .arg(s.size()));
        return s;
    }
    case ColumnType::Int: {
        if (empty || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return QVariant(QMetaType::fromType<qlonglong>());
        bool ok = false;
        const qlonglong n = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok)
                                                                     : v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            invalid(c, QStringLiteral("geçerli bir tam sayı girin."));
        return n;
    }
    case ColumnType::Money:
    case ColumnType::Decimal: {
        if (empty)
            return QVariant(QMetaType::fromType<qlonglong>());
        Money m;
        if (v.metaType() == QMetaType::fromType<Money>()) {
            m = v.value<Money>();
        } else if (v.metaType().id() == QMetaType::QString) {
            const auto parsed = Money::parse(v.toString());
            if (!parsed)
                invalid(c, QStringLiteral("geçerli bir tutar girin."));
            m = *parsed;
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                invalid(c, QStringLiteral("geçerli bir tutar girin."));
            try {
                m = Money::fromDouble(d);
            } catch (const AppError&) {
                invalid(c, QStringLiteral("sığmayan bir tutar girildi."));
            }
        }
        const int scale = c.storedScale();
        const qint64 stored = m.rounded(scale).count() / Money::powerOfTen(4 - scale);
        if (c.type == ColumnType::Decimal && c.size < 19 && std::llabs(stored) >= Money::powerOfTen(c.size))
            invalid(c, QStringLiteral("sığmayan bir tutar girildi."));
        return qlonglong(stored);
    }
    case ColumnType::Float: {
        if (empty)
            return QVariant(QMetaType::fromType<double>());
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toDouble();
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok && v.metaType().id() == QMetaType::QString) {
            const auto parsed = Money::parse(v.toString());
            ok = parsed.has_value();
            d = ok ? parsed->toDouble() : 0;
        }
        if (!ok || !std::isfinite(d))
            invalid(c, QStringLiteral("geçerli bir sayı girin."));
        return d;
    }
    case ColumnType::Bit:
        if (empty)
            return QVariant(QMetaType::fromType<int>());
        return QVariant(v.toBool() ? 1 : 0);
    case ColumnType::DateTime: {
        if (empty)
            return QVariant(QMetaType::fromType<QString>());
        QDateTime dt;
        if (v.metaType().id() == QMetaType::QDate)
            dt = v.toDate().startOfDay();
        else
            dt = m_dialect->decodeDateTime(v);
        if (!dt.isValid())
            invalid(c, QStringLiteral("geçerli bir tarih girin."));
        // Dates are stored as sortable text, which holds four-digit years
        // only ("10000-01-01" would sort before "2026-..."); the lower bound
        // is the one the firm's earlier server database kept.
        if (dt.date().year() < 1753 || dt.date().year() > 9999)
            invalid(c, QStringLiteral("1753 ile 9999 arasında bir yıl girin."));
        return m_dialect->encodeDateTime(dt);
    }
    case ColumnType::Image:
        if (empty)
            return QVariant(QMetaType::fromType<QByteArray>());
        return v.toByteArray();
    }
    return v;
}

QVariant Database::decode(const Column& c, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (c.type) {
    case ColumnType::Identity:
    case ColumnType::Int:
        return v.toInt();
    case ColumnType::Money:
    case ColumnType::Decimal:
        return QVariant::fromValue(Money::fromCount(v.toLongLong() * Money::powerOfTen(4 - c.storedScale())));
    case ColumnType::Float:
        return v.toDouble();
    case ColumnType::Bit:
        return v.toBool();
    case ColumnType::DateTime:
        return m_dialect->decodeDateTime(v);
    case ColumnType::Image:
        return v.toByteArray();
    case ColumnType::Text:
        return v.toString();
    }
    return v;
}

QVariantMap Database::decodeRecord(const Table& table, const QSqlRecord& record) const
{
    QVariantMap out;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        const Column* c = table.find(name);
        out.insert(c ? c->name : name, c ? decode(*c, record.value(i)) : record.value(i));
    }
    return out;
}

// ---- schema-checked writes -------------------------------------------------------

qint64 Database::insert(const QString& tableName, const QVariantMap& values, QVariantMap* stored)
{
    refuseWhenReadOnly();
    const Table& t = Schema::table(tableName);
    std::optional<Transaction> tx;
    if (History::audited(t.name) && HistoryRecording::on() && m_depth == 0)
        tx.emplace(*this);
    QList<History::Entry> entries;
    const qint64 id = insertRow(t, values, entries, stored);
    appendHistory(entries);
    if (tx)
        tx->commit();
    return id;
}

qint64 Database::insertRow(const Table& t, const QVariantMap& values, QList<History::Entry>& entries,
    QVariantMap* stored)
{
    const bool audited = History::audited(t.name) && HistoryRecording::on();
    QStringList cols, marks;
    QVariantMap params;
    QVariantMap after; // the row as it will be stored, for the history
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const Column& c = t.column(it.key());
        const QString p = QStringLiteral(":v%1").arg(i++);
        cols << QStringLiteral("\"%1\"").arg(c.name);
        marks << p;
        const QVariant stored = encode(c, it.value());
        params.insert(p, stored);
        if (audited)
            after.insert(c.name, decode(c, stored));
    }
    QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(t.name)
                                 : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                       .arg(t.name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    const Column* key = t.identity();
    if (audited)
        checkPeriod(t, {}, after);
    qint64 id = 0;
    const QString returning = key ? m_dialect->returning(key->name) : QString();
    if (stored && key && !m_dialect->returningMany(key->name).isEmpty()) {
        QSqlQuery& q = change(sql + QStringLiteral(" RETURNING *"), params);
        if (!nextRow(q))
            throw AppError(QStringLiteral("%1 tablosuna yazılan kayıt geri okunamadı.").arg(t.name));
        *stored = decodeRecord(t, q.record());
        id = stored->value(key->name).toLongLong();
        stored = nullptr;
        // The engine ends the statement only when asked for a row past the
        // last; until then the table stays busy for the save's next write.
        q.finish();
    } else if (!returning.isEmpty()) {
        QSqlQuery& q = change(sql + returning, params);
        id = q.next() ? q.value(0).toLongLong() : 0;
    } else {
        QSqlQuery& q = change(sql, params);
        id = q.lastInsertId().toLongLong();
    }
    if (audited && key) {
        after.insert(key->name, id);
        if (const auto e = historyEntry(t, id, History::Ekle, {}, after))
            entries << *e;
    }
    if (stored)
        *stored = fetch(t.name, id);
    return id;
}

QList<qint64> Database::insertRows(const QString& tableName, const QList<QVariantMap>& rows)
{
    refuseWhenReadOnly();
    const Table& t = Schema::table(tableName);
    const Column* key = t.identity();
    const QString returning = key ? m_dialect->returningMany(key->name) : QString();
    std::optional<Transaction> tx;
    if (m_depth == 0)
        tx.emplace(*this);
    QList<qint64> ids;
    // The history entries of all the rows are written together, after them.
    QList<History::Entry> entries;
    if (returning.isEmpty() || rows.size() < 2 || rows.first().isEmpty()) {
        // Where the engine cannot return the keys of several rows: one at a
        // time.
        for (const QVariantMap& r : rows)
            ids << insertRow(t, r, entries);
    } else {
        // Rows of other columns (a voucher's fuel rows after its legs): each
        // run of rows with the same columns is a statement of its own, so the
        // keys still follow the order given; an engine takes only so many
        // values in one statement.
        constexpr qsizetype MostRows = 500;
        qsizetype run = 0;
        for (qsizetype from = 0; from < rows.size(); from += run) {
            run = 1;
            if (rows[from].isEmpty()) { // every column its default
                ids << insertRow(t, rows[from], entries);
                continue;
            }
            while (from + run < rows.size() && run < MostRows && rows[from + run].keys() == rows[from].keys())
                ++run;
            ids << insertRun(t, rows.mid(from, run), returning, entries);
        }
    }
    appendHistory(entries);
    if (tx)
        tx->commit();
    return ids;
}

QList<qint64> Database::insertRun(const Table& t, const QList<QVariantMap>& rows, const QString& returning,
    QList<History::Entry>& entries)
{
    const Column* key = t.identity();
    QList<qint64> ids;
    const bool audited = History::audited(t.name) && HistoryRecording::on();
    QStringList cols;
    for (auto it = rows.first().cbegin(); it != rows.first().cend(); ++it)
        cols << QStringLiteral("\"%1\"").arg(t.column(it.key()).name);
    QStringList tuples;
    QVariantMap params;
    QList<QVariantMap> after;
    for (int n = 0; n < rows.size(); ++n) {
        QStringList marks;
        QVariantMap stored;
        int i = 0;
        for (auto it = rows[n].cbegin(); it != rows[n].cend(); ++it) {
            const Column& c = t.column(it.key());
            const QString p = QLatin1String(":v") + QString::number(n) + QLatin1Char('_') + QString::number(i++);
            marks << p;
            const QVariant v = encode(c, it.value());
            params.insert(p, v);
            if (audited)
                stored.insert(c.name, decode(c, v));
        }
        tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        after << stored;
    }
    if (audited)
        for (const QVariantMap& a : after)
            checkPeriod(t, {}, a);
    QSqlQuery& q = change(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES %3%4")
                           .arg(t.name, cols.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')), returning),
        params);
    while (nextRow(q))
        ids << q.value(0).toLongLong();
    if (ids.size() != rows.size())
        throw AppError(QStringLiteral("Kayıtlar yazılamadı."),
            QStringLiteral("%1 rows inserted into %2, %3 keys returned").arg(rows.size()).arg(t.name).arg(ids.size()));
    // Keys are drawn in the order the rows are written.
    std::sort(ids.begin(), ids.end());
    if (audited)
        for (int n = 0; n < rows.size(); ++n) {
            after[n].insert(key->name, ids[n]);
            if (const auto e = historyEntry(t, ids[n], History::Ekle, {}, after[n]))
                entries << *e;
        }
    return ids;
}

void Database::update(const QString& tableName, qint64 id, const QVariantMap& values)
{
    refuseWhenReadOnly();
    const Table& t = Schema::table(tableName);
    if (!t.identity())
        throw AppError(QStringLiteral("%1 tablosunun anahtarı yok.").arg(t.name));
    if (values.isEmpty())
        return;
    if (!History::audited(t.name) || !HistoryRecording::on()) {
        updateRow(t, id, nullptr, values, nullptr);
        return;
    }
    std::optional<Transaction> tx;
    if (m_depth == 0)
        tx.emplace(*this);
    const QVariantMap before = fetchForWrite(t, id);
    QList<History::Entry> entries;
    updateRow(t, id, before.isEmpty() ? nullptr : &before, values, &entries);
    appendHistory(entries);
    if (tx)
        tx->commit();
}

QList<QVariantMap> Database::updateHeld(const QString& tableName, const QList<HeldChange>& changes)
{
    QList<QVariantMap> now;
    if (changes.isEmpty())
        return now;
    refuseWhenReadOnly();
    const Table& t = Schema::table(tableName);
    const Column* key = t.identity();
    if (!key)
        throw AppError(QStringLiteral("%1 tablosunun anahtarı yok.").arg(t.name));
    const bool audited = History::audited(t.name) && HistoryRecording::on();
    std::optional<Transaction> tx;
    if (m_depth == 0)
        tx.emplace(*this);
    QList<History::Entry> entries;
    for (const HeldChange& c : changes)
        now << (c.values.isEmpty() ? c.before
                                   : updateRow(t, c.before.value(key->name).toLongLong(), &c.before, c.values,
                                       audited ? &entries : nullptr));
    appendHistory(entries);
    if (tx)
        tx->commit();
    return now;
}

QVariantMap Database::updateRow(const Table& t, qint64 id, const QVariantMap* before, const QVariantMap& values,
    QList<History::Entry>* entries)
{
    QStringList sets;
    QVariantMap params;
    QVariantMap after = before ? *before : QVariantMap();
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const Column& c = t.column(it.key());
        const QString p = QStringLiteral(":v%1").arg(i++);
        sets << QStringLiteral("\"%1\"=%2").arg(c.name, p);
        const QVariant stored = encode(c, it.value());
        params.insert(p, stored);
        if (before)
            after.insert(c.name, decode(c, stored));
    }
    params.insert(QStringLiteral(":id"), id);
    if (before && entries)
        checkPeriod(t, *before, after);
    changeLater(QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\"=:id")
             .arg(t.name, sets.join(QLatin1Char(',')), t.identity()->name),
        params);
    if (before && entries)
        if (const auto e = historyEntry(t, id, History::Degistir, *before, after))
            *entries << *e;
    return after;
}

void Database::remove(const QString& tableName, qint64 id)
{
    refuseWhenReadOnly();
    const Table& t = Schema::table(tableName);
    const Column* key = t.identity();
    if (!key)
        throw AppError(QStringLiteral("%1 tablosunun anahtarı yok.").arg(t.name));
    const QString sql = QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\"=:id").arg(t.name, key->name);
    if (!History::audited(t.name) || !HistoryRecording::on()) {
        changeLater(sql, {{"id", id}});
        return;
    }
    std::optional<Transaction> tx;
    if (m_depth == 0)
        tx.emplace(*this);
    const QVariantMap before = fetchForWrite(t, id);
    if (!before.isEmpty()) {
        checkPeriod(t, before, {});
        changeLater(sql, {{"id", id}});
        record(t, id, History::Sil, before, {});
    }
    if (tx)
        tx->commit();
}

int Database::removeWhere(const QString& tableName, const QString& where, const QVariantMap& params)
{
    refuseWhenReadOnly();
    const Table& t = Schema::table(tableName);
    const Column* key = t.identity();
    if (!key || !History::audited(t.name) || !HistoryRecording::on()) {
        return change(QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(t.name, where), params).numRowsAffected();
    }
    // Each row leaves its entry; the rows, read and locked first, go with
    // one statement and their entries with another.
    std::optional<Transaction> tx;
    if (m_depth == 0)
        tx.emplace(*this);
    QList<QVariantMap> rows;
    QSqlQuery q = exec(QStringLiteral("SELECT * FROM \"%1\" WHERE %2 ORDER BY \"%3\"").arg(t.name, where, key->name)
                           + m_dialect->forUpdate(),
                       params);
    while (nextRow(q))
        rows << decodeRecord(t, q.record());
    // In parts of a few hundred: an engine takes only so many values.
    for (qsizetype from = 0; from < rows.size(); from += 500) {
        QStringList marks;
        QVariantMap ids;
        QList<History::Entry> entries;
        for (const QVariantMap& row : rows.mid(from, 500)) {
            const qint64 id = row.value(key->name).toLongLong();
            checkPeriod(t, row, {});
            const QString p = QStringLiteral(":id%1").arg(marks.size());
            marks << p;
            ids.insert(p, id);
            if (const auto e = historyEntry(t, id, History::Sil, row, {}))
                entries << *e;
        }
        changeLater(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" IN (%3)")
                 .arg(t.name, key->name, marks.join(QLatin1Char(','))),
            ids);
        appendHistory(entries);
    }
    if (tx)
        tx->commit();
    return int(rows.size());
}

QVariantMap Database::fetchForWrite(const Table& t, qint64 id)
{
    QSqlQuery q = exec(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\"=:id").arg(t.name, t.identity()->name)
                           + m_dialect->forUpdate(),
                       {{"id", id}});
    if (!nextRow(q))
        return {};
    return decodeRecord(t, q.record());
}

// ---- change history and period lock ------------------------------------------------

QString Database::historyUser()
{
    if (m_user.isEmpty()) {
        if (m_dialect->isServer()) {
            m_user = connection().userName();
        } else {
            QString name = qEnvironmentVariable("USER");
            if (name.isEmpty())
                name = qEnvironmentVariable("USERNAME");
            if (name.isEmpty())
                name = qEnvironmentVariable("LOGNAME");
#ifdef Q_OS_UNIX
            // A service or a bare shell may set none of them.
            if (name.isEmpty())
                if (const passwd* pw = getpwuid(geteuid()))
                    name = QString::fromLocal8Bit(pw->pw_name);
#endif
            m_user = name + QLatin1Char('@') + QSysInfo::machineHostName();
        }
    }
    return m_user;
}

QDate Database::lockedUntil()
{
    if (!m_lockKnown || m_depth == 0) {
        const QVariant v = scalar(QStringLiteral("SELECT Deger FROM TBLAyar WHERE Anahtar=:pAnahtar"),
                                  {{"pAnahtar", FirmaAyarlari::KilitliDonemAnahtari}});
        m_lockedUntil = QDate::fromString(v.toString(), Qt::ISODate);
        m_lockKnown = m_depth > 0;
    }
    return m_lockedUntil;
}

void Database::checkPeriod(const Table& t, const QVariantMap& before, const QVariantMap& after)
{
    const Column* c = History::periodColumn(t);
    if (!c)
        return;
    const QDate until = lockedUntil();
    if (!until.isValid())
        return;
    for (const QVariantMap* row : {&before, &after}) {
        const QDate d = row->value(c->name).toDateTime().date();
        if (d.isValid() && d <= until)
            throw AppError(QStringLiteral("Dönem kilitli: %1 tarihine kadar (bu gün dahil) tarihli kayıtlar "
                                          "eklenemez, değiştirilemez ve silinemez (kayıt tarihi: %2). Kilit, "
                                          "\"Firma Ayarları\" penceresindeki \"Kilitli dönem sonu\" ile "
                                          "değiştirilebilir.")
                               .arg(until.toString(QStringLiteral("dd.MM.yyyy")),
                                    d.toString(QStringLiteral("dd.MM.yyyy"))));
    }
}

void Database::record(const Table& t, qint64 id, const QString& islem, const QVariantMap& before,
                      const QVariantMap& after)
{
    if (const auto e = historyEntry(t, id, islem, before, after))
        appendHistory(*e);
}

std::optional<History::Entry> Database::historyEntry(const Table& t, qint64 id, const QString& islem,
    const QVariantMap& before, const QVariantMap& after)
{
    History::Entry e;
    e.islem = islem;
    e.tablo = t.name;
    e.kayitId = id;
    const auto document = History::documentOf(t, id, after.isEmpty() ? before : after);
    e.belgeAdi = document.first;
    e.belgeId = document.second;
    // Nearly every row: its text written value by value.
    const auto textBefore = before.isEmpty() ? std::nullopt : History::RowText::of(t, before);
    const auto textAfter = after.isEmpty() ? std::nullopt : History::RowText::of(t, after);
    if ((before.isEmpty() || textBefore) && (after.isEmpty() || textAfter)) {
        if (islem == History::Degistir && textBefore && textAfter) {
            // Only what changed, and the key.
            const QList<int> changed = textAfter->changedFrom(*textBefore);
            if (changed.isEmpty())
                return std::nullopt; // saved as it was
            e.onceki = QString::fromUtf8(textBefore->json(changed));
            e.sonraki = QString::fromUtf8(textAfter->json(changed));
        } else {
            if (textBefore)
                e.onceki = QString::fromUtf8(textBefore->json());
            if (textAfter)
                e.sonraki = QString::fromUtf8(textAfter->json());
        }
        if (textBefore)
            e.eskiOzet = QString::fromLatin1(textBefore->hash());
        if (textAfter)
            e.satirOzet = QString::fromLatin1(textAfter->hash());
        return e;
    }
    const QJsonObject b = before.isEmpty() ? QJsonObject() : History::rowJson(t, before);
    const QJsonObject a = after.isEmpty() ? QJsonObject() : History::rowJson(t, after);
    QJsonObject shownBefore = b;
    QJsonObject shownAfter = a;
    if (islem == History::Degistir) {
        // Only what changed, and the key.
        shownBefore = {};
        shownAfter = {};
        const QString key = t.identity()->name;
        for (const Column& c : t.columns) {
            const QJsonValue x = b.value(c.name);
            const QJsonValue y = a.value(c.name);
            if (x != y || c.name == key) {
                shownBefore.insert(c.name, x);
                shownAfter.insert(c.name, y);
            }
        }
        if (shownAfter.size() == 1)
            return std::nullopt; // saved as it was
    }
    if (!b.isEmpty()) {
        e.onceki = QString::fromUtf8(QJsonDocument(shownBefore).toJson(QJsonDocument::Compact));
        e.eskiOzet = QString::fromLatin1(History::rowHash(t, b));
    }
    if (!a.isEmpty()) {
        e.sonraki = QString::fromUtf8(QJsonDocument(shownAfter).toJson(QJsonDocument::Compact));
        e.satirOzet = QString::fromLatin1(History::rowHash(t, a));
    }
    return e;
}

void Database::appendHistory(History::Entry e)
{
    appendHistory(QList<History::Entry> { std::move(e) });
}

void Database::appendHistory(QList<History::Entry> entries)
{
    if (entries.isEmpty())
        return;
    if (m_depth == 0)
        throw AppError(QStringLiteral("Geçmiş kaydı bir işlemin dışında yazılamaz."));
    if (!m_historyHeadKnown) {
        // Two desks saving at once on the server must not both chain to the
        // same entry: the second waits here until the first has committed,
        // and then reads the first's entry as the last one.
        if (m_dialect->isServer())
            exec(QStringLiteral("SELECT pg_advisory_xact_lock(7236150029)"));
        m_historyHead = scalar(QStringLiteral("SELECT Ozet FROM TBLGecmis ORDER BY Id DESC LIMIT 1")).toString();
        m_historyHeadKnown = true;
    }
    // Chained in order, written together: the entries of a document's legs
    // travel to the server as one statement.
    if (entries.size() > 200) { // an engine takes only so many values
        for (qsizetype from = 0; from < entries.size(); from += 200)
            appendHistory(entries.mid(from, 200));
        return;
    }
    const QString zaman = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QStringList rows;
    QVariantMap params;
    QString head = m_historyHead;
    for (int n = 0; n < entries.size(); ++n) {
        History::Entry& e = entries[n];
        e.zaman = zaman;
        e.kullanici = historyUser();
        e.ozet = History::chainHash(head, e);
        head = e.ozet;
        QStringList marks;
        auto bind = [&](const char* name, const QVariant& v) {
            const QString p = QLatin1Char(':') + QLatin1String(name) + QString::number(n);
            marks << p;
            params.insert(p, v);
        };
        bind("pZaman", e.zaman);
        bind("pKullanici", e.kullanici);
        bind("pIslem", e.islem);
        bind("pTablo", e.tablo);
        bind("pKayit", e.kayitId);
        bind("pBelgeAdi", e.belgeAdi);
        bind("pBelgeId", e.belgeId);
        bind("pOnceki", e.onceki.isEmpty() ? QVariant() : QVariant(e.onceki));
        bind("pSonraki", e.sonraki.isEmpty() ? QVariant() : QVariant(e.sonraki));
        bind("pEski", e.eskiOzet.isEmpty() ? QVariant() : QVariant(e.eskiOzet));
        bind("pSatir", e.satirOzet.isEmpty() ? QVariant() : QVariant(e.satirOzet));
        bind("pOzet", e.ozet);
        rows << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    changeLater(QStringLiteral("INSERT INTO TBLGecmis (Zaman,Kullanici,Islem,Tablo,KayitId,BelgeAdi,BelgeId,Onceki,Sonraki,"
                        "EskiOzet,SatirOzet,Ozet) VALUES ")
            + rows.join(QLatin1Char(',')),
        params);
    m_historyHead = head;
}

void Database::forgetTransactionState()
{
    m_historyHeadKnown = false;
    m_lockKnown = false;
}

QVariantMap Database::fetch(const QString& tableName, qint64 id)
{
    const Table& t = Schema::table(tableName);
    const Column* key = t.identity();
    if (!key)
        throw AppError(QStringLiteral("%1 tablosunun anahtarı yok.").arg(t.name));
    QSqlQuery q = exec(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\"=:id").arg(t.name, key->name), {{"id", id}});
    if (!nextRow(q))
        return {};
    return decodeRecord(t, q.record());
}

// ---- two desks -------------------------------------------------------------------

ChangedElsewhere::ChangedElsewhere(const QString& what, bool deleted)
    : AppError(deleted ? QStringLiteral("%1 başka bir masada silinmiş; bu işlemden hiçbir şey yazılmadı.").arg(what)
                       : QStringLiteral("%1 siz açtıktan sonra başka bir masada değiştirilmiş; bu işlemden hiçbir "
                                        "şey yazılmadı. Kaydı kapatıp yeniden açın.")
                             .arg(what))
{
}

QVariantMap Database::lockRow(const QString& tableName, qint64 id, const QByteArray& version, const QString& what)
{
    const Table& t = Schema::table(tableName);
    const Column* key = t.identity();
    if (!key)
        throw AppError(QStringLiteral("%1 tablosunun anahtarı yok.").arg(t.name));
    QSqlQuery q
        = exec(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\"=:id").arg(t.name, key->name) + m_dialect->forUpdate(),
            { { "id", id } });
    const QString shown = what.isEmpty() ? QStringLiteral("%1 numaralı kayıt").arg(id) : what;
    if (!nextRow(q))
        throw ChangedElsewhere(shown, true);
    QVariantMap row = decodeRecord(t, q.record());
    if (!version.isEmpty() && rowVersion(row) != version)
        throw ChangedElsewhere(shown, false);
    return row;
}

QByteArray Database::rowVersion(const QVariantMap& row)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        out << it.key();
        const QVariant& v = it.value();
        if (v.metaType() == QMetaType::fromType<Money>())
            out << qint64(v.value<Money>().count());
        else if (v.metaType() == QMetaType::fromType<QString>())
            out << v.metaType().id() << QStringView(v.toString()).toUtf8().append('\0'); // empty: one text, whatever read it
        else
            out << v;
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// ---- transactions ---------------------------------------------------------------

void Database::begin()
{
    refuseWhenReadOnly();
    if (m_depth == 0) {
        forgetTransactionState();
        exec(m_dialect->beginStatement());
    } else if (!sendLater(QStringLiteral("SAVEPOINT sp%1").arg(m_depth)))
        exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth <= 0)
        throw AppError(QStringLiteral("Açık bir işlem yok."));
    // The level is left only once its statement has run: when COMMIT itself
    // fails, the transaction is still open and the caller's rollback must
    // end it.
    if (m_depth == 1 && !m_deferred.isEmpty()) {
        // The changes waiting and the COMMIT: one trip.
        if (m_hook)
            m_hook(QStringLiteral("COMMIT"));
        ++m_statements;
        sendDeferred("COMMIT");
    } else if (m_depth == 1)
        exec(QStringLiteral("COMMIT"));
    else if (!sendLater(QStringLiteral("RELEASE sp%1").arg(m_depth - 1)))
        exec(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    --m_depth;
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    // What was read inside may have been rolled back with it.
    forgetTransactionState();
    // The changes waiting that belong to this level go unsent: all of them
    // when its SAVEPOINT went to the server (they came after the last trip),
    // else the SAVEPOINT itself and what followed it, and the server never
    // knew the level.
    if (m_depth > 0) {
        const QString savepoint = QStringLiteral("SAVEPOINT sp%1").arg(m_depth);
        for (qsizetype i = 0; i < m_deferred.size(); ++i)
            if (m_deferred.at(i).statement.name.isEmpty() && m_deferred.at(i).sql == savepoint) {
                m_deferred.resize(i);
                return;
            }
    }
    m_deferred.clear();
    // A lost connection took the transaction with it, on the server's side.
    if (m_connectionLost)
        return;
    // The statement hook is bypassed: a rollback must run even when a test
    // makes every statement fail.
    QSqlQuery q(connection());
    if (m_depth == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        q.exec(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
}

} // namespace savu
