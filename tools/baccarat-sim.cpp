// baccarat-sim: the exact odds of this table's bets, a shoe dealt coup by coup
// as the table deals it, and simulated shoes.
//
// Its contract with the programs that call it: on success the result on
// standard output and status 0; on any failure (bad arguments, a bad file,
// output that could not be written) exactly one line on standard error,
// nothing on standard output, and status 2.
#include "analysis/odds.h"
#include "cards/coup.h"
#include "simcore.h"

#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <random>

namespace {
int fail(const QString& message)
{
    // Names and file contents come from outside: nothing in them may reach
    // the terminal as a control sequence or a second line.
    std::fprintf(stderr, "baccarat-sim: %s\n", sim::printable(message).toUtf8().constData());
    return 2;
}

// Writes all of the output at once; false (with errno) when any of it could
// not be written, a full disk or a closed pipe included.
bool print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) == std::size_t(bytes.size())
        && std::fflush(stdout) == 0;
}

int finish(const QString& text)
{
    if (print(text))
        return 0;
    const int error = errno;
    return fail(QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

// A whole number written in plain decimal digits.
std::optional<std::uint64_t> wholeNumber(const QString& text)
{
    const QByteArray digits = text.toLatin1();
    std::uint64_t v = 0;
    const char* end = digits.constData() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.constData(), end, v);
    if (digits.isEmpty() || digits[0] == '-' || ec != std::errc() || ptr != end || text != QLatin1String(digits))
        return std::nullopt;
    return v;
}

const char* kUsage = "usage: baccarat-sim odds [--shoe FILE] [--json] | deal --shoe FILE [--json] | "
                     "simulate --shoes N [--seed S] [--json]";

// About half an hour on two cores; far larger counts are typing mistakes.
constexpr std::int64_t kMaxShoes = 100'000'000;

// Each command's options; a value-taking option names what its value is.
struct Option {
    const char* name;
    const char* value; // nullptr for a flag
};
const std::map<QString, std::vector<Option>>& commands()
{
    static const std::map<QString, std::vector<Option>> table = {
        { QStringLiteral("odds"), { { "--shoe", "one file name" }, { "--json", nullptr } } },
        { QStringLiteral("deal"), { { "--shoe", "one file name" }, { "--json", nullptr } } },
        { QStringLiteral("simulate"),
            { { "--shoes", "one number" }, { "--seed", "one number" }, { "--json", nullptr } } },
    };
    return table;
}

// The shoe in the file, or the failure to report.
std::optional<std::vector<int>> shoeFrom(const QString& path, QString& error)
{
    auto shoe = sim::readShoe(path, error);
    if (shoe && shoe->size() < std::size_t(cards::kMinCardsToDeal)) {
        error = QStringLiteral("\"%1\" holds %2 cards; a coup needs at least %3")
                    .arg(path, QString::number(shoe->size()), QString::number(cards::kMinCardsToDeal));
        return std::nullopt;
    }
    return shoe;
}

int run(const QStringList& arguments)
{
    QStringList args = arguments;
    if (args.isEmpty())
        return fail(QString::fromLatin1(kUsage));
    const QString command = args.takeFirst();
    const auto known = commands().find(command);
    if (known == commands().end())
        return fail(QStringLiteral("unknown command \"%1\"; %2").arg(command, QLatin1String(kUsage)));

    std::map<QString, QString> given;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto option = std::find_if(
            known->second.begin(), known->second.end(), [&a](const Option& o) { return a == QLatin1String(o.name); });
        if (option == known->second.end())
            return fail(QStringLiteral("unknown option \"%1\" for \"%2\"").arg(a, command));
        if (given.contains(a))
            return fail(QStringLiteral("%1 given twice").arg(a));
        if (option->value && i + 1 >= args.size())
            return fail(QStringLiteral("%1 needs %2").arg(a, QLatin1String(option->value)));
        given[a] = option->value ? args[++i] : QString();
    }
    const bool json = given.contains(QStringLiteral("--json"));
    const auto shoePath = given.find(QStringLiteral("--shoe"));

    if (command == QLatin1String("odds")) {
        if (shoePath == given.end()) {
            const sim::Odds odds = sim::exactOdds();
            return finish(json ? sim::oddsJson(odds) + QLatin1Char('\n')
                               : sim::oddsTable(odds, QStringLiteral("a full eight-deck shoe")));
        }
        QString error;
        const auto shoe = shoeFrom(shoePath->second, error);
        if (!shoe)
            return fail(error);
        // Every code was checked when the file was read.
        const auto odds = analysis::exactOdds(*analysis::Composition::fromCodes(*shoe));
        const QString title
            = QStringLiteral("the %1 cards of %2").arg(shoe->size()).arg(sim::printable(shoePath->second));
        return finish(json ? sim::oddsJson(*odds) + QLatin1Char('\n') : sim::oddsTable(*odds, title));
    }
    if (command == QLatin1String("deal")) {
        if (shoePath == given.end())
            return fail(QStringLiteral("deal needs --shoe FILE"));
        QString error;
        const auto shoe = shoeFrom(shoePath->second, error);
        if (!shoe)
            return fail(error);
        QString out;
        int n = 0;
        for (const sim::CoupLine& c : sim::dealShoe(*shoe))
            out += (json ? sim::coupJson(c) : sim::coupText(c, ++n)) + QLatin1Char('\n');
        return finish(out);
    }

    const auto shoesText = given.find(QStringLiteral("--shoes"));
    if (shoesText == given.end())
        return fail(QStringLiteral("simulate needs --shoes N"));
    const auto shoes = wholeNumber(shoesText->second);
    if (!shoes || *shoes == 0 || *shoes > std::uint64_t(kMaxShoes))
        return fail(QStringLiteral("--shoes must be a whole number from 1 to %1, not \"%2\"")
                        .arg(kMaxShoes)
                        .arg(shoesText->second));
    std::uint64_t seed = std::random_device {}();
    if (const auto seedText = given.find(QStringLiteral("--seed")); seedText != given.end()) {
        const auto value = wholeNumber(seedText->second);
        if (!value)
            return fail(QStringLiteral("--seed must be a whole number from 0 to 18446744073709551615, not \"%1\"")
                            .arg(seedText->second));
        seed = *value;
    }
    const sim::Counts counts = sim::simulate(std::int64_t(*shoes), seed);
    return finish(json ? sim::countsJson(counts) + QLatin1Char('\n') : sim::countsTable(counts));
}
} // namespace

int main(int argc, char** argv)
{
    // The library's own warnings would break the one-line contract.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    try {
        QCoreApplication app(argc, argv);
        return run(app.arguments().mid(1));
    } catch (const std::exception& e) {
        // Out of memory, or no thread could be started.
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
