#include "QueryCursor.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a hidden key column can go: before the FROM of a plain SELECT that reads
// one named table row for row (no DISTINCT, grouping, compound, join, or table
// list at its own level). -1 for any other statement. Quotes, comments and
// parentheses are stepped over, so a subquery in the condition may hold anything.
qsizetype hiddenKeyPlace(const QString &sql)
{
    struct Token {
        QString word; // upper case; "," or "(" for those marks
        qsizetype at;
    };
    std::vector<Token> tokens;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'-' && sql.mid(i, 2) == "--") {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'/' && sql.mid(i, 2) == "/*") {
            const qsizetype end = sql.indexOf("*/", i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            i = end < 0 ? sql.size() : end + 1; // a doubled quote reads as two quoted runs
        } else if (c == u'(') {
            if (depth == 0)
                tokens.push_back({"(", i});
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_') {
            qsizetype end = i;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_' || sql[end] == u'$'))
                ++end;
            if (depth == 0)
                tokens.push_back({sql.mid(i, end - i).toUpper(), i});
            i = end;
        } else {
            if (c == u',' && depth == 0)
                tokens.push_back({",", i});
            ++i;
        }
    }
    if (tokens.size() < 3 || tokens[0].word != "SELECT" || tokens[1].word == "DISTINCT")
        return -1;
    static const QStringList refused = {"UNION", "INTERSECT", "EXCEPT", "GROUP",  "HAVING",
                                        "JOIN",  "WINDOW",    "VALUES", "NATURAL"};
    qsizetype from = -1;
    bool inFrom = false;
    for (size_t t = 1; t < tokens.size(); ++t) {
        const QString &word = tokens[t].word;
        if (refused.contains(word))
            return -1;
        if (word == "FROM" && from < 0) {
            from = tokens[t].at;
            inFrom = true;
        } else if (word == "WHERE" || word == "ORDER" || word == "LIMIT") {
            inFrom = false;
        } else if (inFrom && (word == "," || word == "(")) {
            return -1; // a list of tables, a subquery or a table function
        }
    }
    return from;
}

} // namespace

QueryCursor::QueryCursor(std::shared_ptr<engine::Connection> connection, const QString &sql,
                         const std::vector<QVariant> &arguments, bool requestLive)
    : m_connection(std::move(connection))
{
    m_statement = std::make_unique<engine::Statement>(m_connection, sql);

    const int count = m_statement->columnCount();
    QString table;
    bool singleTable = count > 0;
    for (int c = 0; c < count; ++c) {
        const QString origin = m_statement->originTable(c);
        if (origin.isEmpty() || (!table.isEmpty() && origin.compare(table, Qt::CaseInsensitive) != 0))
            singleTable = false;
        if (table.isEmpty())
            table = origin;
    }
    const QString rowid = table.isEmpty() ? QString() : m_connection->rowidColumn(table);
    for (int c = 0; c < count; ++c) {
        CursorColumn column;
        column.name = m_statement->columnName(c);
        const QString origin = m_statement->originColumn(c);
        const bool isKey = !rowid.isEmpty() &&
                           m_statement->originTable(c).compare(table, Qt::CaseInsensitive) == 0 &&
                           origin.compare(rowid, Qt::CaseInsensitive) == 0;
        column.type = isKey ? ftAutoInc : fieldTypeForDeclaredType(m_statement->declaredType(c));
        if (isKey && m_keyColumn < 0)
            m_keyColumn = c;
        m_columns.push_back(column);
        m_originNames.push_back(engine::quoteIdentifier(origin));
    }
    // A table numbered by a column of its own has no column for its rowid, so the
    // result reads the rowid apart. Where the rowid has a column, a result
    // without it stays read-only, as before.
    QString key = engine::quoteIdentifier(rowid);
    if (requestLive && singleTable && !table.isEmpty() && rowid.isEmpty())
        key = addHiddenKey(sql, table);
    for (size_t i = 0; i < arguments.size(); ++i)
        m_statement->bind(int(i) + 1, arguments[i]);
    m_live = requestLive && singleTable && m_keyColumn >= 0;
    if (m_live) {
        m_baseTable = engine::quoteIdentifier(table);
        m_baseKey = key;
        QStringList names;
        for (const QString &name : m_originNames)
            names << name;
        m_byKey = std::make_unique<engine::Statement>(m_connection, "SELECT " + names.join(", ") + " FROM " +
                                                                        m_baseTable + " WHERE " + m_baseKey +
                                                                        " = ?");
        m_insertNames = m_originNames;
        if (rowid.isEmpty()) // else the engine numbers new rows
            findNumberColumn(table);
    }
}

