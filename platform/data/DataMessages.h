// The data layer's own messages, in one place. Each is raised as EDatabaseError
// "<dataset name>: <text>" (or EConvertError for text conversion of fields).
#pragma once

#include "platform/rtl/System.h"

#include <QStringList>

class TComponent;

namespace datamsg {
inline constexpr const char *ClosedDataSet = "Cannot perform this operation on a closed dataset";
inline constexpr const char *OpenDataSet = "Cannot perform this operation on an open dataset";
inline constexpr const char *EmptyDataSet = "Cannot perform this operation on an empty dataset";
inline constexpr const char *ReadOnlyDataSet = "Cannot modify a read-only dataset";
inline constexpr const char *RecordNotFound = "Record not found";
inline constexpr const char *NotEditing = "Dataset not in edit or insert mode";
inline constexpr const char *FieldNotFound = "Field '%s' not found";
inline constexpr const char *FieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char *NoIndex = "No index for fields '%s'";
inline constexpr const char *RowsWithoutKey =
    "Some rows have no value in '%s', so they have no place in its order; number them with the sqlite3 tool";
inline constexpr const char *TypeMismatch = "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr const char *ParamNotFound = "Parameter '%s' not found";
inline constexpr const char *MissingTableName = "Missing TableName property";
inline constexpr const char *NoSqlStatement = "No SQL statement available";
inline constexpr const char *InvalidInteger = "'%s' is not a valid integer value for field '%s'";
inline constexpr const char *InvalidFloat = "'%s' is not a valid floating point value for field '%s'";
} // namespace datamsg

// "<Name>: <text>" with the %s of the text filled from `arguments`.
[[noreturn]] void raiseDataSetError(const TComponent *component, const char *text,
                                    const QStringList &arguments = {});
// Name of a field kind in the type-mismatch message ("Integer", "AutoInc", ...).
String fieldTypeName(int type);
