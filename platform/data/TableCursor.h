// A table read by keyset paging: every read is a range scan of a b-tree ("key >
// last key ORDER BY key LIMIT n" and the reverse), so moves and jumps cost by the
// rows read, never by the size of the table. The key is the rowid, or an ordering
// column with an index of its own; then rows order by (column, rowid), which that
// index holds, and a row is still found and written by its rowid.
#pragma once

#include "DataCursor.h"
#include "platform/engine/Engine.h"

#include <map>
#include <memory>

class TableCursor : public DataCursor {
  public:
    // `orderColumn` empty or the rowid column: rowid order.
    TableCursor(std::shared_ptr<engine::Connection> connection, const QString &table,
                const std::vector<engine::ColumnInfo> &columns, const QString &rowidColumn,
                const QString &orderColumn = {});
    ~TableCursor() override;

    const std::vector<CursorColumn> &columns() const override { return m_columns; }
    bool canModify() const override { return true; }
    std::vector<CursorRow> first(int count) override;
    std::vector<CursorRow> last(int count) override;
    std::vector<CursorRow> after(const CursorRow &row, int count) override;
    std::vector<CursorRow> before(const CursorRow &row, int count) override;
    std::optional<CursorRow> seek(const CursorRow &from, int distance, int &moved) override;
    std::optional<CursorRow> reread(const CursorRow &row) override;
    double approxPosition(const CursorRow &row) override;
    std::optional<CursorRow> atApproxPosition(double fraction) override;
    void update(const CursorRow &row, const ColumnValues &values) override;
    CursorRow insert(const ColumnValues &values, const CursorRow *before) override;
    void remove(const CursorRow &row) override;
    // Rows whose ordering column is empty have no place in its order.
    bool hasUnorderedRows();

  private:
    std::vector<CursorRow> rows(const QString &tail, const std::vector<QVariant> &arguments);
    engine::Statement &statement(const QString &sql);
    std::pair<qint64, qint64> keyRange();
    int countFrom(const CursorRow &row, bool forward, int limit);
    bool byIndex() const { return !m_order.isEmpty(); }
    // Rows strictly after (forward) or before a row, in order, and its arguments.
    QString beyond(bool forward) const;
    std::vector<QVariant> beyondArguments(const CursorRow &row);
    QString orderBy(bool forward) const;
    QVariant orderValue(const CursorRow &row); // the row's ordering column

    std::shared_ptr<engine::Connection> m_connection;
    QString m_table; // quoted
    QString m_key;   // quoted rowid column, or rowid: finds and writes a row
    QString m_order; // quoted ordering column with its own index; empty: rowid order
    int m_orderColumn = -1;
    std::pair<qint64, QVariant> m_removed{-1, {}}; // the last row removed, and its order
    QString m_select;                              // "SELECT <columns>, <key> FROM <table>"
    std::vector<CursorColumn> m_columns;
    std::vector<QString> m_columnNames; // quoted, for writes
    std::map<QString, std::unique_ptr<engine::Statement>> m_statements;
};
