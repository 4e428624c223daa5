#include "ui/BackgroundWork.h"

#include "ui/WaitCursor.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <exception>
#include <memory>

namespace savu {

void runInBackground(QWidget* parent, const QString& label, const std::function<void()>& work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    {
        WaitCursor wait;
        QProgressDialog box(label, QString(), 0, 0, parent);
        box.setObjectName(QStringLiteral("BackgroundWork"));
        box.setWindowTitle(label);
        box.setCancelButton(nullptr);
        box.setAutoClose(false);
        box.setAutoReset(false);
        // Small companies are done before the box would flash up.
        box.setMinimumDuration(500);
        thread->start();
        box.setValue(0);
        // Input is held back, not lost: the program is not to be used
        // halfway through (a second backup, a restore over this one).
        if (!thread->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        thread->wait();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace savu
