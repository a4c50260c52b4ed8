// Sessions by name, each with at most one connection per alias.
#include "Engine.h"

#include <map>

namespace engine {

namespace {

std::map<QString, Session> &sessions()
{
    // Built on first use and kept for the whole run. Adding a session to a std::map does not move
    // the others, so references handed out by Session::named stay valid.
    static std::map<QString, Session> all;
    return all;
}

} // namespace

Session &Session::named(const QString &name)
{
    // The empty name, "Default" and "DEFAULT" all give the key "default", and indexing the map
    // creates a session that is not there yet.
    const QString key = name.isEmpty() ? QStringLiteral("default") : name.toLower();
    return sessions()[key];
}

std::shared_ptr<Connection> Session::connection(const QString &alias)
{
    if (std::shared_ptr<Connection> open = openConnection(alias))
        return open;
    const std::optional<Alias> found = Configuration::findAlias(alias);
    if (!found)
        throw EDBEngineError(messages::aliasNotFound(alias));
    if (found->driver != QLatin1String("SQLITE"))
        throw EDBEngineError(messages::driverNotSupported(found->name, found->driver));
    // The constructor is private, so std::make_shared cannot be used here. The connection joins
    // the list only once it is built; if opening throws, the session keeps nothing and a later
    // call tries again.
    std::shared_ptr<Connection> connection(new Connection(found->name, found->databasePath));
    m_connections.push_back(connection);
    return connection;
}

std::shared_ptr<Connection> Session::openConnection(const QString &alias) const
{
    for (const auto &connection : m_connections) {
        if (connection->alias().compare(alias, Qt::CaseInsensitive) == 0)
            return connection;
    }
    return nullptr;
}

void Session::closeAll()
{
    // Datasets still holding a connection keep it open until they let go.
    m_connections.clear();
}

void Session::closeAllSessions()
{
    // Sessions are emptied but stay in the map, so references to them remain usable.
    for (auto &[name, session] : sessions())
        session.closeAll();
}

} // namespace engine
