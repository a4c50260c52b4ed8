// The report data module: the stock query behind the printed stock list, every
// item in ascending item number. It has no code of its own; the query and its
// fields are its stored layout, and only the print command opens it.
#pragma once

#include "platform/data/DB.h"
#include "platform/forms/Forms.h"

class TDataModule5 : public TDataModule {
  public:
    TQuery *Query1 = nullptr;
    TIntegerField *Query1BDEDesigner = nullptr;
    TStringField *Query1Name = nullptr;
    TIntegerField *Query1Vsego = nullptr;
    TIntegerField *Query1prodali = nullptr;
    TIntegerField *Query1Ostalos = nullptr;
    TFloatField *Query1Cena = nullptr;

    explicit TDataModule5(TComponent *Owner);
};

extern TDataModule5 *DataModule5;
