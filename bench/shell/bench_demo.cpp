// kvo-cli demo: the time the whole demonstration takes (target: under 10 s),
// three runs, and the peak memory of the largest. The runs go through the
// program as the operator starts it, one process each.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString cli = QStringLiteral(KVO_BIN_DIR "/kvo-cli");
    for (const bool small : {false, false, false, true}) {
        QTemporaryDir dir;
        QStringList args{QStringLiteral("demo"), dir.path()};
        if (small)
            args << QStringLiteral("--small");
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(cli, args);
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
            std::fprintf(stderr, "demo failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        std::printf("demo%s: %.2f s\n", small ? " --small" : " (520 + 380 examinees, 12 documents as PDF and report file)",
                    t.elapsed() / 1000.0);
    }
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    std::printf("demo: peak memory %.0f MB\n", double(u.ru_maxrss) / 1024.0);
    return 0;
}
