/*
 * Reads and writes one SQLite table through a cursor that holds no open read and counts no rows: a
 * row is found again by the rowid in its locator, and its neighbours by comparing keys. The
 * constructor builds a SELECT that the reading methods complete with a tail and run through
 * rows(). Order is by rowid, or by one indexed column with the rowid settling equal values, and
 * orderBy, beyond and beyondArguments have to agree on it. remove() notes the ordering value of
 * the row it deletes so that paging can go on from there. The free functions at the end build the
 * SQL for the writes.
 */
#include "TableCursor.h"

#include <algorithm>
#include <cmath>

// The first match wins, by substring: "VARCHAR(20)" holds CHAR and gives ftString, "BIGINT" gives
// ftInteger, and a name matching nothing, such as "NUMERIC", falls through to ftFloat.
TFieldType fieldTypeForDeclaredType(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.isEmpty() || type.contains("BLOB"))
        return ftUnknown;
    if (type.contains("INT"))
        return ftInteger;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return ftString;
    return ftFloat; // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL
}

TableCursor::TableCursor(std::shared_ptr<engine::Connection> connection, const QString &table,
                         const std::vector<engine::ColumnInfo> &columns, const QString &rowidColumn,
                         const QString &orderColumn)
    : m_connection(std::move(connection)), m_table(engine::quoteIdentifier(table)),
      m_key(rowidColumn.isEmpty() ? QString("rowid") : engine::quoteIdentifier(rowidColumn))
{
    // Ordering by the rowid's own column needs no second key, so m_order is then left unset and
    // the plain rowid order applies.
    const bool byColumn =
        !orderColumn.isEmpty() && orderColumn.compare(rowidColumn, Qt::CaseInsensitive) != 0;
    QStringList list;
    for (const engine::ColumnInfo &column : columns) {
        CursorColumn c;
        c.name = column.name;
        c.type = fieldTypeForDeclaredType(column.declaredType);
        if (!rowidColumn.isEmpty() && column.name.compare(rowidColumn, Qt::CaseInsensitive) == 0)
            c.type = ftAutoInc;
        if (byColumn && column.name.compare(orderColumn, Qt::CaseInsensitive) == 0) {
            m_order = engine::quoteIdentifier(column.name);
            // Taken before the push_back below, so the size is the index this column is about to
            // get.
            m_orderColumn = int(m_columns.size());
            if (c.type == ftInteger) // numbered by the engine on insert, as the rowid would be
                c.type = ftAutoInc;
        }
        m_columns.push_back(c);
        m_columnNames.push_back(engine::quoteIdentifier(column.name));
        list << m_columnNames.back();
    }
    // The key goes after the shown columns, at result index m_columns.size(), where rows() picks
    // it up as the locator.
    list << m_key;
    m_select = "SELECT " + list.join(", ") + " FROM " + m_table;
}

TableCursor::~TableCursor() = default;

// Statements are prepared once for each SQL text and kept. Counts, keys and offsets are therefore
// bound as parameters, not written into the text, or each page would add another statement.
// Callers reset the statement when they are done with it.
engine::Statement &TableCursor::statement(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, std::make_unique<engine::Statement>(m_connection, sql)).first;
    return *it->second;
}

// Every read runs to its end and resets its statement, so a table never holds
// the connection's read transaction between reads.
std::vector<CursorRow> TableCursor::rows(const QString &tail, const std::vector<QVariant> &arguments)
{
    engine::Statement &stmt = statement(m_select + tail);
    // SQLite numbers parameters from 1, the vector from 0.
    for (size_t i = 0; i < arguments.size(); ++i)
        stmt.bind(int(i) + 1, arguments[i]);
    std::vector<CursorRow> result;
    const int columnCount = int(m_columns.size());
    try {
        while (stmt.step()) {
            CursorRow row;
            row.values.reserve(columnCount);
            for (int c = 0; c < columnCount; ++c)
                row.values.push_back(stmt.value(c));
            row.locator = stmt.int64Value(columnCount);
            result.push_back(std::move(row));
        }
    } catch (...) {
        // The statement is kept for reuse, so a failed read has to reset it too before the error
        // goes on.
        stmt.reset();
        throw;
    }
    stmt.reset();
    return result;
}

// Both terms take the same direction, so the backward order is the exact mirror of the forward
// one, even among rows with equal values.
QString TableCursor::orderBy(bool forward) const
{
    const QString direction = forward ? QString() : QString(" DESC");
    if (!byIndex())
        return " ORDER BY " + m_key + direction;
    return " ORDER BY " + m_order + direction + ", rowid" + direction;
}

// Condition for the rows strictly past a given one in the order. From value 5 with rowid 9,
// forward, it admits (5, 10) and (6, 1) but not (5, 8) or the row itself.
QString TableCursor::beyond(bool forward) const
{
    const QString side = forward ? QString(" > ?") : QString(" < ?");
    if (!byIndex())
        return m_key + side;
    // The range on the ordering column alone is what lets SQLite seek in its index;
    // the rest only settles rows with the same value.
    return m_order + (forward ? " >= ?" : " <= ?") + " AND (" + m_order + side + " OR rowid" + side + ")";
}