QString QueryCursor::addHiddenKey(const QString &sql, const QString &table)
{
    // The rowid under a name no column of the table takes; a table that uses all
    // three, or has no rowid, gives a read-only result.
    const std::vector<engine::ColumnInfo> tableColumns = m_connection->columns(table);
    QString name;
    for (const char *candidate : {"rowid", "_rowid_", "oid"}) {
        const bool taken = std::any_of(tableColumns.begin(), tableColumns.end(), [&](const auto &column) {
            return column.name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0;
        });
        if (!taken) {
            name = QLatin1String(candidate);
            break;
        }
    }
    const qsizetype place = hiddenKeyPlace(sql);
    if (name.isEmpty() || place < 0)
        return {};
    const int count = int(m_columns.size());
    std::unique_ptr<engine::Statement> keyed;
    try {
        keyed = std::make_unique<engine::Statement>(m_connection,
                                                    sql.left(place) + ", " + name + " " + sql.mid(place));
    } catch (const EDBEngineError &) {
        return {};
    }
    if (keyed->columnCount() != count + 1 ||
        keyed->originTable(count).compare(table, Qt::CaseInsensitive) != 0)
        return {};
    m_statement = std::move(keyed);
    m_keyColumn = count; // past the columns the result shows
    return name;
}

void QueryCursor::findNumberColumn(const QString &table)
{
    // The first integer column that an index orders the whole table by numbers the
    // rows, as the table numbers them when shown in that order: a new row gets the
    // highest number plus one, never none.
    for (const engine::ColumnInfo &column : m_connection->columns(table)) {
        if (fieldTypeForDeclaredType(column.declaredType) != ftInteger ||
            !m_connection->hasIndexLedBy(table, column.name))
            continue;
        m_numberName = engine::quoteIdentifier(column.name);
        const auto shown = std::find(m_originNames.begin(), m_originNames.end(), m_numberName);
        m_numberColumn = int(shown - m_originNames.begin());
        if (shown == m_originNames.end())
            m_insertNames.push_back(m_numberName);
        else
            m_columns[size_t(m_numberColumn)].type = ftAutoInc;
        return;
    }
}

QueryCursor::~QueryCursor() = default;

void QueryCursor::park()
{
    if (!m_parked) {
        m_statement->reset();
        m_parked = true;
        m_primed = false;
        m_position = 0;
    }
}

void QueryCursor::noticeReset()
{
    // A write on the connection resets every statement part-way through its rows;
    // stepped rows and no longer busy means that happened, so read on as if parked.
    if (!m_parked && m_position > 0 && !m_statement->busy()) {
        m_parked = true;
        m_position = 0;
    }
}

void QueryCursor::runFirstStep()
{
    rewind();
    if (m_statement->step()) {
        // Kept as values, so that the row stays good whatever resets the
        // statement before the result is opened.
        m_primedRow.values.clear();
        for (int c = 0; c < int(m_columns.size()); ++c)
            m_primedRow.values.push_back(m_statement->value(c));
        m_primedRow.locator = m_keyColumn >= 0 ? m_statement->int64Value(m_keyColumn) : 0;
        m_primed = true;
        return;
    }
    m_done = true;
    if (!m_live)
        m_total = 0;
    park();
}

void QueryCursor::rewind()
{
    m_statement->reset();
    m_parked = false;
    m_primed = false;
    m_position = 0;
}

