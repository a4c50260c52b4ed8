// ledger-engine-admin: sets up the engine's aliases and the stock database.
// Exit codes: 0 done, 1 the request failed, 2 the command line was wrong.
#include "platform/engine/Engine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

// Turns one command line into at most one engine call and an exit code. main drops the program
// name, takes the next argument as the command and compares it with each known name in turn.
// Results go to stdout; problems go to stderr, either through usageError, which adds the usage
// text, or as one line when the engine throws an Exception.
const char *const kUsage =
    "Usage: ledger-engine-admin <command> [arguments]\n"
    "\n"
    "Commands:\n"
    "  create-alias <alias> <database-file>\n"
    "      Writes the alias into the engine configuration and creates the database\n"
    "      with the stock table \"zakaz\" when it is missing. An existing table is\n"
    "      never emptied or changed.\n"
    "  show-alias <alias>\n"
    "      Prints the database file of the alias; fails when the alias is not set up.\n"
    "  --help\n"
    "      Shows this text.\n"
    "\n"
    "Configuration file: $LEDGER_ENGINE_CONFIG, else\n"
    "$XDG_CONFIG_HOME/ledger-engine/engine.ini (~/.config/ledger-engine/engine.ini).\n";

void printLine(FILE *stream, const QString &text)
{
    // The converted bytes are a temporary that lasts until the end of this statement, long enough
    // for fputs.
    std::fputs((text + u'\n').toUtf8().constData(), stream);
}

// Hands back the exit code, so main can report and leave in a single return.
int usageError(const QString &problem)
{
    printLine(stderr, QStringLiteral("ledger-engine-admin: %1").arg(problem));
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString command = args.at(0);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        if (command == QLatin1String("create-alias")) {
            // The list still holds the command itself, so two operands make three entries.
            if (args.size() != 3)
                return usageError(QStringLiteral("create-alias needs an alias and a database file"));
            // A relative file is taken from the current folder, and stored absolute.
            const QString database = QFileInfo(args.at(2)).absoluteFilePath();
            // The alias is written before the database is opened: if opening fails, the command
            // ends with 1 but the alias stays.
            engine::createStockDatabase(args.at(1), database);
            // One arg call with three values fills the places in a single pass, so a "%1" inside a
            // path stays as typed.
            printLine(stdout, QStringLiteral("Alias %1 -> %2 (configuration %3)")
                                  .arg(args.at(1), database, engine::Configuration::path()));
            return 0;
        }
        if (command == QLatin1String("show-alias")) {
            if (args.size() != 2)
                return usageError(QStringLiteral("show-alias needs an alias"));
            const auto alias = engine::Configuration::findAlias(args.at(1));
            // A missing alias comes back as an empty optional, not an exception, so the message is
            // made here.
            if (!alias) {
                printLine(stderr, QStringLiteral("ledger-engine-admin: %1")
                                      .arg(engine::messages::aliasNotFound(args.at(1))));
                return 1;
            }
            printLine(stdout, alias->databasePath);
            return 0;
        }
    } catch (const Exception &error) {
        printLine(stderr, QStringLiteral("ledger-engine-admin: %1").arg(error.Message()));
        return 1;
    }
    return usageError(QStringLiteral("unknown command: %1").arg(command));
}
