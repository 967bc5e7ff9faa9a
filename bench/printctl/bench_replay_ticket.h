#pragma once

// A ticket-like page for the report and replay benchmarks: four admission
// tickets, each a frame, a title and eight label/value rows with rules, drawn
// either through the control or straight with a QPainter (the floor).

#include "BenchContent.h"
#include "Pagewright.h"
#include "PwFont_p.h"
#include "PwMessage.h"

#include <QPainter>

#include <functional>

struct BenchTicketItem
{
    enum Kind { Text, Box, Line } kind;
    float x1, y1, x2, y2; // twips in the printable area
    QString text;
    double size;
    bool bold;
};

inline QList<BenchTicketItem> benchTicketPage(int page, const QStringList &phrases)
{
    QList<BenchTicketItem> items;
    for (int t = 0; t < 4; ++t) {
        const float x = float(t % 2) * 5200;
        const float y = float(t / 2) * 7200;
        items.append({BenchTicketItem::Box, x, y, x + 5000, y + 7000, {}, 0, false});
        items.append({BenchTicketItem::Text, x + 900, y + 200, 0, 0,
                      QStringLiteral("准考证 %1-%2").arg(page).arg(t + 1), 16, true});
        for (int r = 0; r < 8; ++r) {
            const float ry = y + 900 + float(r) * 700;
            items.append({BenchTicketItem::Text, x + 150, ry + 200, 0, 0, phrases[(page + r) % phrases.size()].left(4),
                          10.5, false});
            items.append({BenchTicketItem::Text, x + 1500, ry + 200, 0, 0,
                          phrases[(page * 3 + t + r) % phrases.size()], 12, false});
            items.append({BenchTicketItem::Line, x, ry + 650, x + 5000, ry + 650, {}, 0, false});
        }
    }
    return items;
}

inline void benchDrawThroughControl(Pagewright &pw, const QList<BenchTicketItem> &items)
{
    for (const BenchTicketItem &it : items) {
        switch (it.kind) {
        case BenchTicketItem::Text:
            pw.setFontSize(float(it.size));
            pw.setFontBold(it.bold);
            pw.setCurrentX(it.x1);
            pw.setCurrentY(it.y1);
            pw.TextOut(it.text);
            break;
        case BenchTicketItem::Box: pw.BoxOut(it.x1, it.y1, it.x2, it.y2); break;
        case BenchTicketItem::Line: pw.LineOut(it.x1, it.y1, it.x2, it.y2); break;
        }
    }
}

// Straight drawing of the same items; `perTwip` device pixels per twip.
inline void benchDrawStraight(QPainter &painter, const QList<BenchTicketItem> &items, double perTwip, float left,
                              float top)
{
    PwFont font;
    painter.setPen(QPen(Qt::black, 1));
    for (const BenchTicketItem &it : items) {
        const QPointF a((left + it.x1) * perTwip, (top + it.y1) * perTwip);
        switch (it.kind) {
        case BenchTicketItem::Text: {
            font.size = it.size;
            font.bold = it.bold;
            painter.setFont(pwQFont(font, it.size));
            painter.drawText(a + QPointF(0, painter.fontMetrics().ascent()), it.text);
            break;
        }
        case BenchTicketItem::Box:
            painter.drawRect(QRectF(a, QPointF((left + it.x2) * perTwip, (top + it.y2) * perTwip)));
            break;
        case BenchTicketItem::Line:
            painter.drawLine(QLineF(a, QPointF((left + it.x2) * perTwip, (top + it.y2) * perTwip)));
            break;
        }
    }
}

// A finished document of `pages` ticket pages; the page-limit messages of the
// last page are counted, not shown.
inline void benchBuildTickets(Pagewright &pw, int pages)
{
    static int messages = 0;
    pwSetMessageHook([](const PwMessage &) {
        ++messages;
        return PwMessage::Answer::Ok;
    });
    const QStringList phrases = benchPhrases(500, 8);
    pw.NewDoc();
    for (int p = 1; p <= pages; ++p) {
        pw.NewPage();
        benchDrawThroughControl(pw, benchTicketPage(p, phrases));
    }
    pw.EndDoc();
}