bool QueryCursor::stepNext(CursorRow *row)
{
    if (m_done)
        return false;
    noticeReset();
    // A live result picks up again after the rows it has taken, even when writes
    // since have dropped, added or moved rows: a write through another dataset of
    // the connection may have, so every row taken is skipped by its key, wherever
    // it stands now. A read-only one is positioned by rowAt before it steps.
    if (m_parked) {
        rewind();
        if (m_live)
            m_taken.insert(m_keys.begin(), m_keys.end());
    }
    // The row the first step stopped on comes first; it is the result's first
    // row, with nothing taken or written before it.
    const bool primed = m_primed;
    m_primed = false;
    if (!primed) {
        for (;;) {
            if (!m_statement->step()) {
                m_done = true;
                m_taken.clear();
                if (!m_live)
                    m_total = m_position;
                park();
                return false;
            }
            ++m_position;
            if (!m_live)
                break;
            const qint64 key = m_statement->int64Value(m_keyColumn);
            if (m_taken.count(key))
                continue; // taken already, wherever it stands now
            break;
        }
    } else {
        ++m_position;
    }
    if (m_live)
        m_keys.push_back(primed ? m_primedRow.locator : m_statement->int64Value(m_keyColumn));
    if (!row) {
        m_lastRow.locator = -1;
        return true;
    }
    if (primed) {
        row->values = std::move(m_primedRow.values);
    } else {
        row->values.clear();
        const int count = int(m_columns.size());
        row->values.reserve(count);
        for (int c = 0; c < count; ++c)
            row->values.push_back(m_statement->value(c));
    }
    if (m_live) {
        row->locator = qint64(m_keys.size()) - 1;
    } else {
        row->locator = m_position - 1;
        m_lastRow = *row;
    }
    return true;
}

void QueryCursor::takeRemainingKeys()
{
    if (!m_live)
        return;
    while (stepNext(nullptr)) {
    }
}

qint64 QueryCursor::rowCount() const
{
    return m_live ? qint64(m_keys.size()) : (m_total >= 0 ? m_total : m_position);
}

std::optional<CursorRow> QueryCursor::readByKey(qint64 ordinal)
{
    m_byKey->bind(1, m_keys[size_t(ordinal)]);
    std::optional<CursorRow> result;
    if (m_byKey->step()) {
        CursorRow row;
        row.locator = ordinal;
        for (int c = 0; c < int(m_columns.size()); ++c)
            row.values.push_back(m_byKey->value(c));
        result = std::move(row);
    }
    m_byKey->reset();
    return result;
}

std::optional<CursorRow> QueryCursor::rowAt(qint64 ordinal)
{
    if (ordinal < 0)
        return std::nullopt;
    if (m_live) {
        if (ordinal < qint64(m_keys.size()))
            return readByKey(ordinal);
        CursorRow row;
        while (qint64(m_keys.size()) <= ordinal)
            if (!stepNext(&row))
                return std::nullopt;
        return row;
    }
    if (m_total >= 0 && ordinal >= m_total)
        return std::nullopt;
    noticeReset();
    if (!m_parked && ordinal == m_position - 1 && m_lastRow.locator == ordinal)
        return m_lastRow;
    if (m_parked || ordinal < m_position) {
        m_done = false;
        rewind();
    }
    CursorRow row;
    while (m_position <= ordinal)
        if (!stepNext(&row))
            return std::nullopt;
    return row;
}

void QueryCursor::stepToEnd()
{
    if (!m_live && m_total >= 0)
        return;
    if (!m_live && m_parked) {
        m_done = false;
        rewind();
    }
    while (stepNext(nullptr)) {
    }
}

std::vector<CursorRow> QueryCursor::rowsFrom(qint64 start, int count)
{
    std::vector<CursorRow> rows;
    for (qint64 i = start; i < start + count; ++i) {
        std::optional<CursorRow> row = rowAt(i);
        if (!row)
            break;
        rows.push_back(std::move(*row));
    }
    return rows;
}

std::vector<CursorRow> QueryCursor::rowsUpTo(qint64 end, int count)
{
    std::vector<CursorRow> rows;
    for (qint64 i = std::max<qint64>(0, end - count); i < end; ++i)
        if (std::optional<CursorRow> row = rowAt(i))
            rows.push_back(std::move(*row));
    return rows;
}

std::vector<CursorRow> QueryCursor::first(int count)
{
    return rowsFrom(0, count);
}

std::vector<CursorRow> QueryCursor::last(int count)
{
    stepToEnd();
    return rowsUpTo(rowCount(), count);
}

std::vector<CursorRow> QueryCursor::after(const CursorRow &from, int count)
{
    return rowsFrom(from.locator + 1, count);
}

std::vector<CursorRow> QueryCursor::before(const CursorRow &from, int count)
{
    return rowsUpTo(from.locator, count);
}

std::optional<CursorRow> QueryCursor::seek(const CursorRow &from, int distance, int &moved)
{
    moved = 0;
    const qint64 target = std::max<qint64>(0, from.locator + distance);
    std::optional<CursorRow> row = rowAt(target);
    if (!row && distance > 0) {
        stepToEnd();
        const qint64 lastRow = rowCount() - 1;
        if (lastRow <= from.locator)
            return std::nullopt;
        row = rowAt(lastRow);
    }
    if (row)
        moved = int(row->locator - from.locator);
    return row;
}

