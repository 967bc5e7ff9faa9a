// 1,000,000 TextWidth calls on short Chinese texts, next to Qt's own
// measuring of the same texts for comparison.
#include "BenchContent.h"
#include "Pagewright.h"
#include "PwFont_p.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A thousand 6-character phrases, reused cyclically across the calls.
    const QStringList phrases = benchPhrases(1000, 6);
    constexpr int Calls = 1000000;

    Pagewright pw;
    double sum = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Calls; ++i)
        sum += pw.TextWidth(phrases[i % phrases.size()]);
    const double ms = t.nsecsElapsed() / 1e6;

    // Qt measures with the 12-point font of a default PwFont, using a tenth as many calls, so only
    // the per-call nanosecond figures are comparable.
    const QFontMetricsF fm(pwQFont(PwFont(), 12));
    constexpr int QtCalls = 100000;
    t.restart();
    for (int i = 0; i < QtCalls; ++i)
        sum += fm.horizontalAdvance(phrases[i % phrases.size()]);
    const double qtMs = t.nsecsElapsed() / 1e6;

    std::printf("bench_pagewright_textwidth: %d calls on %lld texts of 6 characters\n", Calls,
                static_cast<long long>(phrases.size()));
    std::printf("  TextWidth:                 %8.1f ms  (%.0f ns a call)\n", ms, ms * 1e6 / Calls);
    std::printf("  QFontMetricsF (%d calls): %8.1f ms  (%.0f ns a call)\n", QtCalls, qtMs, qtMs * 1e6 / QtCalls);
    std::printf("  (checksum %.0f)\n", sum);
    return 0;
}
