// The ledger's datasets as the benchmarks use them: the main table and the
// search query with the ledger's fields and remaining-quantity rule, shown by a
// grid-sized data link through one shared data source.
#pragma once

#include "platform/data/DB.h"

#include <benchmark/benchmark.h>

namespace bench {

inline constexpr int kScreenRows = 40;

template <class Field> Field *addField(TComponent *owner, TDataSet *dataSet, const char *name)
{
    auto *field = new Field(owner);
    field->SetFieldName(QString::fromUtf8(name));
    field->SetDataSet(dataSet);
    return field;
}

// One dataset's persistent fields in the ledger's order.
struct StockFields {
    void create(TComponent *owner, TDataSet *dataSet)
    {
        addField<TFloatField>(owner, dataSet, "Cena");
        addField<TAutoIncField>(owner, dataSet, "№");
        addField<TStringField>(owner, dataSet, "Name")->SetSize(100);
        vsego = addField<TIntegerField>(owner, dataSet, "Vsego");
        prodali = addField<TIntegerField>(owner, dataSet, "prodali");
        ostalos = addField<TIntegerField>(owner, dataSet, "Ostalos");
        ostalos->SetCalculated(true);
        dataSet->OnCalcFields = [this](TDataSet *) {
            ostalos->SetAsInteger(vsego->AsInteger() - prodali->AsInteger());
        };
    }
    TIntegerField *vsego = nullptr;
    TIntegerField *prodali = nullptr;
    TIntegerField *ostalos = nullptr;
};

// The main table, or with `withQuery` also the search query, on one data
// source that a grid-sized link shows.
struct BenchTable {
    explicit BenchTable(bool withQuery = false, bool exclusive = false)
    {
        table = new TTable(&owner);
        table->SetName("Table1");
        table->SetDatabaseName("Zakaz");
        table->SetTableName("zakaz");
        table->SetIndexFieldNames("№");
        table->SetExclusive(exclusive);
        tableFields.create(&owner, table);
        vsego = tableFields.vsego;
        prodali = tableFields.prodali;
        ostalos = tableFields.ostalos;
        if (withQuery) {
            query = new TQuery(&owner);
            query->SetName("Query1");
            query->SetDatabaseName("Zakaz");
            query->SetRequestLive(true);
            query->SetFiltered(true);
            queryFields.create(&owner, query);
        }
        source = new TDataSource(&owner);
        source->SetDataSet(table);
        grid.SetBufferCount(kScreenRows);
        grid.SetDataSource(source);
    }
    ~BenchTable() { grid.SetDataSource(nullptr); }

    // Reads every row the grid shows, as painting does.
    void readScreen()
    {
        TDataSet *shown = source->DataSet();
        const int active = grid.ActiveRecord();
        for (int i = 0; i < grid.RecordCount(); ++i) {
            grid.SetActiveRecord(i);
            for (TField *field : shown->Fields().list())
                benchmark::DoNotOptimize(field->DisplayText());
        }
        grid.SetActiveRecord(active);
    }
    void reopenTable()
    {
        table->SetActive(false);
        table->SetActive(true);
    }
    // The search window's query steps: the four lines, the run step, the
    // switch of the data source, the open.
    void runQuery(const QString &condition, const QString *pattern)
    {
        query->Cancel();
        query->SQL()->Clear();
        query->SQL()->Add("SELECT *");
        query->SQL()->Add("from zakaz");
        query->SQL()->Add(condition);
        query->SQL()->Add("order by name");
        if (pattern)
            query->ParamByName("Name")->SetAsString(*pattern);
        query->ExecSQL();
        source->SetDataSet(query);
        query->SetActive(true);
    }
    // Back to table mode with the query closed, as before a first search.
    void backToTable()
    {
        source->SetDataSet(table);
        query->Close();
    }

    TComponent owner{nullptr};
    TTable *table = nullptr;
    TQuery *query = nullptr;
    TDataSource *source = nullptr;
    StockFields tableFields;
    StockFields queryFields;
    TIntegerField *vsego = nullptr;
    TIntegerField *prodali = nullptr;
    TIntegerField *ostalos = nullptr;
    TDataLink grid;
};

// The window's statements, line by line as the search window writes them.
inline constexpr const char *kSearchCondition = "where Name like :Name";
inline constexpr const char *kInStockCondition = "where vsego>prodali";
inline constexpr const char *kSoldOutCondition = "where vsego<=prodali";

} // namespace bench