std::optional<CursorRow> QueryCursor::reread(const CursorRow &row)
{
    return rowAt(row.locator);
}

double QueryCursor::approxPosition(const CursorRow &row)
{
    // Until the end is known, the rows seen so far stand for half of the result.
    const bool known = m_live ? m_done : m_total >= 0;
    const qint64 total = known ? rowCount() : std::max(rowCount(), row.locator + 1) * 2;
    if (total <= 1)
        return 0;
    return double(row.locator) / double(total - 1);
}

std::optional<CursorRow> QueryCursor::atApproxPosition(double fraction)
{
    stepToEnd();
    const qint64 total = rowCount();
    if (total == 0)
        return std::nullopt;
    return rowAt(qint64(std::llround(fraction * double(total - 1))));
}

int QueryCursor::knownCount() const
{
    if (m_live)
        return m_done ? int(m_keys.size()) : -1;
    return m_total >= 0 ? int(m_total) : -1;
}

qint64 QueryCursor::bookmarkOf(const CursorRow &row)
{
    if (m_live && row.locator >= 0 && row.locator < qint64(m_keys.size()))
        return m_keys[size_t(row.locator)];
    return row.locator;
}

std::optional<CursorRow> QueryCursor::atBookmark(qint64 bookmark)
{
    if (!m_live)
        return rowAt(bookmark);
    for (qint64 ordinal = 0;; ++ordinal) {
        if (ordinal == qint64(m_keys.size()) && !stepNext(nullptr))
            return std::nullopt;
        if (m_keys[size_t(ordinal)] == bookmark)
            return readByKey(ordinal);
    }
}

void QueryCursor::update(const CursorRow &row, const ColumnValues &values)
{
    if (!m_live || values.empty() || row.locator < 0 || row.locator >= qint64(m_keys.size()))
        return;
    takeRemainingKeys();
    const qint64 key = m_keys[size_t(row.locator)];
    m_touched.insert(key);
    updateRowByKey(*m_connection, m_baseTable, m_baseKey, m_originNames, values, key);
}

CursorRow QueryCursor::insert(const ColumnValues &values, const CursorRow *before)
{
    ColumnValues given;
    for (const auto &item : values)
        if (item.first != m_keyColumn && item.first != m_numberColumn) // numbered below or by the engine
            given.push_back(item);
    takeRemainingKeys();
    if (!m_numberName.isEmpty()) {
        // The table is held exclusively, so nobody takes the number in between.
        engine::Statement next(m_connection,
                               "SELECT coalesce(max(" + m_numberName + "), 0) + 1 FROM " + m_baseTable);
        given.push_back({m_numberColumn, next.step() ? next.value(0) : QVariant()});
    }
    qint64 position = before ? before->locator : -1;
    if (position < 0 || position > qint64(m_keys.size()))
        position = qint64(m_keys.size());
    const qint64 key = insertRow(*m_connection, m_baseTable, m_insertNames, given);
    m_keys.insert(m_keys.begin() + position, key);
    m_touched.insert(key);
    if (std::optional<CursorRow> stored = readByKey(position))
        return *stored;
    return CursorRow{position, {}};
}

void QueryCursor::remove(const CursorRow &row)
{
    if (!m_live || row.locator < 0 || row.locator >= qint64(m_keys.size()))
        return;
    takeRemainingKeys();
    const qint64 key = m_keys[size_t(row.locator)];
    deleteRowByKey(*m_connection, m_baseTable, m_baseKey, key);
    m_keys.erase(m_keys.begin() + row.locator);
    m_touched.erase(key);
    m_taken.erase(key); // the engine may give the number to a new row
}

std::optional<CursorRow> QueryCursor::refresh(const CursorRow *current)
{
    std::optional<qint64> key;
    if (m_live && current && current->locator >= 0 && current->locator < qint64(m_keys.size()))
        key = m_keys[size_t(current->locator)];
    m_keys.clear();
    m_touched.clear();
    m_taken.clear();
    m_done = false;
    m_total = -1;
    rewind();
    if (!current)
        return std::nullopt;
    if (!key)
        return *current;
    while (stepNext(nullptr))
        if (m_keys.back() == *key)
            return CursorRow{qint64(m_keys.size()) - 1, {}};
    return CursorRow{std::min<qint64>(current->locator, qint64(m_keys.size()) - 1), {}};
}
