// A temporary engine configuration with the alias "Zakaz" pointing at a fresh
// stock database, and helpers to fill and read the stock table directly.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>
#include <vector>

struct StockRow {
    std::optional<QString> name;
    std::optional<int> vsego;
    std::optional<int> prodali;
    std::optional<double> cena;
    std::optional<int> ostalos;
};

class EngineFixture {
  public:
    // Points LEDGER_ENGINE_CONFIG at a new configuration in a temporary folder and,
    // unless told otherwise, creates the alias "Zakaz" with an empty stock table.
    explicit EngineFixture(bool createDatabase = true);
    ~EngineFixture(); // closes the engine's sessions and restores the environment

    QString folder() const { return m_dir.path(); }
    QString configPath() const;
    QString databasePath() const;

    // Direct access to the database file (its own connection, or the program's
    // session connection while that one is open, since it may hold the file exclusively).
    void insertRows(const std::vector<StockRow> &rows);
    void insertGeneratedRows(int count); // "Деталь 000001" ... with quantities
    void exec(const QString &sql);
    std::vector<std::vector<QVariant>> query(const QString &sql);
    int rowCount();

  private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    bool m_hadConfig = false;
};
