// baccarat-sim: the exact odds of this table's bets, a shoe dealt coup by coup
// as the table deals it, and simulated shoes.
#include "simcore.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <random>

namespace {
int fail(const QString& message)
{
    std::fprintf(stderr, "baccarat-sim: %s\n", message.toUtf8().constData());
    return 2;
}

void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

const char* kUsage = "usage: baccarat-sim odds [--json] | deal --shoe FILE [--json] | "
                     "simulate --shoes N [--seed S] [--json]";
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return fail(QString::fromLatin1(kUsage));
    const QString command = args.takeFirst();
    bool json = false;
    QString shoePath;
    QString shoesText, seedText;
    bool haveShoe = false, haveShoes = false, haveSeed = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& out, bool& seen) -> bool {
            if (i + 1 >= args.size() || seen)
                return false;
            out = args[++i];
            seen = true;
            return true;
        };
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--shoe") && command == QLatin1String("deal")) {
            if (!value(shoePath, haveShoe))
                return fail(QStringLiteral("--shoe needs one file name"));
        } else if (a == QLatin1String("--shoes") && command == QLatin1String("simulate")) {
            if (!value(shoesText, haveShoes))
                return fail(QStringLiteral("--shoes needs one number"));
        } else if (a == QLatin1String("--seed") && command == QLatin1String("simulate")) {
            if (!value(seedText, haveSeed))
                return fail(QStringLiteral("--seed needs one number"));
        } else {
            return fail(QStringLiteral("unknown option \"%1\" for \"%2\"").arg(a, command));
        }
    }

    if (command == QLatin1String("odds")) {
        const sim::Odds odds = sim::exactOdds();
        print(json ? sim::oddsJson(odds) + QLatin1Char('\n') : sim::oddsTable(odds));
        return 0;
    }
    if (command == QLatin1String("deal")) {
        if (!haveShoe)
            return fail(QStringLiteral("deal needs --shoe FILE"));
        QString error;
        const auto shoe = sim::readShoe(shoePath, error);
        if (!shoe)
            return fail(error);
        QString out;
        int n = 0;
        for (const sim::CoupLine& c : sim::dealShoe(*shoe))
            out += (json ? sim::coupJson(c) : sim::coupText(c, ++n)) + QLatin1Char('\n');
        print(out);
        return 0;
    }
    if (command == QLatin1String("simulate")) {
        if (!haveShoes)
            return fail(QStringLiteral("simulate needs --shoes N"));
        bool ok = false;
        const qlonglong shoes = shoesText.toLongLong(&ok);
        if (!ok || shoes <= 0 || shoesText.trimmed() != shoesText)
            return fail(QStringLiteral("--shoes must be a positive whole number, not \"%1\"").arg(shoesText));
        std::uint64_t seed = std::random_device {}();
        if (haveSeed) {
            seed = seedText.toULongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("--seed must be a whole number, not \"%1\"").arg(seedText));
        }
        const sim::Counts counts = sim::simulate(shoes, seed);
        print(json ? sim::countsJson(counts) + QLatin1Char('\n') : sim::countsTable(counts));
        return 0;
    }
    return fail(QStringLiteral("unknown command \"%1\"; %2").arg(command, QLatin1String(kUsage)));
}
