/*
 * Throttles progress reports to the current prompter and keeps a stack of live Progress objects
 * through m_outer, so objects are expected to end in reverse order of creation, as scoped locals
 * do; the command line's terminal line is drawn by a separate class.
 */
#include "Progress.h"

#include "Prompter.h"

#include <utility>

namespace {
Progress *s_current = nullptr;
int s_interval = 100;
} // namespace

Progress::Progress(QString label, qint64 total) : m_label(std::move(label)), m_total(total), m_outer(s_current)
{
    m_timer.start();
    s_current = this;
}

Progress::~Progress()
{
    s_current = m_outer;
    if (m_reported)
        Prompter::current()->progressEnd();
}

bool Progress::step(qint64 done)
{
    if (m_cancelled)
        return false;
    // The clock is read on every 64th step only.
    if (s_interval > 0 && (++m_calls & 63) != 0)
        return true;
    const qint64 now = m_timer.elapsed();
    if (now - m_lastReport < s_interval)
        return true;
    m_lastReport = now;
    // Marks that the destructor must send progressEnd.
    m_reported = true;
    m_cancelled = !Prompter::current()->progress(m_label, done, m_total);
    return !m_cancelled;
}

Progress *Progress::current()
{
    return s_current;
}

int Progress::interval()
{
    return s_interval;
}

void Progress::setInterval(int ms)
{
    s_interval = ms;
}

void TerminalProgressLine::show(const QString &label, qint64 done, qint64 total)
{
    if (!m_terminal)
        return;
    QString line = label + QLatin1Char(' ') + QString::number(done);
    if (total > 0)
        line += QStringLiteral("/%1 (%2%)").arg(total).arg(done * 100 / total);
    // A carriage return plus the erase-line escape rewrites the same terminal line.
    std::fputs(("\r\x1b[K" + line).toUtf8().constData(), m_stream);
    std::fflush(m_stream);
    m_shown = true;
}

void TerminalProgressLine::clear()
{
    if (!m_shown)
        return;
    std::fputs("\r\x1b[K", m_stream);
    std::fflush(m_stream);
    m_shown = false;
}
