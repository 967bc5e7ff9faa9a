#pragma once

#include "FieldInfo.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// A client-side filter or find criterion, parsed and evaluated in the program
// (never pasted into SQL). Syntax:
//
//   condition  :=  "(" column op value ")"  |  column op value
//   filter     :=  condition { ("AND" | "OR") condition }     (AND binds first)
//   op         :=  =  like  >  >=  <  <=  <>
//   value      :=  'text'  (dates and identifiers too; '' is a quote)
//               |  number  |  null
//
// Column names may be [bracketed]; keywords are case-insensitive. "like"
// takes % (any run) and _ (one character) and compares without regard to
// case. "= null" holds for null (or empty) cells, "<> null" for the others.
// Comparisons follow the column's type: numbers as numbers, dates as dates.
// A text that does not parse, names an unknown column or compares a column
// with a value of the wrong kind throws DbError with a clear text.
class RowFilter
{
public:
    RowFilter();
    ~RowFilter();
    RowFilter(RowFilter &&) noexcept;
    RowFilter &operator=(RowFilter &&) noexcept;

    static RowFilter parse(const QString &text, const FieldList &fields);

    bool isEmpty() const;
    const QString &text() const { return m_text; }

    // cell(i) returns the value of column i (index into the fields given to parse).
    bool matches(const std::function<QVariant(int)> &cell) const;

    struct Node;

private:
    QString m_text;
    std::unique_ptr<Node> m_root;
};
