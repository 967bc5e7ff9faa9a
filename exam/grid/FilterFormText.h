#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The filter text FilterForm builds from its three condition rows. Kept apart
// from the dialog so that every rule of the text is testable without widgets.
namespace FilterText {

// One condition row of the dialog.
struct Condition
{
    bool enabled = false;
    QString column;    // the chosen column name, "" when none
    QString op;        // the operator word, e.g. "包含"
    QString value;     // the value box's text
};

// One joiner between two condition rows.
struct Joiner
{
    bool enabled = false;
    QString word;      // "", "并且" or "或者"
};

// The words offered in the lists.
QStringList operatorWords();      // "等于" … "不等于"
QStringList joinerWords(int index); // index 0: "", "并且", "或者"; index 1: "", "并且"

// Word to filter text: "等于" → " = ", "并且" → " AND ", anything else → "".
QString OperatorToSql(const QString &word);

// Whether a column's values are quoted (text, dates, times, identifiers);
// false for numbers and for names the row set does not have.
using QuotedField = std::function<bool(const QString &column)>;

// The filter text: each enabled row becomes " ( " + column + operator + value
// + " ) ", an empty value reads as null, quoted columns get their value in
// single quotes (with "%" around it for "包含"), and rows after the first are
// joined by their enabled, non-empty joiner or left out.
QString build(const std::array<Condition, 3> &rows, const std::array<Joiner, 2> &joiners,
              const QuotedField &isQuoted);

} // namespace FilterText
