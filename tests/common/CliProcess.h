#pragma once

// Runs the built kvo-cli as a separate process, as an operator's shell would.

#include <QProcess>
#include <QString>
#include <QStringList>

struct CliProcessRun
{
    int rc = -1;  // -1: crashed or timed out
    QString out;
    QString err;
};

inline CliProcessRun runKvoCli(const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(QStringLiteral(KVO_BIN_DIR "/kvo-cli"), args);
    if (!p.waitForFinished(timeoutMs))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
