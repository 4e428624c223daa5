// Two starts of the real program: the second one hands over to the first and
// leaves with 0, the first one hears it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QProcessEnvironment environment() const
    {
        // A home of its own: the test never meets the user's running copy,
        // configuration or data.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* var :
            { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR" })
            env.insert(QString::fromLatin1(var), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("savu.instance.info=true"));
        return env;
    }

    void start(QProcess& p) const
    {
        p.setProcessEnvironment(environment());
        p.setProgram(qEnvironmentVariable("SAVU_APP"));
        p.setArguments({ QStringLiteral("--config"), m_home.filePath(QStringLiteral("savu.ini")) });
        p.start();
    }

    // Waits until the process has written `text` to its error output.
    static bool waitFor(QProcess& p, QByteArray& seen, const QByteArray& text)
    {
        for (int i = 0; i < 100 && !seen.contains(text); ++i) {
            p.waitForReadyRead(100);
            seen += p.readAllStandardError();
        }
        return seen.contains(text);
    }

private slots:
    void secondStartActivatesTheFirstAndLeaves()
    {
        if (qEnvironmentVariableIsEmpty("SAVU_APP"))
            QSKIP("SAVU_APP is set by ctest");
        QProcess first;
        start(first);
        QVERIFY(first.waitForStarted());
        QByteArray firstOutput;
        QVERIFY2(waitFor(first, firstOutput, "savu.instance: listening"), firstOutput.constData());

        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!second.readAllStandardError().contains("listening"));

        QVERIFY2(waitFor(first, firstOutput, "savu.instance: activate received"), firstOutput.constData());
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
