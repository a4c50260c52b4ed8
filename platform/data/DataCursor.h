// The cursor a dataset reads its rows through. A cursor answers for rows near a
// given row in the dataset's order and never holds more than a bounded number of
// them; the dataset keeps its own window of record buffers on top of it.
//
// A row is identified by its locator: the table's rowid for a table, the row's
// ordinal in the result for a query. Locators are only compared by the cursor.
#pragma once

#include "platform/data/DB.h"

#include <optional>
#include <utility>
#include <vector>

struct CursorColumn {
    QString name;
    TFieldType type = ftUnknown;
};

struct CursorRow {
    qint64 locator = 0;
    std::vector<QVariant> values; // one per cursor column
};

// Column index and the value to write there.
using ColumnValues = std::vector<std::pair<int, QVariant>>;

class DataCursor {
  public:
    virtual ~DataCursor();

    virtual const std::vector<CursorColumn> &columns() const = 0;
    virtual bool canModify() const = 0;

    // Rows in the dataset's order; before() returns its rows in that order too.
    virtual std::vector<CursorRow> first(int count) = 0;
    virtual std::vector<CursorRow> last(int count) = 0;
    virtual std::vector<CursorRow> after(const CursorRow &row, int count) = 0;
    virtual std::vector<CursorRow> before(const CursorRow &row, int count) = 0;
    // The row `distance` rows away (negative: backwards), or the last row reached
    // on that side; `moved` is the signed distance to it. Costs by the distance.
    virtual std::optional<CursorRow> seek(const CursorRow &from, int distance, int &moved) = 0;
    // The row again as stored now, or nothing when it is gone.
    virtual std::optional<CursorRow> reread(const CursorRow &row) = 0;

    virtual double approxPosition(const CursorRow &row) = 0;
    virtual std::optional<CursorRow> atApproxPosition(double fraction) = 0;
    virtual int knownCount() const { return -1; }

    // A row's identity that outlives its place: writes through the cursor may move
    // rows or renumber their locators, a bookmark still finds the same row. The
    // default is the locator itself, for cursors whose locators are keys.
    virtual qint64 bookmarkOf(const CursorRow &row) { return row.locator; }
    // The row of `bookmark` as stored now, or nothing when it is gone.
    virtual std::optional<CursorRow> atBookmark(qint64 bookmark) { return reread(CursorRow{bookmark, {}}); }

    // Writes. `before` is the row a new row is inserted in front of (nullptr:
    // appended at the end); the returned row is the new one as stored.
    virtual void update(const CursorRow &row, const ColumnValues &values) = 0;
    virtual CursorRow insert(const ColumnValues &values, const CursorRow *before) = 0;
    virtual void remove(const CursorRow &row) = 0;
    // Reads afresh (a query runs its statement again) and returns where `current`
    // stands now, so that the current row stays current.
    virtual std::optional<CursorRow> refresh(const CursorRow *current)
    {
        return current ? std::optional<CursorRow>(*current) : std::nullopt;
    }
};

// SQLite declared type to field kind by SQLite's own affinity rules.
TFieldType fieldTypeForDeclaredType(const QString &declaredType);

namespace engine {
class Connection;
}

// Writes of one row of a table by its key column, for tables and live query
// results alike. `table` and `key` are quoted; `names` holds the quoted column of
// each cursor column. The engine resets the connection's unfinished reads before
// each write, so the write is committed when it returns.
void updateRowByKey(engine::Connection &connection, const QString &table, const QString &key,
                    const std::vector<QString> &names, const ColumnValues &values, qint64 keyValue);
// Returns the rowid the engine gave the new row.
qint64 insertRow(engine::Connection &connection, const QString &table, const std::vector<QString> &names,
                 const ColumnValues &values);
void deleteRowByKey(engine::Connection &connection, const QString &table, const QString &key,
                    qint64 keyValue);
