// engine_lock_probe <alias> <table> [read]: opens the alias through the engine in
// this separate process and takes the exclusive lock (or, with "read", counts the
// table's rows). Prints "ok" or the engine's message; exit 0 or 1.
#include "platform/engine/Engine.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    try {
        auto connection = engine::Session::named(QStringLiteral("Default")).connection(args.at(1));
        if (args.size() > 3 && args.at(3) == QLatin1String("read")) {
            engine::Statement count(connection, QStringLiteral("SELECT count(*) FROM %1").arg(args.at(2)));
            count.step();
            std::printf("ok %lld\n", static_cast<long long>(count.int64Value(0)));
        } else {
            connection->acquireExclusive(args.at(2));
            std::printf("ok\n");
        }
        return 0;
    } catch (const Exception &error) {
        std::printf("%s: %s\n", error.ClassName().toUtf8().constData(), error.Message().toUtf8().constData());
        return 1;
    }
}