// Follows the placeholders of beyond(): the ordering value twice, then the rowid. Callers append
// their LIMIT or OFFSET value after these.
std::vector<QVariant> TableCursor::beyondArguments(const CursorRow &row)
{
    if (!byIndex())
        return {row.locator};
    const QVariant order = orderValue(row);
    return {order, order, row.locator};
}

// Looks the value up by rowid instead of taking it from row.values, so a row whose ordering value
// has changed since it was read pages from where it stands now.
QVariant TableCursor::orderValue(const CursorRow &row)
{
    engine::Statement &stmt = statement("SELECT " + m_order + " FROM " + m_table + " WHERE rowid = ?");
    stmt.bind(1, row.locator);
    QVariant value;
    const bool found = stmt.step();
    if (found)
        value = stmt.value(0);
    stmt.reset();
    if (!found && m_removed.first == row.locator)
        value = m_removed.second; // a row just removed still marks its place
    return value;
}

std::vector<CursorRow> TableCursor::first(int count)
{
    return rows(orderBy(true) + " LIMIT ?", {count});
}

std::vector<CursorRow> TableCursor::last(int count)
{
    // Read backward so that LIMIT keeps the end of the table, then turned round: with rowids 1 to
    // 9 and a count of 3 it reads 9, 8, 7 and returns 7, 8, 9.
    std::vector<CursorRow> result = rows(orderBy(false) + " LIMIT ?", {count});
    std::reverse(result.begin(), result.end());
    return result;
}

std::vector<CursorRow> TableCursor::after(const CursorRow &row, int count)
{
    std::vector<QVariant> arguments = beyondArguments(row);
    arguments.push_back(count);
    return rows(" WHERE " + beyond(true) + orderBy(true) + " LIMIT ?", arguments);
}

std::vector<CursorRow> TableCursor::before(const CursorRow &row, int count)
{
    std::vector<QVariant> arguments = beyondArguments(row);
    arguments.push_back(count);
    // Reading backward makes LIMIT keep the rows nearest to the given one; ascending order would
    // keep the table's first rows instead.
    std::vector<CursorRow> result = rows(" WHERE " + beyond(false) + orderBy(false) + " LIMIT ?", arguments);
    std::reverse(result.begin(), result.end());
    return result;
}

// The LIMIT inside the subquery stops the count at `limit`, so the cost depends on the distance
// asked for and not on the table's size.
int TableCursor::countFrom(const CursorRow &row, bool forward, int limit)
{
    const QString sql =
        "SELECT count(*) FROM (SELECT 1 FROM " + m_table + " WHERE " + beyond(forward) + " LIMIT ?)";
    engine::Statement &stmt = statement(sql);
    std::vector<QVariant> arguments = beyondArguments(row);
    arguments.push_back(limit);
    for (size_t i = 0; i < arguments.size(); ++i)
        stmt.bind(int(i) + 1, arguments[i]);
    int count = 0;
    if (stmt.step())
        count = int(stmt.int64Value(0));
    stmt.reset();
    return count;
}

// Goes as far as it can when the table ends early, and `moved` tells the signed distance covered.
// With distance -10 and four rows before, OFFSET 9 finds nothing, countFrom gives 4, OFFSET 3
// reads the first row and moved is -4.
std::optional<CursorRow> TableCursor::seek(const CursorRow &from, int distance, int &moved)
{
    moved = 0;
    if (distance == 0)
        return reread(from);
    const bool forward = distance > 0;
    const int steps = std::abs(distance);
    const QString tail = " WHERE " + beyond(forward) + orderBy(forward) + " LIMIT 1 OFFSET ?";
    std::vector<QVariant> arguments = beyondArguments(from);
    // The condition already leaves out the starting row, so one step is OFFSET 0.
    arguments.push_back(steps - 1);
    std::vector<CursorRow> found = rows(tail, arguments);
    if (!found.empty()) {
        moved = distance;
        return found.front();
    }
    const int available = countFrom(from, forward, steps);
    if (available == 0)
        return std::nullopt;
    // The offset is the last argument; replacing it reuses the same statement and key values.
    arguments.back() = available - 1;
    found = rows(tail, arguments);
    if (found.empty())
        return std::nullopt;
    moved = forward ? available : -available;
    return found.front();
}

