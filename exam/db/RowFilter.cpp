/*
 * Parses a filter text into a tree of And, Or and condition nodes bound to column indexes of a
 * FieldList, then evaluates that tree on a row through a callback that returns a column's value. A
 * Lexer turns the text into tokens, and a recursive-descent Parser builds nodes in which or binds
 * looser than and, with parentheses for grouping. At parse time each condition is fixed to compare
 * as a number, as stored date text or as text. During evaluation, null and empty text count alike
 * for is null, null cells fail every other comparison, and text compares without regard to case.
 */
#include "RowFilter.h"

#include "DateTimeText.h"
#include "DbError.h"
#include "SqlName.h"
#include "Statement.h"

#include <QRegularExpression>

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like };

// A node either combines its children (And, Or) or is a condition (Cond) using the fields below.
// Its column index is only meaningful against the FieldList it was parsed with.
struct RowFilter::Node
{
    enum class Kind { And, Or, Cond } kind = Kind::Cond;
    std::vector<std::unique_ptr<Node>> children;

    // A condition.
    int column = -1;
    Op op = Op::Eq;
    bool valueIsNull = false;
    bool numeric = false;     // compare as numbers
    double number = 0;
    QString text;             // text value, or the stored form of a date/time
    // Used only when op is Like; it holds the compiled pattern.
    QRegularExpression like;

    bool eval(const std::function<QVariant(int)> &cell) const;
};

namespace {

struct Token
{
    enum Kind { End, LParen, RParen, Name, String, Number, Operator, Date } kind = End;
    QString text;
    // Character index where the token starts, reported in error messages.
    int pos = 0;
};

bool isNameChar(QChar c)
{
    // Everything except whitespace and these delimiters joins a bare name or number, so names in
    // any script form one token.
    return !c.isSpace() && !QStringLiteral("()=<>!'\"[]#,").contains(c);
}

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // The first character picks the token kind: a parenthesis, ' for a string, # for a date, [ or
    // " for a delimited name, or an operator character. Anything else is a run of name characters,
    // which becomes Number when it fits the number pattern, as 60, -1.5 or 2e3 do.
    Token next()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        Token t;
        t.pos = m_i;
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('(')) {
            ++m_i;
            t.kind = Token::LParen;
        } else if (c == QLatin1Char(')')) {
            ++m_i;
            t.kind = Token::RParen;
        } else if (c == QLatin1Char('\'')) {
            t.kind = Token::String;
            t.text = quoted();
        } else if (c == QLatin1Char('#')) {
            // Delimited forms take everything up to the next closing character; there is no way to
            // escape that character inside.
            const int end = m_s.indexOf(QLatin1Char('#'), m_i + 1);
            if (end < 0)
                fail(QStringLiteral("日期缺少结尾的 #"), m_i);
            t.kind = Token::Date;
            t.text = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int end = m_s.indexOf(close, m_i + 1);
            if (end < 0)
                fail(QStringLiteral("列名缺少结尾的 %1").arg(close), m_i);
            t.kind = Token::Name;
            t.text = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
        } else if (QStringLiteral("=<>!").contains(c)) {
            t.kind = Token::Operator;
            int n = 1;
            // Only the listed pairs form two-character operators, so "==" lexes as two separate
            // "=" tokens, and a lone "!" is refused.
            if (m_i + 1 < m_s.size()) {
                const QString two = m_s.mid(m_i, 2);
                if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")
                    || two == QLatin1String("!="))
                    n = 2;
            }
            t.text = m_s.mid(m_i, n);
            if (t.text == QLatin1String("!"))
                fail(QStringLiteral("无法识别的运算符 !"), m_i);
            m_i += n;
        } else {
            int j = m_i;
            while (j < m_s.size() && isNameChar(m_s.at(j)))
                ++j;
            if (j == m_i)
                fail(QStringLiteral("无法识别的字符 %1").arg(c), m_i);
            t.text = m_s.mid(m_i, j - m_i);
            static const QRegularExpression num(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
            t.kind = num.match(t.text).hasMatch() ? Token::Number : Token::Name;
            m_i = j;
        }
        return t;
    }

    [[noreturn]] void fail(const QString &why, int pos) const
    {
        // Adding one to pos reports a 1-based character position.
        throw DbError(QStringLiteral("筛选条件“%1”有误（第 %2 个字符）：%3").arg(m_s.trimmed()).arg(pos + 1).arg(why));
    }

