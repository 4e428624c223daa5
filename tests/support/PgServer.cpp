/*
 * Starts and stops the tests' private PostgreSQL server. serverBin picks the newest installed
 * server folder that has both initdb and pg_ctl. The constructor makes a short temporary folder,
 * runs initdb into its data subfolder, then runs pg_ctl start with the socket in that folder and
 * TCP turned off. When the process runs as root, each server program goes through runuser as the
 * postgres user, and the folder is handed to that user first. The single static instance stops the
 * server from its destructor, and settings points connections at the socket folder and the fixed
 * port.
 */
#include "support/PgServer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace savu::test {

namespace {

    // Returns the bin folder of the highest version under /usr/lib/postgresql that holds
    // executable initdb and pg_ctl, or an empty string when none does.
    QString serverBin()
    {
        QDir lib(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Sorted newest first by version number, not as text: with "9" and "16", 16 is tried
        // first, whereas a descending text sort would put "9" first.
        std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
            return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
        });
        for (const QString& v : versions) {
            const QString bin = lib.filePath(v + QStringLiteral("/bin"));
            if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()
                && QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
                return bin;
        }
        return {};
    }

    // The server refuses to run as root: there it runs as user postgres.
    bool asPostgres()
    {
        return geteuid() == 0;
    }

    // Runs a program to completion, waiting up to 60 seconds; a timeout, a crash or a nonzero exit
    // throws AppError carrying the program's stderr followed by its stdout.
    void run(const QString& program, const QStringList& args)
    {
        QProcess p;
        if (asPostgres())
            p.start(QStringLiteral("runuser"), QStringList { "-u", "postgres", "--", program } + args);
        else
            p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw AppError(QStringLiteral("Test sunucusu hazırlanamadı: %1").arg(program),
                QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput()));
    }

} // namespace

// The variable is lowercased, so any case works; an unset or other value gives SQLite.
Engine defaultEngine()
{
    const QByteArray e = qgetenv("SAVU_TEST_ENGINE").toLower();
    return e == "postgresql" || e == "pg" ? Engine::Postgres : Engine::Sqlite;
}

bool PgServer::installed()
{
    // As root the postgres user must also exist, since every server program then runs as that
    // user.
    return !serverBin().isEmpty() && (!asPostgres() || getpwnam("postgres"));
}

PgServer& PgServer::instance()
{
    // Function-local static: built on the first call only and destroyed at program exit, which is
    // when the server is stopped.
    static PgServer server;
    return server;
}

PgServer::PgServer()
    : m_bin(serverBin())
{
    if (m_bin.isEmpty())
        throw AppError(QStringLiteral("PostgreSQL sunucu programları kurulu değil."));
    // A short path: a Unix socket's path is limited to about 100 bytes.
    char tmpl[] = "/tmp/savu-pg-XXXXXX";
    // mkdtemp replaces the X's in place, so tmpl then holds the real folder name.
    if (!mkdtemp(tmpl))
        throw AppError(QStringLiteral("Test sunucusu için klasör açılamadı."));
    m_folder = QString::fromLocal8Bit(tmpl);
    if (asPostgres()) {
        const passwd* pw = getpwnam("postgres");
        if (!pw || chown(tmpl, pw->pw_uid, pw->pw_gid) != 0)
            throw AppError(QStringLiteral("Test sunucusu klasörü postgres kullanıcısına verilemedi."));
    }
    const QString data = m_folder + QStringLiteral("/data");
    // -A trust lets the postgres user in without a password; -N skips waiting for writes to reach
    // disk, which suits a throwaway cluster.
    run(m_bin + QStringLiteral("/initdb"),
        { "-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8", "-N" });
    // -w waits until the server accepts connections. -k puts the socket in the folder, and the
    // empty listen_addresses turns TCP off, so the port only names the socket file. The fsync and
    // write settings that are turned off trade crash safety for speed.
    run(m_bin + QStringLiteral("/pg_ctl"),
        { "-D", data, "-l", m_folder + QStringLiteral("/log"), "-w", "-o",
            QStringLiteral("-p %1 -k %2 -c listen_addresses='' -c fsync=off -c synchronous_commit=off "
                           "-c full_page_writes=off")
                .arg(m_port)
                .arg(m_folder),
            "start" });
}

PgServer::~PgServer()
{
    stop();
}

void PgServer::stop()
{
    // An empty folder means the server is already stopped, so a second call does nothing.
    if (m_folder.isEmpty())
        return;
    // Runs at exit, after the application object is gone: a plain shell
    // command rather than QProcess.
    const QString stop
        = QStringLiteral("%1%2/pg_ctl -D %3/data -m immediate -w stop >/dev/null 2>&1")
              .arg(asPostgres() ? QStringLiteral("runuser -u postgres -- ") : QString(), m_bin, m_folder);
    // Immediate shutdown skips a clean checkpoint; the folder is removed whatever the return code
    // is.
    [[maybe_unused]] const int rc = std::system(stop.toLocal8Bit().constData());
    QDir(m_folder).removeRecursively();
    m_folder.clear();
}

ConnectionSettings PgServer::settings(const QString& database) const
{
    ConnectionSettings s;
    s.engine = QStringLiteral("postgresql");
    // The server field carries the socket folder, not a host name.
    s.server = m_folder;
    s.port = m_port;
    s.user = QStringLiteral("postgres");
    s.companyName = database;
    return s;
}

} // namespace savu::test
