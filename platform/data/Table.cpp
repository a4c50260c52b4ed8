// TTable: a table of an alias, opened exclusively when asked, in the order of
// the index its IndexFieldNames names.
#include "DataMessages.h"
#include "TableCursor.h"
#include "platform/data/DB.h"

TTable::TTable(TComponent *Owner) : TDBDataSet(Owner) {}

std::unique_ptr<DataCursor> TTable::openCursor()
{
    if (m_tableName.isEmpty())
        raiseDataSetError(this, datamsg::MissingTableName);
    std::shared_ptr<engine::Connection> connection = databaseConnection();
    const std::vector<engine::ColumnInfo> columns = connection->columns(m_tableName);
    if (m_exclusive)
        connection->acquireExclusive(m_tableName);
    const QString rowid = connection->rowidColumn(m_tableName);
    // Rows are paged through the index on the field named: the rowid itself, or
    // any index that SQLite can use to order the whole table by that column.
    QString orderColumn;
    if (!m_indexFieldNames.isEmpty()) {
        for (const engine::ColumnInfo &column : columns)
            if (column.name.compare(m_indexFieldNames, Qt::CaseInsensitive) == 0)
                orderColumn = column.name;
        if (orderColumn.isEmpty() || !connection->hasIndexLedBy(m_tableName, orderColumn))
            raiseDataSetError(this, datamsg::NoIndex, {m_indexFieldNames});
    }
    // Writing here would put an index that another tool keeps in NOCASE order out of order.
    connection->checkTextIndexes(m_tableName);
    auto cursor = std::make_unique<TableCursor>(connection, m_tableName, columns, rowid, orderColumn);
    if (cursor->hasUnorderedRows())
        raiseDataSetError(this, datamsg::RowsWithoutKey, {orderColumn});
    return cursor;
}

bool TTable::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "TableName")
        m_tableName = value.toString();
    else if (name == "Exclusive")
        m_exclusive = value.toBool();
    else if (name == "IndexFieldNames")
        m_indexFieldNames = value.toString();
    else
        return TDBDataSet::SetStoredProperty(name, value, context);
    return true;
}