private:
    // A value in single quotes; '' is one quote. A lone quote that is not
    // followed by the end of the condition is taken as part of the value, so
    // that a name such as O'Neil written between quotes unchanged still works.
    QString quoted()
    {
        // For 'O'Neil' and x = 1, the quote after O is followed by "Neil", which does not end a
        // value, so it stays in the text. The last quote is followed by " and", which does end it.
        const int start = m_i;
        QString v;
        ++m_i;
        while (m_i < m_s.size()) {
            const QChar c = m_s.at(m_i);
            if (c != QLatin1Char('\'')) {
                v += c;
                ++m_i;
                continue;
            }
            if (m_i + 1 < m_s.size() && m_s.at(m_i + 1) == QLatin1Char('\'')) {
                v += c;
                m_i += 2;
                continue;
            }
            if (endsValue(m_i + 1)) {
                ++m_i;
                return v;
            }
            v += c;
            ++m_i;
        }
        // Reached when the text ends with no quote that closes the value.
        fail(QStringLiteral("文字缺少结尾的单引号"), start);
    }

    bool endsValue(int from) const
    {
        // A quote ends the value when, after optional spaces, it is followed by the end of the
        // text, a ")", or and/or followed by a space or "(".
        static const QRegularExpression after(QStringLiteral("^\\s*($|\\)|(and|or)(\\s|\\())"),
                                              QRegularExpression::CaseInsensitiveOption);
        return after.match(QStringView(m_s).mid(from)).hasMatch();
    }

    const QString &m_s;
    int m_i = 0;
};

// Translates like wildcards: % and * match any run and _ and ? match one character, with
// everything else escaped. The pattern is anchored and ignores case, so 'zh%' matches ZHANG, and
// DotMatchesEverything lets % span line breaks.
QRegularExpression likePattern(const QString &pattern)
{
    QString re = QStringLiteral("^");
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    re += QLatin1Char('$');
    QRegularExpression r(re, QRegularExpression::CaseInsensitiveOption
                                 | QRegularExpression::DotMatchesEverythingOption);
    r.optimize();
    return r;
}

class Parser
{
public:
    // Reads the first token right away, so m_tok always holds the current token not yet consumed.
    Parser(const QString &text, const FieldList &fields) : m_lex(text), m_fields(fields) { advance(); }

    std::unique_ptr<RowFilter::Node> parseAll()
    {
        auto n = parseOr();
        // Leftover tokens after a complete expression, such as a stray ")", are refused.
        if (m_tok.kind != Token::End)
            m_lex.fail(QStringLiteral("多余的内容“%1”").arg(tokenText()), m_tok.pos);
        return n;
    }

private:
    using NodePtr = std::unique_ptr<RowFilter::Node>;

    void advance() { m_tok = m_lex.next(); }

