// TQuery: statement lines with ":Name" parameters, run once by ExecSQL or opened
// as a result (live when asked and possible).
#include "DataMessages.h"
#include "QueryCursor.h"
#include "SqlParameters.h"
#include "data/DB.h"

namespace {

std::vector<QVariant> argumentsFor(const ParsedStatement &parsed, const TParams &params)
{
    std::vector<QVariant> arguments;
    for (const QString &name : parsed.names) {
        TParam *param = params.FindParam(name);
        arguments.push_back(param ? param->Value() : QVariant());
    }
    return arguments;
}

} // namespace

TQuery::TQuery(TComponent *Owner) : TDBDataSet(Owner)
{
    m_sql.OnChange = [this] { sqlChanged(); };
}

TQuery::~TQuery()
{
    m_sql.OnChange = nullptr;
    Close();
}

void TQuery::sqlChanged()
{
    Close();
    m_params.parseFrom(m_sql.Text());
}

TParam *TQuery::ParamByName(const String &name)
{
    TParam *param = m_params.FindParam(name);
    if (!param)
        raiseDataSetError(this, datamsg::ParamNotFound, {name});
    return param;
}

void TQuery::ExecSQL()
{
    if (Active())
        raiseDataSetError(this, datamsg::OpenDataSet);
    const ParsedStatement parsed = parseStatementParameters(m_sql.Text());
    if (parsed.text.trimmed().isEmpty())
        raiseDataSetError(this, datamsg::NoSqlStatement);
    std::shared_ptr<engine::Connection> connection = databaseConnection();
    engine::Statement statement(connection, parsed.text);
    const std::vector<QVariant> arguments = argumentsFor(parsed, m_params);
    for (size_t i = 0; i < arguments.size(); ++i)
        statement.bind(int(i) + 1, arguments[i]);
    statement.step();
}

std::unique_ptr<DataCursor> TQuery::openCursor()
{
    const ParsedStatement parsed = parseStatementParameters(m_sql.Text());
    if (parsed.text.trimmed().isEmpty())
        raiseDataSetError(this, datamsg::NoSqlStatement);
    return std::make_unique<QueryCursor>(databaseConnection(), parsed.text, argumentsFor(parsed, m_params),
                                         m_requestLive);
}

bool TQuery::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "SQL.Strings")
        m_sql.Assign(value.toStringList());
    else if (name == "RequestLive")
        m_requestLive = value.toBool();
    else if (name == "Filtered")
        m_filtered = value.toBool(); // no filter text or event: every row passes
    else if (name == "AutoRefresh")
        m_autoRefresh = value.toBool();
    else
        return TDBDataSet::SetStoredProperty(name, value, context);
    return true;
}