std::optional<CursorRow> TableCursor::reread(const CursorRow &row)
{
    std::vector<CursorRow> found = rows(" WHERE " + m_key + " = ?", {row.locator});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::pair<qint64, qint64> TableCursor::keyRange()
{
    // Two subqueries: SQLite answers a lone min() or max() from the b-tree's edge,
    // but scans the whole table for both in one select.
    const QString key = byIndex() ? m_order : m_key;
    engine::Statement &stmt = statement("SELECT (SELECT min(" + key + ") FROM " + m_table +
                                        "), (SELECT max(" + key + ") FROM " + m_table + ")");
    std::pair<qint64, qint64> range{0, 0};
    // On an empty table min() is NULL and the range stays 0 to 0.
    if (stmt.step() && !stmt.isNull(0))
        range = {stmt.int64Value(0), stmt.int64Value(1)};
    stmt.reset();
    return range;
}

// Places the row by its key's value between the lowest and highest, without counting: with keys 1
// to 101, key 26 gives 0.25. Gaps in the keys shift the result. An empty table or a single key
// gives 0, which also avoids dividing by zero.
double TableCursor::approxPosition(const CursorRow &row)
{
    const auto [low, high] = keyRange();
    if (high <= low)
        return 0;
    const qint64 key = byIndex() ? orderValue(row).toLongLong() : row.locator;
    return double(key - low) / double(high - low);
}

// The reverse of approxPosition: with keys 1 to 101, 0.25 aims at key 26 and takes the first row
// at or after it, so a gap leads to the next row present. A target past the end falls back to the
// last row, and only an empty table gives nothing.
std::optional<CursorRow> TableCursor::atApproxPosition(double fraction)
{
    const auto [low, high] = keyRange();
    const qint64 target = low + qint64(std::llround(double(high - low) * fraction));
    const QString key = byIndex() ? m_order : m_key;
    std::vector<CursorRow> found = rows(" WHERE " + key + " >= ?" + orderBy(true) + " LIMIT 1", {target});
    if (found.empty())
        found = last(1);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

void TableCursor::update(const CursorRow &row, const ColumnValues &values)
{
    // With no values the SET list would be empty, which is not valid SQL.
    if (!values.empty())
        updateRowByKey(*m_connection, m_table, m_key, m_columnNames, values, row.locator);
}

// The second argument is ignored, since a row's place follows from its key. Values given for
// ftAutoInc columns are dropped.
CursorRow TableCursor::insert(const ColumnValues &values, const CursorRow *)
{
    ColumnValues given;
    for (const auto &item : values)
        if (m_columns[item.first].type != ftAutoInc) // the engine numbers new rows
            given.push_back(item);
    // If the highest number is 41 the new row gets 42; in an empty table coalesce makes it 1.
    if (byIndex() && m_columns[m_orderColumn].type == ftAutoInc) {
        // The next number after the highest, read from the index's edge; the table
        // is held exclusively, so nobody takes it in between.
        engine::Statement &next = statement("SELECT coalesce(max(" + m_order + "), 0) + 1 FROM " + m_table);
        QVariant number;
        if (next.step())
            number = next.value(0);
        next.reset();
        given.push_back({m_orderColumn, number});
    }
    CursorRow row;
    row.locator = insertRow(*m_connection, m_table, m_columnNames, given);
    // Read back so that the caller sees the number and any defaults the table filled in; otherwise
    // the row carries only its locator.
    if (std::optional<CursorRow> stored = reread(row))
        return *stored;
    return row;
}

// A comparison with NULL is never true in SQL, so paging by beyond() could not reach rows without
// an ordering value.
bool TableCursor::hasUnorderedRows()
{
    if (!byIndex())
        return false;
    engine::Statement &stmt =
        statement("SELECT 1 FROM " + m_table + " WHERE " + m_order + " IS NULL LIMIT 1");
    const bool found = stmt.step();
    stmt.reset();
    return found;
}

void TableCursor::remove(const CursorRow &row)
{
    // Has to come before the delete, while the value can still be read. In rowid order the locator
    // alone marks the place.
    if (byIndex())
        m_removed = {row.locator, orderValue(row)};
    deleteRowByKey(*m_connection, m_table, m_key, row.locator);
}

// ---- writes shared with live query results ----

void updateRowByKey(engine::Connection &connection, const QString &table, const QString &key,
                    const std::vector<QString> &names, const ColumnValues &values, qint64 keyValue)
{
    // Table, key and column names go into the SQL as they stand, so they must arrive quoted; the
    // values are bound. Each value's column is an index into `names`.
    QStringList assignments;
    std::vector<QVariant> arguments;
    for (const auto &[column, value] : values) {
        assignments << names[column] + " = ?";
        arguments.push_back(value);
    }
    // The key's placeholder stands in the WHERE clause, after all the assignments, so its value
    // goes last.
    arguments.push_back(keyValue);
    connection.execute("UPDATE " + table + " SET " + assignments.join(", ") + " WHERE " + key + " = ?",
                       arguments);
}

qint64 insertRow(engine::Connection &connection, const QString &table, const std::vector<QString> &names,
                 const ColumnValues &values)
{
    QStringList columns, marks;
    std::vector<QVariant> arguments;
    for (const auto &[column, value] : values) {
        columns << names[column];
        marks << "?";
        arguments.push_back(value);
    }
    // SQLite accepts no empty column list, so a row without values needs this form.
    if (columns.isEmpty())
        connection.execute("INSERT INTO " + table + " DEFAULT VALUES");
    else
        connection.execute("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" +
                               marks.join(", ") + ")",
                           arguments);
    // SQLite keeps this per connection, so it has to be read before another insert runs on it.
    return connection.lastInsertRowid();
}

void deleteRowByKey(engine::Connection &connection, const QString &table, const QString &key, qint64 keyValue)
{
    connection.execute("DELETE FROM " + table + " WHERE " + key + " = ?", {keyValue});
}
