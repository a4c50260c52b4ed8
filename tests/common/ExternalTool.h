// Running another program on the test database, as a user's other tools would:
// what it reports is what is on disk, not what the program's connection holds.
#pragma once

#include "common/EngineFixture.h"

#include <QProcess>
#include <QString>
#include <QStringList>

struct ToolResult {
    int exitCode = -1; // -1: the program crashed or could not start
    QString out;
    QString err;
};

inline ToolResult runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// The standard sqlite3 tool running `sql` on the fixture's database file.
inline ToolResult sqliteTool(const EngineFixture &fixture, const QString &sql)
{
    return runTool("sqlite3", {"-batch", fixture.databasePath(), sql});
}
