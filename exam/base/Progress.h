#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// Long work as the operator sees it: a label and how far it is, and a way
// to cancel. The work counts its steps; Progress tells Prompter::current()
// at most every interval() milliseconds, so counting costs nothing that can
// be measured.
//
//   Progress p(QStringLiteral("正在导入“reg.xlsx”"), 0);   // 0: total not known
//   while (...) {
//       if (!p.step(done)) -> stop; roll back the transaction; keep nothing
//   }
//
// The innermost live Progress is current(): code deep in the work (a
// document's page loop) reports to the one its caller began.
class Progress
{
public:
    explicit Progress(QString label, qint64 total = 0);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // False once the operator has asked to cancel (then always).
    bool step(qint64 done);
    bool cancelled() const { return m_cancelled; }
    void setTotal(qint64 total) { m_total = total; }

    static Progress *current();
    // Milliseconds between two reports (100); tests set 0 to see every step.
    static int interval();
    static void setInterval(int ms);

private:
    QString m_label;
    qint64 m_total;
    QElapsedTimer m_timer;
    qint64 m_lastReport = 0;
    unsigned m_calls = 0;
    bool m_reported = false;
    bool m_cancelled = false;
    Progress *m_outer;
};

// The command line's progress: one line on a terminal, rewritten in place
// and cleared at the end; nothing at all when the stream is not a terminal
// (a pipe, a file), so that scripts read only the results.
class TerminalProgressLine
{
public:
    TerminalProgressLine(std::FILE *stream, bool isTerminal) : m_stream(stream), m_terminal(isTerminal) {}
    void show(const QString &label, qint64 done, qint64 total);
    void clear();

private:
    std::FILE *m_stream;
    bool m_terminal;
    bool m_shown = false;
};
