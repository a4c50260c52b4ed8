// The error classes. Each public constructor is out of line and records its
// caller's address, so the error knows where in which module it was raised.
#include "SysUtils.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// Remembers where an error was raised, resolves that address to a module on demand, and fills %s
// and %d in message patterns. Each public constructor reads its own return address and hands it
// down the protected constructors to Exception, which stores it. moduleOf later asks the dynamic
// loader for the file name and load base behind that address.
struct ModuleInfo {
    QString fileName;
    quintptr base = 0;
};

ModuleInfo moduleOf(const void *address)
{
    ModuleInfo info;
    Dl_info dl{};
    if (address && dladdr(address, &dl) != 0) {
        info.base = reinterpret_cast<quintptr>(dl.dli_fbase);
        if (dl.dli_fname && *dl.dli_fname)
            info.fileName = QFileInfo(QString::fromLocal8Bit(dl.dli_fname)).fileName();
    }
    if (info.fileName.isEmpty()) {
        // The main program's own entry carries no name; read it from the process.
        char buffer[4096];
        // readlink writes no terminating zero, so the returned length n bounds the text.
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n > 0)
            info.fileName = QFileInfo(QString::fromLocal8Bit(buffer, int(n))).fileName();
    }
    return info;
}

} // namespace

Exception::Exception(const String &message) : Exception(message, __builtin_return_address(0)) {}

Exception::Exception(const String &message, const void *raiseAddress)
    : m_message(message), m_utf8(message.toUtf8()), m_address(raiseAddress)
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const String &message)
{
    // Both copies change together because what() points into m_utf8; a pointer taken from it
    // earlier must not be used after this.
    m_message = message;
    m_utf8 = message.toUtf8();
}

quintptr Exception::ModuleOffset() const
{
    if (!m_address)
        return 0;
    const ModuleInfo info = moduleOf(m_address);
    // When the loader finds no module the base stays 0 and the result is the whole address.
    return reinterpret_cast<quintptr>(m_address) - info.base;
}

String Exception::ModuleName() const
{
    return moduleOf(m_address).fileName;
}

// The return address has to be read in the public constructor the raising code calls; going
// through Base's public constructor would record a place inside this one.
#define ZORVEL_ERROR_CLASS(Class, Base)                                                                      \
    Class::Class(const String &message) : Base(message, __builtin_return_address(0)) {}                      \
    Class::Class(const String &message, const void *raiseAddress) : Base(message, raiseAddress) {}

ZORVEL_ERROR_CLASS(EConvertError, Exception)
ZORVEL_ERROR_CLASS(EDatabaseError, Exception)
ZORVEL_ERROR_CLASS(EDBEngineError, EDatabaseError)
ZORVEL_ERROR_CLASS(EInvalidOperation, Exception)
ZORVEL_ERROR_CLASS(EOutOfResources, Exception)

#undef ZORVEL_ERROR_CLASS

String Format(const String &pattern, const QStringList &arguments)
{
    QString result;
    result.reserve(pattern.size() + 32);
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'%' && i + 1 < pattern.size()) {
            const QChar kind = pattern.at(i + 1);
            if (kind == u'%') {
                result += u'%';
                ++i;
                continue;
            }
            // A placeholder without an argument yields nothing and surplus arguments are ignored:
            // "%d%% of %s" with {"5"} gives "5% of ". A % before any other character, or at the
            // end, is copied as it stands.
            if (kind == u's' || kind == u'd') {
                if (next < arguments.size())
                    result += arguments.at(next);
                ++next;
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
