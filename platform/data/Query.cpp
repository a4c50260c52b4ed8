// TQuery: statement lines with ":Name" parameters, run once by ExecSQL or opened
// as a result (live when asked and possible).
//
// ExecSQL of a selecting statement keeps the statement it stepped, standing on
// its first row: when the query is opened next with the same text, parameter
// values and settings, the result takes that statement over instead of running
// it again, so a search run and then opened costs one scan and one sort.
#include "DataMessages.h"
#include "QueryCursor.h"
#include "SqlParameters.h"
#include "platform/data/DB.h"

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

bool sameArguments(const std::vector<QVariant> &a, const std::vector<QVariant> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].typeId() != b[i].typeId() || a[i].isNull() != b[i].isNull() || a[i] != b[i])
            return false;
    return true;
}

} // namespace

// The statement ExecSQL ran, with what it was run with.
struct TQuery::RanStatement {
    std::unique_ptr<QueryCursor> cursor;
    QString text;
    std::vector<QVariant> arguments;
    bool live = false;
    std::shared_ptr<engine::Connection> connection;
    quint64 writes = 0; // the connection's writes started when it ran
};

TQuery::TQuery(TComponent *Owner) : TDBDataSet(Owner)
{
    m_sql.OnChange = [this] { sqlChanged(); };
}

TQuery::~TQuery()
{
    m_sql.OnChange = nullptr;
    m_ran.reset();
    Close();
}

void TQuery::sqlChanged()
{
    m_ran.reset();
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
    m_ran.reset();
    const ParsedStatement parsed = parseStatementParameters(m_sql.Text());
    if (parsed.text.trimmed().isEmpty())
        raiseDataSetError(this, datamsg::NoSqlStatement);
    std::shared_ptr<engine::Connection> connection = databaseConnection();
    std::vector<QVariant> arguments = argumentsFor(parsed, m_params);
    auto cursor = std::make_unique<QueryCursor>(connection, parsed.text, arguments, m_requestLive);
    const bool selecting = !cursor->columns().empty();
    cursor->runFirstStep();
    const quint64 writes = connection->writesStarted();
    if (selecting)
        m_ran.reset(new RanStatement{std::move(cursor), parsed.text, std::move(arguments), m_requestLive,
                                     std::move(connection), writes});
}

std::unique_ptr<DataCursor> TQuery::openCursor()
{
    const ParsedStatement parsed = parseStatementParameters(m_sql.Text());
    if (parsed.text.trimmed().isEmpty())
        raiseDataSetError(this, datamsg::NoSqlStatement);
    std::shared_ptr<engine::Connection> connection = databaseConnection();
    std::vector<QVariant> arguments = argumentsFor(parsed, m_params);
    std::unique_ptr<RanStatement> ran = std::move(m_ran);
    // A write since the run may have changed the rows: its first row, kept as it
    // was, would stand beside the rows read afresh, doubled or in a wrong place.
    if (ran && ran->text == parsed.text && ran->live == m_requestLive && ran->connection == connection &&
        ran->writes == connection->writesStarted() && sameArguments(ran->arguments, arguments))
        return std::move(ran->cursor);
    return std::make_unique<QueryCursor>(connection, parsed.text, arguments, m_requestLive);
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
