#pragma once

// A full disk for tests of writers: a small tmpfs mounted in a temporary
// folder (root only; isMounted() is false elsewhere, and the test skips),
// filled on request, unmounted when it goes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

class FullDisk
{
public:
    FullDisk()
    {
        if (geteuid() != 0)
            return;
        m_path = m_dir.filePath(QStringLiteral("disk"));
        if (QDir().mkpath(m_path)
            && run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                             QStringLiteral("size=400k"), QStringLiteral("tmpfs"), m_path})
                   == 0)
            m_mounted = true;
    }
    ~FullDisk()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_path});
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    // Writes "fill" until nothing more fits.
    void fill() const
    {
        QFile f(file(QStringLiteral("fill")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size()) {
        }
    }

    static int run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};
