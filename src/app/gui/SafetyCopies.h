// The daily safety copy: on the first connection of a day the company file
// is copied (and checked) into the folder "Yedekler" beside it, and of those
// copies the newest few are kept (CompanyBackup). The copy is taken on a
// worker thread over a connection of its own, so the user starts working at
// once even on a large company; a failure is told in a box when it comes.
//
// How many copies are kept is a setting of this computer, the key
// "GunlukYedekSayisi" of the configuration file (default 7, 0: no copies):
// the copies take this computer's disk, beside the company file it names,
// and a company restored from elsewhere must not bring its own number along.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QThread;
class QWidget;

namespace savu {

class SafetyCopies : public QObject {
    Q_OBJECT
public:
    static inline const QString CountKey = QStringLiteral("GunlukYedekSayisi");

    static SafetyCopies& instance();
    ~SafetyCopies() override;

    // Starts today's copy of `companyFile` when it has none yet; returns at
    // once. `parent` is where a failure is told.
    void startIfDue(const QString& companyFile, int keep, QWidget* parent);
    // Before the company file is replaced or the program ends.
    void waitForFinished();
    bool isRunning() const;

    // The after-connect step that starts the copy of the shared connection's
    // company, with the number of copies from the configuration file.
    static void registerAfterConnectStep(QWidget* parent);

signals:
    // `copy` is empty when nothing was due; `error` is empty on success.
    void finished(const QString& copy, const QString& error);

private:
    SafetyCopies() = default;
    std::unique_ptr<QThread> m_thread;
};

} // namespace savu
