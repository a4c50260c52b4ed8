/*
 * Raises the data layer's errors as EDatabaseError, with the arguments filled in and the
 * component's name in front when it has one, and names field kinds for the type-mismatch text.
 */
#include "DataMessages.h"

#include "platform/data/DB.h"
#include "platform/rtl/SysUtils.h"

void raiseDataSetError(const TComponent *component, const char *text, const QStringList &arguments)
{
    String message = Format(QString::fromUtf8(text), arguments);
    if (component && !component->Name().isEmpty())
        message = component->Name() + ": " + message;
    throw EDatabaseError(message);
}

String fieldTypeName(int type)
{
    switch (type) {
    case ftInteger:
        return "Integer";
    case ftAutoInc:
        return "AutoInc";
    case ftString:
        return "String";
    case ftFloat:
        return "Float";
    default:
        return "Unknown";
    }
}
