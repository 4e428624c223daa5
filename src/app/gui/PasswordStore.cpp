#include "app/gui/PasswordStore.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace savu {

namespace {

    const QString Service = QStringLiteral("Savu Nakliyat");
    // A locked key chain may ask the user to unlock it; past this the password is
    // treated as not stored rather than hanging the login.
    constexpr int WaitMs = 30000;

    bool& enabledFlag()
    {
        static bool on = true;
        return on;
    }

    struct Outcome {
        bool done = false;
        bool ok = false;
        QString text;
    };

    // Runs a job to its end (the jobs are asynchronous; the login needs the
    // answer now). The job deletes itself, also when it outlives the wait.
    std::shared_ptr<Outcome> runJob(QKeychain::Job* job, bool readText)
    {
        auto outcome = std::make_shared<Outcome>();
        QEventLoop loop;
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, readText, &loop](QKeychain::Job* j) {
            outcome->done = true;
            outcome->ok = j->error() == QKeychain::NoError;
            if (outcome->ok && readText)
                outcome->text = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
            loop.quit();
        });
        QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
        job->start();
        if (!outcome->done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        return outcome;
    }

} // namespace

QString PasswordStore::account(const QString& engine, const QString& server, const QString& user)
{
    return engine + QLatin1Char(':') + user + QLatin1Char('@') + server;
}

QString PasswordStore::read(const QString& account)
{
    if (!enabled())
        return {};
    auto* job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(account);
    return runJob(job, true)->text;
}

bool PasswordStore::write(const QString& account, const QString& password)
{
    if (!enabled())
        return false;
    if (password.isEmpty()) {
        remove(account);
        return true;
    }
    auto* job = new QKeychain::WritePasswordJob(Service);
    job->setKey(account);
    job->setTextData(password);
    return runJob(job, false)->ok;
}

void PasswordStore::remove(const QString& account)
{
    if (!enabled())
        return;
    auto* job = new QKeychain::DeletePasswordJob(Service);
    job->setKey(account);
    runJob(job, false);
}

void PasswordStore::setEnabled(bool enabled)
{
    enabledFlag() = enabled;
}

bool PasswordStore::enabled()
{
    return enabledFlag();
}

} // namespace savu
