// Running savu-cli as a script or a scheduled job does: the program that
// ctest names in SAVU_CLI, its exit code, and what it printed on both streams.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace savu::test {

inline QString cli()
{
    return qEnvironmentVariable("SAVU_CLI");
}

// The exit code; -1 when the command did not end within two minutes.
inline int runCli(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(cli(), args);
    if (!p.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

} // namespace savu::test
