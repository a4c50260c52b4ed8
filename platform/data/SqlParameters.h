// Named parameters in statement text: ":Name" outside quotes and comments.
#pragma once

#include <QString>
#include <QStringList>

struct ParsedStatement {
    QString text;      // the statement with each parameter replaced by "?"
    QStringList names; // the parameter of each "?", in order (a name may repeat)
};

ParsedStatement parseStatementParameters(const QString &sql);
