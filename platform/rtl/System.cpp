// The root class and the class-name lookup every error box and layout reader uses.
#include "System.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

TObject::~TObject() = default;

String TObject::ClassName() const
{
    return ClassNameOf(typeid(*this));
}

String ClassNameOf(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
    // Drop namespaces, but only at the outer level: "ns::TFoo<ns::Bar>" keeps its argument.
    int depth = 0;
    int cut = -1;
    for (int i = 0; i + 1 < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == u'<' || c == u'(')
            ++depth;
        else if (c == u'>' || c == u')')
            --depth;
        else if (depth == 0 && c == u':' && name.at(i + 1) == u':')
            cut = i + 2;
    }
    return cut >= 0 ? name.mid(cut) : name;
}
