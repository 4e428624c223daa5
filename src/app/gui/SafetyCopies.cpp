/*
 * Runs the daily safety copy on one worker thread owned by a process-wide singleton. startIfDue
 * returns at once unless no copy is running and CompanyBackup says today's copy is due; it then
 * starts a low-priority thread that calls makeSafetyCopy and catches any error into shared
 * strings. When the thread ends, a slot on this object shows the error, if any, and emits
 * finished. registerAfterConnectStep adds an after-connect step that reads the copy count from the
 * configuration and calls startIfDue on the shared database's file.
 */
#include "app/gui/SafetyCopies.h"

#include "app/gui/AppConfig.h"
#include "db/CompanyBackup.h"
#include "db/Database.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QThread>

namespace savu {

SafetyCopies& SafetyCopies::instance()
{
    // Function-local static, so it is built on first use and destroyed at program exit, where the
    // destructor still waits for a running copy.
    static SafetyCopies copies;
    return copies;
}

SafetyCopies::~SafetyCopies()
{
    // Destroying a QThread that is still running is an error in Qt, so the worker is joined first.
    waitForFinished();
}

bool SafetyCopies::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void SafetyCopies::waitForFinished()
{
    if (m_thread)
        m_thread->wait();
}

void SafetyCopies::startIfDue(const QString& companyFile, int keep, QWidget* parent)
{
    const QDate today = QDate::currentDate();
    // In these early returns no thread is made and finished is not emitted.
    if (isRunning() || companyFile.isEmpty() || !CompanyBackup::safetyCopyDue(companyFile, today, keep))
        return;
    waitForFinished();
    // Written only by the worker and read only in the finished slot, after the thread has ended,
    // so the two never touch them at the same time.
    auto copy = std::make_shared<QString>();
    auto error = std::make_shared<QString>();
    m_thread.reset(QThread::create([companyFile, today, keep, copy, error] {
        try {
            *copy = CompanyBackup::makeSafetyCopy(companyFile, today, keep);
        } catch (const AppError& e) {
            *error = e.fullText();
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
        }
    }));
    // Becomes null if the widget is deleted while the copy runs, so the slot never holds a
    // dangling pointer.
    QPointer<QWidget> where(parent);
    // With `this` as context, the slot runs in this object's thread and not in the worker's.
    connect(m_thread.get(), &QThread::finished, this, [this, copy, error, where] {
        if (!error->isEmpty())
            Messages::notice(where, QStringLiteral("Günlük güvenlik yedeği alınamadı.\n") + *error);
        emit finished(*copy, *error);
    });
    m_thread->start(QThread::LowPriority);
}

void SafetyCopies::registerAfterConnectStep(QWidget* parent)
{
    QPointer<QWidget> where(parent);
    WindowRegistry::instance().addAfterConnect(QStringLiteral("Günlük güvenlik yedeği: "), [where] {
        bool ok = false;
        int keep = AppConfig::current()
                       .value(CountKey, QString::number(CompanyBackup::DefaultSafetyCopies))
                       .trimmed()
                       .toInt(&ok);
        // A non-number or a negative value gives the default, e.g. "abc" or "-2"; "0" passes
        // through.
        if (!ok || keep < 0)
            keep = CompanyBackup::DefaultSafetyCopies;
        instance().startIfDue(Database::shared().filePath(), keep, where);
    });
}

} // namespace savu
