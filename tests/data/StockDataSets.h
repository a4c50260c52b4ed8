// Datasets over the stock table with the persistent fields the ledger's windows
// use, and a data link that records what it is told.
#pragma once

#include "common/EngineFixture.h"
#include "platform/data/DB.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Total minus sold as 32-bit arithmetic: a difference out of range wraps.
inline int wrappedDifference(int total, int sold)
{
    return int(unsigned(total) - unsigned(sold));
}

// The main table: fields in the ledger's order, the remaining quantity calculated.
struct StockTable {
    explicit StockTable(bool exclusive = false)
    {
        table = new TTable(&owner);
        table->SetName("Table1");
        table->SetDatabaseName("Zakaz");
        table->SetTableName("zakaz");
        table->SetIndexFieldNames("№");
        table->SetExclusive(exclusive);
        cena = add<TFloatField>("Cena");
        number = add<TAutoIncField>("№");
        name = add<TStringField>("Name");
        name->SetSize(100);
        vsego = add<TIntegerField>("Vsego");
        prodali = add<TIntegerField>("prodali");
        ostalos = add<TIntegerField>("Ostalos");
        ostalos->SetFieldKind(fkCalculated);
        table->OnCalcFields = [this](TDataSet *) {
            ++calculations;
            ostalos->SetAsInteger(wrappedDifference(vsego->AsInteger(), prodali->AsInteger()));
        };
    }
    template <class Field> Field *add(const char *fieldName)
    {
        auto *field = new Field(&owner);
        field->SetFieldName(QString::fromUtf8(fieldName));
        field->SetDataSet(table);
        return field;
    }

    TComponent owner{nullptr};
    TTable *table = nullptr;
    TFloatField *cena = nullptr;
    TAutoIncField *number = nullptr;
    TStringField *name = nullptr;
    TIntegerField *vsego = nullptr;
    TIntegerField *prodali = nullptr;
    TIntegerField *ostalos = nullptr;
    int calculations = 0;
};

// The search query: a live result with the item number read as a plain integer.
struct StockQuery {
    StockQuery()
    {
        query = new TQuery(&owner);
        query->SetName("Query1");
        query->SetDatabaseName("Zakaz");
        query->SetRequestLive(true);
        query->SetFiltered(true);
        cena = add<TFloatField>("Cena");
        number = add<TIntegerField>("№");
        name = add<TStringField>("Name");
        name->SetSize(100);
        vsego = add<TIntegerField>("Vsego");
        prodali = add<TIntegerField>("prodali");
        ostalos = add<TIntegerField>("Ostalos");
        ostalos->SetCalculated(true);
        query->OnCalcFields = [this](TDataSet *) {
            ostalos->SetAsInteger(wrappedDifference(vsego->AsInteger(), prodali->AsInteger()));
        };
    }
    template <class Field> Field *add(const char *fieldName)
    {
        auto *field = new Field(&owner);
        field->SetFieldName(QString::fromUtf8(fieldName));
        field->SetDataSet(query);
        return field;
    }
    // The name search as the search window runs it: run once, then open.
    void search(const QString &pattern)
    {
        query->Cancel();
        query->SQL()->Clear();
        query->SQL()->Add("SELECT *");
        query->SQL()->Add("from zakaz");
        query->SQL()->Add("where Name like :Name");
        query->SQL()->Add("order by name");
        query->ParamByName("Name")->SetAsString(pattern);
        query->ExecSQL();
        query->SetActive(true);
    }

    TComponent owner{nullptr};
    TQuery *query = nullptr;
    TFloatField *cena = nullptr;
    TIntegerField *number = nullptr;
    TStringField *name = nullptr;
    TIntegerField *vsego = nullptr;
    TIntegerField *prodali = nullptr;
    TIntegerField *ostalos = nullptr;
};

class RecordingLink : public TDataLink {
  public:
    void ActiveChanged() override { events.push_back("active"); }
    void DataSetChanged() override { events.push_back("changed"); }
    void DataSetScrolled(int distance) override { events.push_back("scrolled " + std::to_string(distance)); }
    void RecordChanged(TField *field) override
    {
        events.push_back("record " + (field ? field->FieldName().toStdString() : std::string("*")));
    }
    void EditingChanged() override { events.push_back("editing"); }
    void UpdateData() override
    {
        events.push_back("update");
        if (pendingField && !pendingText.isEmpty()) {
            const QString text = pendingText;
            pendingText.clear();
            pendingField->SetText(text);
        }
    }
    bool saw(const std::string &event) const
    {
        for (const std::string &e : events)
            if (e == event)
                return true;
        return false;
    }

    std::vector<std::string> events;
    // Text "typed" into a control and not yet written into its field.
    TField *pendingField = nullptr;
    QString pendingText;
};

// Rows "Деталь 0001".. with Vsego 10*i, prodali i, Cena 1.5*i.
inline std::vector<StockRow> numberedRows(int count)
{
    std::vector<StockRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QString("Деталь %1").arg(i, 4, 10, QChar('0')), i * 10, i, 1.5 * i, std::nullopt});
    return rows;
}
