// Runs another program to the end and hands back what it wrote; the engine tests
// use it for the administration command, the sqlite3 tool and the lock probe.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ProcessResult runProgram(const QString &program, const QStringList &arguments,
                                const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    // Blocks until the child ends; the children here are short-lived and never wait themselves.
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline ProcessResult runSqliteTool(const QString &database, const QString &sql)
{
    return runProgram(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database, sql});
}
