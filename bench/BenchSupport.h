// Shared set-up of the benchmarks: stock databases of a given size, generated
// once per size and kept in a temporary folder, and the heap in use.
//
// Rows are numbered 1..N; row i is named "<family> <i as six digits>", with the
// family chosen by i % 10 from ten part families ("Болт М8", "Гайка М8", ...)
// and its letter case by (i / 10) % 4 (as written, upper, lower, first word
// capitalised), so equal families differ in case as in a real stock list.
// Total i % 40 and sold i % 13: about a third of the items are sold out.
// So the search patterns below behave the same in every benchmark:
//   kPrefixPattern    "болт%"  - one row in ten (the search folds Cyrillic case);
//   kWindowPattern    "подш"   - one row in ten, as typed into the search window;
//   kSubstringPattern "%000%"  - rows whose number holds three zeros in a row
//                                 (about a tenth of 10,000 rows, under 1% of 1,000,000).
// The name search statement is kSearchStatement with the pattern bound to :p.
#pragma once

#include <QString>
#include <cstddef>

namespace bench {

inline constexpr const char *kSearchStatement = "SELECT * FROM zakaz WHERE Name LIKE :p ORDER BY name";
inline const QString kPrefixPattern = QStringLiteral("болт%");
inline const QString kSubstringPattern = QStringLiteral("%000%");
inline const QString kWindowPattern = QStringLiteral("подш");

// The name of row `number` (1-based).
QString stockName(int number);

// Path of a stock database with `rows` rows; generated on first use, then reused.
QString stockDatabase(int rows);

// A fresh engine configuration (temporary folder) whose alias "Zakaz" points at
// stockDatabase(rows); sets LEDGER_ENGINE_CONFIG and closes the engine's sessions.
void useStockAlias(int rows);

// Bytes of heap in use now (mallinfo2).
std::size_t heapInUse();

} // namespace bench
