// Counts how often the engine starts running statements whose text holds a
// given piece (case-insensitive), on the connection of the default session's
// alias "Zakaz": a search that runs its statement twice shows up as two runs.
#pragma once

#include "platform/engine/Engine.h"

#include <QString>
#include <sqlite3.h>

class StatementRuns {
  public:
    explicit StatementRuns(const QString &piece) : m_piece(piece)
    {
        m_connection = engine::Session::named("Default").connection("Zakaz");
        sqlite3_trace_v2(m_connection->handle(), SQLITE_TRACE_STMT, &StatementRuns::traced, this);
    }
    ~StatementRuns() { sqlite3_trace_v2(m_connection->handle(), 0, nullptr, nullptr); }
    StatementRuns(const StatementRuns &) = delete;
    StatementRuns &operator=(const StatementRuns &) = delete;

    int count() const { return m_count; }
    void clear() { m_count = 0; }

  private:
    static int traced(unsigned, void *context, void *statement, void *)
    {
        auto *self = static_cast<StatementRuns *>(context);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
        if (sql.contains(self->m_piece, Qt::CaseInsensitive))
            ++self->m_count;
        return 0;
    }

    std::shared_ptr<engine::Connection> m_connection;
    QString m_piece;
    int m_count = 0;
};
