// A query result read by stepping its statement forward. Rows are identified by
// their ordinal in the result. A live result (one table, its rowid column among
// the columns, or a plain SELECT of one table whose rowid has no column, which
// reads the rowid past the columns it shows) also keeps the rowid of every row
// taken so far, 8 bytes a row,
// so that rows behind the window are read again from the table by key and posts,
// inserts and deletes go to that table. A read-only result that has to go back
// beyond the dataset's window runs its statement again and skips forward.
//
// A live result takes the keys of all its remaining rows before it writes: the
// write resets the connection's unfinished reads, and running a sorted
// statement again would cost the whole scan and sort once more. Afterwards every
// row is read by key, so no row is lost, doubled or reordered by the write.
#pragma once

#include "DataCursor.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <set>

class QueryCursor : public DataCursor {
  public:
    QueryCursor(std::shared_ptr<engine::Connection> connection, const QString &sql,
                const std::vector<QVariant> &arguments, bool requestLive);
    ~QueryCursor() override;

    const std::vector<CursorColumn> &columns() const override { return m_columns; }
    bool canModify() const override { return m_live; }
    std::vector<CursorRow> first(int count) override;
    std::vector<CursorRow> last(int count) override;
    std::vector<CursorRow> after(const CursorRow &row, int count) override;
    std::vector<CursorRow> before(const CursorRow &row, int count) override;
    std::optional<CursorRow> seek(const CursorRow &from, int distance, int &moved) override;
    std::optional<CursorRow> reread(const CursorRow &row) override;
    double approxPosition(const CursorRow &row) override;
    std::optional<CursorRow> atApproxPosition(double fraction) override;
    int knownCount() const override;
    // A live result's bookmark is the row's key, since ordinals shift when a row
    // is inserted or dropped before it; a read-only result keeps its ordinals.
    qint64 bookmarkOf(const CursorRow &row) override;
    std::optional<CursorRow> atBookmark(qint64 bookmark) override;
    void update(const CursorRow &row, const ColumnValues &values) override;
    CursorRow insert(const ColumnValues &values, const CursorRow *before) override;
    void remove(const CursorRow &row) override;
    std::optional<CursorRow> refresh(const CursorRow *current) override;

    // Resets the statement so that the connection holds no read transaction for it.
    void park();
    // Steps the statement once, as running it does: a statement the engine
    // refuses raises here. A row it yields is the first one read afterwards.
    void runFirstStep();

  private:
    // Reads the rowid as an extra column after the shown ones, when the statement
    // allows; returns the name it is read by, or nothing.
    QString addHiddenKey(const QString &sql, const QString &table);
    void findNumberColumn(const QString &table); // a table whose rowid has no column
    std::optional<CursorRow> rowAt(qint64 ordinal);
    // Rows from `start` on while there are any, and the rows before `end`.
    std::vector<CursorRow> rowsFrom(qint64 start, int count);
    std::vector<CursorRow> rowsUpTo(qint64 end, int count);
    // The next row of the statement; without `row` only its key is kept.
    bool stepNext(CursorRow *row);
    void takeRemainingKeys(); // live: every key of the result, before a write
    void rewind();            // runs the statement again from its first row
    void noticeReset();       // parked when a write on the connection reset the statement
    qint64 rowCount() const;  // ordinals known so far
    void stepToEnd();
    std::optional<CursorRow> readByKey(qint64 ordinal);

    std::shared_ptr<engine::Connection> m_connection;
    std::unique_ptr<engine::Statement> m_statement;
    std::vector<CursorColumn> m_columns;
    bool m_live = false;
    QString m_baseTable;                // quoted, live results only
    QString m_baseKey;                  // quoted rowid column of the base table, or a rowid name
    int m_keyColumn = -1;               // result column holding the rowid
    std::vector<QString> m_originNames; // quoted base column of each result column
    std::vector<QString> m_insertNames; // those, and the number column when not shown
    QString m_numberName;               // quoted column new rows are numbered in, if any
    int m_numberColumn = -1;            // its index in m_insertNames
    std::unique_ptr<engine::Statement> m_byKey;

    std::vector<qint64> m_keys; // live: rowid of each ordinal known so far
    // Live: rows written through this cursor (updated or inserted), all of them
    // among m_keys. Bounded by the user's edits, not by the result's size.
    std::set<qint64> m_touched;
    // Live, while a new run of the statement reads on: the keys taken before it.
    // A write through another dataset may have moved, added or dropped rows, so
    // the run skips these wherever they stand now rather than counting rows.
    std::set<qint64> m_taken;
    qint64 m_position = 0; // rows stepped in the statement's current run
    bool m_parked = true;  // the statement is reset; the next read runs it again
    bool m_done = false;   // the statement's rows are all known
    bool m_primed = false; // the first step's row is not taken yet
    CursorRow m_primedRow; // its values, and its key as locator
    qint64 m_total = -1;   // rows of a read-only result, once known
    CursorRow m_lastRow;   // the row stepped last
};
