// Aliases from the engine's configuration file and the one connection per alias.
#include "QtPrinting.h"
#include "common/EngineFixture.h"
#include "platform/engine/Engine.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The tests put text into the fixture's configuration file or change the environment, then ask
// Configuration where the file is and what an alias means, or ask a Session to open one. Lookups
// go from alias name to section, then to a driver and an absolute database path, and Session
// builds its shared connections on that. Environment changes affect the whole process, so the test
// that makes them undoes them through guards.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A fatal assertion leaves only this function, which is why it returns void; the calling test
    // goes on and fails later.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Remembers one environment variable when built and puts it back when destroyed, so the
// restoration happens even if an assertion leaves the test early.
class EnvironmentGuard {
  public:
    explicit EnvironmentGuard(const char *name)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
    }
    ~EnvironmentGuard()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one; the flag
        // keeps the two apart so that an unset one is removed again.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(ConfigurationTest, DefaultLocationFollowsXdgConfigHome)
{
    EnvironmentGuard config("LEDGER_ENGINE_CONFIG");
    EnvironmentGuard xdg("XDG_CONFIG_HOME");
    // This variable outranks XDG_CONFIG_HOME, as the last check shows, so it has to be out of the
    // way first.
    qunsetenv("LEDGER_ENGINE_CONFIG");
    qputenv("XDG_CONFIG_HOME", "/tmp/zorvel-xdg");
    EXPECT_EQ(engine::Configuration::path(), QStringLiteral("/tmp/zorvel-xdg/ledger-engine/engine.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(engine::Configuration::path(),
              QDir::homePath() + QStringLiteral("/.config/ledger-engine/engine.ini"));
    qputenv("LEDGER_ENGINE_CONFIG", "/somewhere/own.ini");
    EXPECT_EQ(engine::Configuration::path(), QStringLiteral("/somewhere/own.ini"));
}

TEST(ConfigurationTest, ResolvesAliasesCaseInsensitivelyAndRelativeToTheFile)
{
    EngineFixture fixture(false);
    writeFile(fixture.configPath(), "; stock ledger\n"
                                    "[Other]\nDatabase=/data/other.db\n\n"
                                    "[ZAKAZ]\n"
                                    "Driver = sqlite\n"
                                    "Database = data/склад.db   ; next to the configuration\n");
    const struct {
        const char *alias;
        bool found;
        QString path;
    } cases[] = {
        {"Zakaz", true, fixture.folder() + QStringLiteral("/data/склад.db")},
        {"zakaz", true, fixture.folder() + QStringLiteral("/data/склад.db")},
        {"Other", true, QStringLiteral("/data/other.db")},
        {"Missing", false, {}},
    };
    // Both spellings find [ZAKAZ], and its relative path is joined to the folder of the
    // configuration file, while the absolute path of Other stays as written.
    for (const auto &c : cases) {
        const auto alias = engine::Configuration::findAlias(QString::fromUtf8(c.alias));
        ASSERT_EQ(alias.has_value(), c.found) << c.alias;
        if (alias) {
            EXPECT_EQ(alias->databasePath, c.path);
            // The driver is compared in capitals: "sqlite" comes back as SQLITE, and so does the
            // section that names no driver.
            EXPECT_EQ(alias->driver, QStringLiteral("SQLITE"));
        }
    }
}

TEST(ConfigurationTest, WriteAliasReplacesOnlyItsOwnSection)
{
    EngineFixture fixture(false);
    writeFile(fixture.configPath(), "[Other]\nDatabase=/data/other.db\n[Zakaz]\nDatabase=/old.db\n");
    engine::Configuration::writeAlias(QStringLiteral("Zakaz"), QStringLiteral("/new/склад.db"));
    EXPECT_EQ(engine::Configuration::findAlias(QStringLiteral("Zakaz"))->databasePath,
              QStringLiteral("/new/склад.db"));
    EXPECT_EQ(engine::Configuration::findAlias(QStringLiteral("Other"))->databasePath,
              QStringLiteral("/data/other.db"));
}

TEST(SessionTest, SharesOneConnectionPerAlias)
{
    EngineFixture fixture;
    auto &session = engine::Session::named(QStringLiteral("Default"));
    auto first = session.connection(QStringLiteral("Zakaz"));
    auto second = engine::Session::named(QStringLiteral("default")).connection(QStringLiteral("ZAKAZ"));
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->databasePath(), fixture.databasePath());
    session.closeAll();
    auto third = session.connection(QStringLiteral("Zakaz"));
    // The first pointer is still held here, so the new connection cannot reuse its address and a
    // difference really means a new object.
    EXPECT_NE(third.get(), first.get());
}

TEST(SessionTest, RefusesWhatCannotBeOpened)
{
    EngineFixture fixture(false);
    writeFile(fixture.configPath(),
              "[Gone]\nDatabase=missing.db\n[Foreign]\nDriver=PARADOX\nDatabase=x.db\n");
    // Each alias fails at another stage: Zakaz has no section, Gone names a file that does not
    // exist, and Foreign is refused for its driver, although its file is not there either.
    const struct {
        const char *alias;
        QString message;
    } cases[] = {
        {"Zakaz", engine::messages::aliasNotFound(QStringLiteral("Zakaz"))},
        {"Gone", engine::messages::databaseMissing(fixture.folder() + QStringLiteral("/missing.db"))},
        {"Foreign",
         engine::messages::driverNotSupported(QStringLiteral("Foreign"), QStringLiteral("PARADOX"))},
    };
    for (const auto &c : cases) {
        try {
            engine::Session::named(QStringLiteral("Default")).connection(QString::fromUtf8(c.alias));
            ADD_FAILURE() << "opened " << c.alias;
        } catch (const EDBEngineError &error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
    // Opening never creates the file.
    EXPECT_FALSE(QFile::exists(fixture.folder() + QStringLiteral("/missing.db")));
    // The comparisons above use the same message function on both sides, so this checks separately
    // that the text names the alias.
    EXPECT_TRUE(engine::messages::aliasNotFound(QStringLiteral("Zakaz")).contains(QStringLiteral("Zakaz")));
}

} // namespace
