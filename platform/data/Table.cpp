// TTable: a table of an alias, opened exclusively when asked, in the order of
// the index its IndexFieldNames names.
#include "DataMessages.h"
#include "TableCursor.h"
#include "data/DB.h"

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
    if (!m_indexFieldNames.isEmpty()) {
        // Rows are paged in rowid order, so the index named must be led by the rowid column.
        const bool rowidIndex =
            !rowid.isEmpty() && m_indexFieldNames.compare(rowid, Qt::CaseInsensitive) == 0;
        if (!rowidIndex || !connection->hasIndexLedBy(m_tableName, m_indexFieldNames))
            raiseDataSetError(this, datamsg::NoIndex, {m_indexFieldNames});
    }
    return std::make_unique<TableCursor>(connection, m_tableName, columns, rowid);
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
