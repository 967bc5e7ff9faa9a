#pragma once

// Numeric records written without a QString for each field: the shapes and
// positions that make up most of a generated page.

#include <QLatin1StringView>
#include <QString>

#include <charconv>
#include <cstdint>

// Room for any single as formatSingle writes it (the smallest subnormal spelled out).
constexpr int PwSingleChars = 64;

namespace pw {

// formatSingle's characters into out (PwSingleChars); returns their count.
int formatSingleChars(float v, char *out);

// appendRecord of a code and one value, without a list of fields.
void appendRecord(QString &page, QStringView code, QStringView value);

// One record as Latin-1 characters: TAB TAB, the code, then each field after
// a TAB, the same text appendRecord makes of the formatted fields.
class RecordLine
{
public:
    explicit RecordLine(QLatin1StringView code)
    {
        m_buf[0] = '\t';
        m_buf[1] = '\t';
        for (char c : code)
            m_buf[m_len++] = c;
    }
    RecordLine &single(float v)
    {
        m_buf[m_len++] = '\t';
        m_len += formatSingleChars(v, m_buf + m_len);
        return *this;
    }
    RecordLine &number(int32_t v)
    {
        m_buf[m_len++] = '\t';
        m_len = int(std::to_chars(m_buf + m_len, m_buf + sizeof m_buf, v).ptr - m_buf);
        return *this;
    }
    QLatin1StringView text() const { return QLatin1StringView(m_buf, m_len); }

private:
    // Code, and at most eight fields.
    char m_buf[16 + 8 * (PwSingleChars + 1)];
    int m_len = 2;
};

} // namespace pw
