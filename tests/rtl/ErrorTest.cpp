// The error classes: names, messages and where they were raised.
#include "QtPrinting.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace stock {
// Lives in a named namespace so that the tests can show the qualifier is dropped: stock::TProbe
// reports plain "TProbe".
class TProbe : public TObject {};
} // namespace stock

namespace {

// Must stay out of line: ErrorAddressTest compares the recorded address with this function's
// start, which means nothing once the body is merged into a caller.
template <typename Error> [[gnu::noinline]] Error raiseHere(const QString &message)
{
    return Error(message);
}

// The first and the second raise sit at known places in one function.
[[gnu::noinline]] std::pair<Exception, Exception> raiseTwice()
{
    // Both elements are stored as Exception, so the second keeps just its base part. The address
    // tests need no more than that.
    return {Exception(QStringLiteral("first")), EDBEngineError(QStringLiteral("second"))};
}

// Catches by reference to the base, so the name has to come from the object's dynamic type.
// Catching by value would slice the error down to Exception.
template <typename Error> QString nameWhenCaughtAsBase()
{
    try {
        throw raiseHere<Error>(QStringLiteral("x"));
    } catch (const Exception &error) {
        return error.ClassName();
    }
}

TEST(ErrorClassTest, NamesTheDeclaredClass)
{
    const struct {
        QString (*caught)();
        const char *name;
    } cases[] = {
        {&nameWhenCaughtAsBase<Exception>, "Exception"},
        {&nameWhenCaughtAsBase<EConvertError>, "EConvertError"},
        {&nameWhenCaughtAsBase<EDatabaseError>, "EDatabaseError"},
        {&nameWhenCaughtAsBase<EDBEngineError>, "EDBEngineError"},
        {&nameWhenCaughtAsBase<EInvalidOperation>, "EInvalidOperation"},
        {&nameWhenCaughtAsBase<EOutOfResources>, "EOutOfResources"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.caught(), QString::fromUtf8(c.name));
    EXPECT_EQ(stock::TProbe().ClassName(), QStringLiteral("TProbe"));
    // The same name from a type_info alone, with no object at hand.
    EXPECT_EQ(ClassNameOf(typeid(stock::TProbe)), QStringLiteral("TProbe"));
}

TEST(ErrorClassTest, EngineErrorIsADatabaseError)
{
    // The handler's type is itself a check: were EDBEngineError not derived from EDatabaseError,
    // the exception would leave the test body and gtest would report a failure.
    try {
        throw EDBEngineError(QStringLiteral("locked"));
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.ClassName(), QStringLiteral("EDBEngineError"));
        EXPECT_EQ(error.Message(), QStringLiteral("locked"));
        EXPECT_STREQ(error.what(), "locked");
    }
}

TEST(ErrorClassTest, MessageIsUtf8AndReplaceable)
{
    EDatabaseError error(QStringLiteral("Таблица №1"));
    EXPECT_STREQ(error.what(), "Таблица №1");
    error.SetMessage(QStringLiteral("Ёлка"));
    EXPECT_EQ(error.Message(), QStringLiteral("Ёлка"));
    // Bytes kept from the first what() call must not be returned after the message changes.
    EXPECT_STREQ(error.what(), "Ёлка");
}

TEST(ErrorAddressTest, RecordsTheRaisingCode)
{
    const auto raise = &raiseHere<EDBEngineError>;
    const EDBEngineError error = raise(QStringLiteral("x"));
    const auto *begin = reinterpret_cast<const char *>(raise);
    const auto *at = static_cast<const char *>(error.RaiseAddress());
    // The address is the return address of the constructor call inside raiseHere.
    EXPECT_GT(at, begin);
    // 256 bytes is an allowance for the compiled size of raiseHere. Code added there before the
    // constructor call can push the address past it.
    EXPECT_LT(at, begin + 256);
}

TEST(ErrorAddressTest, NamesTheModuleAndCountsFromItsBase)
{
    const auto [first, second] = raiseTwice();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(first.ModuleName(), program);
    EXPECT_EQ(second.ModuleName(), program);
    EXPECT_FALSE(first.ModuleName().contains(u'/'));

    // Offsets are address minus one module base: they differ exactly as the addresses do.
    const auto a = reinterpret_cast<quintptr>(first.RaiseAddress());
    const auto b = reinterpret_cast<quintptr>(second.RaiseAddress());
    EXPECT_NE(a, b);
    // With a base of 0x5000 and addresses 0x5010 and 0x5040, the offsets are 0x10 and 0x40, and
    // both differences are 0x30.
    EXPECT_EQ(second.ModuleOffset() - first.ModuleOffset(), b - a);
    EXPECT_GT(first.ModuleOffset(), 0u);
    EXPECT_LT(first.ModuleOffset(), quintptr(QFileInfo(QCoreApplication::applicationFilePath()).size()));
}

} // namespace