    bool isWord(const char *w) const
    {
        return m_tok.kind == Token::Name && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    QString tokenText() const
    {
        switch (m_tok.kind) {
        case Token::End: return QStringLiteral("结尾");
        case Token::LParen: return QStringLiteral("(");
        case Token::RParen: return QStringLiteral(")");
        case Token::String: return QLatin1Char('\'') + m_tok.text + QLatin1Char('\'');
        default: return m_tok.text;
        }
    }

    // Builds one flat node for a chain such as a and b and c instead of nesting. A single operand
    // is returned as it is, so a lone condition gets no wrapper.
    NodePtr joined(RowFilter::Node::Kind kind, NodePtr first, NodePtr (Parser::*part)(), const char *word)
    {
        if (!isWord(word))
            return first;
        auto n = std::make_unique<RowFilter::Node>();
        n->kind = kind;
        n->children.push_back(std::move(first));
        while (isWord(word)) {
            advance();
            n->children.push_back((this->*part)());
        }
        return n;
    }

    // or is parsed over and-groups, so a and b or c means (a and b) or c.
    NodePtr parseOr() { return joined(RowFilter::Node::Kind::Or, parseAnd(), &Parser::parseAnd, "or"); }
    NodePtr parseAnd() { return joined(RowFilter::Node::Kind::And, parseFactor(), &Parser::parseFactor, "and"); }

    NodePtr parseFactor()
    {
        if (m_tok.kind == Token::LParen) {
            advance();
            auto n = parseOr();
            if (m_tok.kind != Token::RParen)
                m_lex.fail(QStringLiteral("缺少右括号，遇到“%1”").arg(tokenText()), m_tok.pos);
            advance();
            return n;
        }
        return parseCondition();
    }

    NodePtr parseCondition()
    {
        if (m_tok.kind != Token::Name)
            m_lex.fail(QStringLiteral("应为列名，遇到“%1”").arg(tokenText()), m_tok.pos);
        auto n = std::make_unique<RowFilter::Node>();
        const QString colName = m_tok.text;
        n->column = -1;
        for (int i = 0; i < m_fields.size(); ++i)
            if (SqlName::same(m_fields.at(i).name, colName)) {
                n->column = i;
                break;
            }
        if (n->column < 0)
            throw DbError(QStringLiteral("筛选条件中的列“%1”不存在").arg(colName));
        const FieldInfo &f = m_fields.at(n->column);
        advance();

        // is null and is not null set Eq and Ne with valueIsNull, and no value follows them.
        if (isWord("is")) {  // "is null", "is not null"
            advance();
            n->op = Op::Eq;
            if (isWord("not")) {
                n->op = Op::Ne;
                advance();
            }
            if (!isWord("null"))
                m_lex.fail(QStringLiteral("is 之后应为 null"), m_tok.pos);
            advance();
            n->valueIsNull = true;
            return n;
        }
        if (isWord("like")) {
            n->op = Op::Like;
        } else if (m_tok.kind == Token::Operator) {
            const QString o = m_tok.text;
            // Only <> and != are left for the last branch, and both map to Ne.
            n->op = o == QLatin1String("=")    ? Op::Eq
                    : o == QLatin1String("<") ? Op::Lt
                    : o == QLatin1String("<=") ? Op::Le
                    : o == QLatin1String(">") ? Op::Gt
                    : o == QLatin1String(">=") ? Op::Ge
                                               : Op::Ne;
        } else {
            m_lex.fail(QStringLiteral("列“%1”之后应为比较运算符，遇到“%2”").arg(colName, tokenText()), m_tok.pos);
        }
        advance();

        const Token v = m_tok;
        // The value must be a quoted string, a number, a #date# or the word null; any other bare
        // name is refused.
        if (v.kind != Token::String && v.kind != Token::Number && v.kind != Token::Date && !isWord("null"))
            m_lex.fail(QStringLiteral("应为比较的值，遇到“%1”").arg(tokenText()), v.pos);
        advance();

        const auto cannot = [&](const QString &why) {
            throw DbError(QStringLiteral("列“%1”不能与值 %2 比较：%3")
                              .arg(f.name, v.kind == Token::String ? QLatin1Char('\'') + v.text + QLatin1Char('\'')
                                                                   : v.text, why));
        };
        // Only the word null reaches this point as a Name.
        if (v.kind == Token::Name) {  // null
            if (n->op != Op::Eq && n->op != Op::Ne)
                cannot(QStringLiteral("null 只能用于 = 或 <>"));
            n->valueIsNull = true;
            return n;
        }
        // Number columns accept a quoted number too, since '60' converts to 60. like and dates are
        // refused there.
        if (f.isNumber()) {
            if (n->op == Op::Like)
                cannot(QStringLiteral("数字列不能使用 like"));
            if (v.kind == Token::Date)
                cannot(QStringLiteral("数字列不能与日期比较"));
            bool ok = false;
            n->number = v.text.trimmed().toDouble(&ok);
            if (!ok)
                cannot(QStringLiteral("值不是数字"));
            n->numeric = true;
        } else if (f.type == FieldType::DateTime) {
            if (n->op == Op::Like) {
                n->like = likePattern(v.text);
            } else {
                if (v.kind == Token::Number)
                    cannot(QStringLiteral("日期或时间的值要写在单引号中"));
                const auto stored = DateTimeText::normalize(v.text);
                if (!stored)
                    cannot(QStringLiteral("值不是有效的日期或时间"));
                n->text = *stored;
            }
        } else {
            // Text columns keep the value exactly as written.
            n->text = v.text;
            if (n->op == Op::Like)
                n->like = likePattern(v.text);
        }
        return n;
    }

    Lexer m_lex;
    const FieldList &m_fields;
    Token m_tok;
};

// Maps a three-way result (-1, 0, 1) to the operator. Like is matched elsewhere and yields false
// here.
bool holds(Op op, int cmp)
{
    switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Le: return cmp <= 0;
    case Op::Gt: return cmp > 0;
    case Op::Ge: return cmp >= 0;
    case Op::Like: break;
    }
    return false;
}

} // namespace

bool RowFilter::Node::eval(const std::function<QVariant(int)> &cell) const
{
    // And and Or stop at the first child that settles the result.
    switch (kind) {
    case Kind::And:
        for (const auto &c : children)
            if (!c->eval(cell))
                return false;
        return true;
    case Kind::Or:
        for (const auto &c : children)
            if (c->eval(cell))
                return true;
        return false;
    case Kind::Cond:
        break;
    }
    const QVariant v = cell(column);
    // A null cell and an empty string both count as empty, so '' passes is null and = null.
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    if (valueIsNull)
        return op == Op::Eq ? empty : !empty;
    // Apart from the null tests, a null cell never matches, even with <>.
    if (v.isNull())
        return false;
    if (numeric) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A cell that does not convert to a number fails the condition.
        return ok && holds(op, d < number ? -1 : d > number ? 1 : 0);
    }
    const QString s = toStorable(v).toString();
    if (op == Op::Like)
        return like.match(s).hasMatch();
    // Text compares case-insensitively and in text order, so 'abc' = 'ABC' holds and '10' < '9'
    // holds on a text column.
    return holds(op, s.compare(text, Qt::CaseInsensitive));
}

RowFilter::RowFilter() = default;
RowFilter::~RowFilter() = default;
RowFilter::RowFilter(RowFilter &&) noexcept = default;
RowFilter &RowFilter::operator=(RowFilter &&) noexcept = default;

RowFilter RowFilter::parse(const QString &text, const FieldList &fields)
{
    RowFilter f;
    f.m_text = text;
    // Blank text yields a filter with no tree, which matches every row. The text is kept either
    // way so that it can be read back and parsed again.
    if (text.trimmed().isEmpty())
        return f;
    f.m_root = Parser(text, fields).parseAll();
    return f;
}

bool RowFilter::isEmpty() const
{
    return !m_root;
}

bool RowFilter::matches(const std::function<QVariant(int)> &cell) const
{
    return !m_root || m_root->eval(cell);
}
