// Basic types of the run-time library: the text type, the character type and the
// root of the class tree. Every layer above speaks these types, so the system's
// own units never name a Qt type themselves.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

using String = QString;
using Char = QChar;

class TObject {
  public:
    virtual ~TObject();
    // The class name as the program declares it ("TForm2", "EDBEngineError").
    virtual String ClassName() const;
};

// Demangled name of a dynamic type, without namespaces.
String ClassNameOf(const std::type_info &type);
