#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

// How the program orders texts wherever it sorts rows (a window's sort, the
// documents that follow it, kvo-cli): Chinese by pinyin, as spreadsheet
// programs in Chinese do, with the Chinese collation of the platform's ICU.
// Digits come first, then Chinese (by pinyin), then Latin letters. A run of
// digits counts by its value ("2" before "10", "A9" before "A10"), so that
// seat numbers kept as text sort as numbers and exam numbers (all of one
// length) by their digits.
// Numbers stored as numbers never reach the collation: SQLite compares them
// by value and puts them before every text.
//
// Every connection knows the collation by the name collationName(); a sort
// key written "[姓名] collate Pinyin" uses it.
namespace TextOrder {

QString collationName();

// <0, 0, >0 as a sorts before, with or after b. Only equal texts compare
// equal, so that every ordering is total.
int compare(QStringView a, QStringView b);

// Makes the collation known to a SQLite connection; false when SQLite refused.
bool install(sqlite3 *db);

} // namespace TextOrder
