// A table read by keyset paging on its rowid: every read is a range scan of the
// rowid b-tree ("key > last key ORDER BY key LIMIT n" and the reverse), so moves
// and jumps cost by the rows read, never by the size of the table.
#pragma once

#include "DataCursor.h"
#include "engine/Engine.h"

#include <map>
#include <memory>

class TableCursor : public DataCursor {
  public:
    TableCursor(std::shared_ptr<engine::Connection> connection, const QString &table,
                const std::vector<engine::ColumnInfo> &columns, const QString &rowidColumn);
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

  private:
    std::vector<CursorRow> rows(const QString &tail, const std::vector<QVariant> &arguments);
    engine::Statement &statement(const QString &sql);
    std::pair<qint64, qint64> keyRange();
    int countFrom(qint64 key, bool forward, int limit);

    std::shared_ptr<engine::Connection> m_connection;
    QString m_table;  // quoted
    QString m_key;    // quoted key column, or rowid
    QString m_select; // "SELECT <columns>, <key> FROM <table>"
    std::vector<CursorColumn> m_columns;
    std::vector<QString> m_columnNames; // quoted, for writes
    std::map<QString, std::unique_ptr<engine::Statement>> m_statements;
};
