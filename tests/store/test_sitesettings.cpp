/*
 * Checks how the settings of a [site] section are read, from bytes with fromIni and from a path
 * with load. Usable values replace the built-in defaults, and what cannot be used as written is
 * added to the caller's list as a Problem with its line number, while the other lines still count.
 * The load tests put FIFOs, links and oversized files into temporary folders to see which are
 * refused, in which case the defaults stand and one problem says why.
 */
#include "store/sitesettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace store;

namespace {
// Holds the built-in values. Contact and key are compared with it, but the default timeout is
// written out as 5000 in the tests, so a change of that default must be made there too.
const SiteSettings kDefaults;

// The ```ini block of the README, as a reader would copy it.
QByteArray readmeExample()
{
    // SOURCE_DIR must be defined by the build as a string literal, because it is joined to the
    // file name at compile time. The result is empty when the file or the block is missing.
    QFile f(QStringLiteral(SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = f.readAll();
    const qsizetype start = text.indexOf("```ini\n");
    if (start < 0)
        return {};
    // The opening fence and its line break are seven characters long.
    const qsizetype body = start + 7;
    return text.mid(body, text.indexOf("```", body) - body);
}

// Keeps the order in which the problems were reported, so a case can list the expected lines as
// plain numbers.
QList<int> lineNumbers(const QList<SiteSettings::Problem>& problems)
{
    QList<int> out;
    for (const auto& p : problems)
        out << p.line;
    return out;
}
} // namespace

TEST(SiteSettings, TheReadmeExampleWorksAsWritten)
{
    const QByteArray example = readmeExample();
    // This also stops the test when readmeExample found nothing; empty input would otherwise pass
    // as a file without problems.
    ASSERT_TRUE(example.startsWith("[site]")) << example.toStdString();
    QList<SiteSettings::Problem> problems;
    const SiteSettings s = SiteSettings::fromIni(example, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.value(0).line << ": " << problems.value(0).text.toStdString();
    // Copied as it stands, it plays with the built-in table configuration
    // and keeps the key that sealed the bankroll so far.
    EXPECT_TRUE(s.server.isEmpty());
    EXPECT_EQ(s.timeoutMs, 5000);
    EXPECT_EQ(s.contact, QStringLiteral("support@example.com"));
    EXPECT_EQ(s.sealKey, kDefaults.sealKey);
}

TEST(SiteSettings, ReadsConfigIniAsPeopleWriteIt)
{
    struct Case {
        const char* name;
        QByteArray ini;
        QString server;
        int timeoutMs;
        QString contact;
        QByteArray sealKey;
        QList<int> problemLines; // one line on stderr each
    };
    const QString builtIn; // no server: the configuration compiled in
    const QByteArray key56(56, 'k');
    const Case cases[] = {
        { "nothing", "", builtIn, 5000, kDefaults.contact, kDefaults.sealKey, {} },
        { "plain", "[site]\nserver=http://127.0.0.1:8080/\ntimeout_ms=250\ncontact=a@b.c\nseal_key=abcdefghijklmn\n",
            "http://127.0.0.1:8080", 250, "a@b.c", "abcdefghijklmn", {} },
        { "inline comments",
            "; installation\n[site]  # the only section\nserver=file:///opt/cfg/\t; a folder\n  # indented comment\n"
            "timeout_ms=300 #ms\ncontact=desk#2;a@b.c ; no blank before # or ;\nseal_key=abc;def#ghi   ;key\n",
            "file:///opt/cfg", 300, "desk#2;a@b.c", "abc;def#ghi", {} },
        { "blanks around keys, = and values; any case",
            "[ SITE ]\n  Timeout_MS  =  750  \n\tSEAL_KEY\t=\tabcdefghijklmn\t\ncontact =  two words \n", builtIn, 750,
            "two words", "abcdefghijklmn", {} },
        { "CR LF", "[site]\r\ntimeout_ms=400\r\nseal_key=\r\ncontact=x\r\n", builtIn, 400, "x", kDefaults.sealKey,
            { 3 } },
        { "LF", "[site]\ntimeout_ms=400\nseal_key=\ncontact=x\n", builtIn, 400, "x", kDefaults.sealKey, { 3 } },
        { "CR", "[site]\rtimeout_ms=400\rseal_key=\rcontact=x\r", builtIn, 400, "x", kDefaults.sealKey, { 3 } },
        { "byte-order mark", "\xEF\xBB\xBF[site]\r\ntimeout_ms=300\r\n", builtIn, 300, kDefaults.contact,
            kDefaults.sealKey, {} },
        { "60-byte key is cut to 56", "[site]\nseal_key=" + key56 + "tail\n", builtIn, 5000, kDefaults.contact, key56,
            { 2 } },
        { "a cut never splits a character", "[site]\nseal_key=" + QByteArray(54, 'k') + "\xED\x95\x9C\n", builtIn, 5000,
            kDefaults.contact, QByteArray(54, 'k'), { 2 } },
        { "56-byte key as it is", "[site]\nseal_key=" + key56 + "\n", builtIn, 5000, kDefaults.contact, key56, {} },
        { "empty key, blank key", "[site]\nseal_key=\nseal_key=   ; none\n", builtIn, 5000, kDefaults.contact,
            kDefaults.sealKey, { 2, 3 } },
        { "unknown key", "[site]\nsael_key=abcdefghijklmn\ntimeout_ms=200\n", builtIn, 200, kDefaults.contact,
            kDefaults.sealKey, { 2 } },
        { "unusable values keep their defaults",
            "[site]\nserver=ftp://x\ntimeout_ms=soon\ntimeout_ms=0\ntimeout_ms=-5\ncontact=\nserver=\n"
            "server=https://h.example/?a=b\nserver=https://h.example/#top\n",
            builtIn, 5000, kDefaults.contact, kDefaults.sealKey, { 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "a timeout longer than a start may wait keeps the longest it may", "[site]\ntimeout_ms=30000\n", builtIn,
            15000, kDefaults.contact, kDefaults.sealKey, { 2 } },
        { "the longest timeout a start may wait", "[site]\ntimeout_ms=15000\n", builtIn, 15000, kDefaults.contact,
            kDefaults.sealKey, {} },
        { "an unusable value keeps an earlier one", "[site]\ntimeout_ms=250\ntimeout_ms=soon\n", builtIn, 250,
            kDefaults.contact, kDefaults.sealKey, { 3 } },
        { "lines that are not settings",
            "timeout_ms=100\n[site]\njust words\n=5\n[other]\ntimeout_ms=100\n[Site]\ntimeout_ms=600\n", builtIn, 600,
            kDefaults.contact, kDefaults.sealKey, { 1, 3, 4, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<SiteSettings::Problem> problems;
        const SiteSettings s = SiteSettings::fromIni(c.ini, &problems);
        EXPECT_EQ(s.server, c.server);
        EXPECT_EQ(s.timeoutMs, c.timeoutMs);
        EXPECT_EQ(s.contact, c.contact);
        EXPECT_EQ(s.sealKey, c.sealKey);
        // The whole list is compared, so an extra, missing or misplaced report fails the case as
        // well.
        EXPECT_EQ(lineNumbers(problems), c.problemLines);
    }
}

TEST(SiteSettings, EachProblemIsOneLineNamingFileAndLine)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/config.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two bytes over the limit of 56, so the key is used in its cut form and also reported. One
    // repeated letter makes any leak of it easy to find.
    const QByteArray secret = QByteArray(58, 's');
    f.write("[site]\r\ntimeout_ms=soon ; ms\r\nseal_key=" + secret + "\r\ncontact=me\r\n");
    f.close();

    QList<SiteSettings::Problem> problems;
    const SiteSettings s = SiteSettings::load(path, &problems);
    EXPECT_EQ(s.timeoutMs, 5000);
    EXPECT_EQ(s.sealKey, secret.left(56));
    EXPECT_EQ(s.contact, QStringLiteral("me"));
    QStringList lines;
    for (const SiteSettings::Problem& p : problems)
        lines << p.describe(path);
    const QString err = lines.join(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << err.toStdString();
    // The message quotes the value without its inline comment and names the value used in its
    // place.
    EXPECT_EQ(lines[0],
        path + QStringLiteral(":2: timeout_ms \"soon\" is not a whole number of milliseconds above 0; using 5000"));
    EXPECT_TRUE(lines[1].startsWith(path + QStringLiteral(":3: seal_key is 58 bytes long"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("ssss"))); // the key never shows

    problems.clear();
    // A missing file is no problem: the defaults apply and nothing is reported.
    const SiteSettings none = SiteSettings::load(dir.path() + QStringLiteral("/missing.ini"), &problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(none.sealKey, kDefaults.sealKey);
}

// Only a plain file of a settings file's size is read: a FIFO never blocks
// the start (a writer that comes later would be read), a huge file is not
// read at all, and each says why.
TEST(SiteSettings, ReadsOnlyAPlainFileOfASettingsFilesSize)
{
    QTemporaryDir dir;
    const QString fifo = dir.path() + QStringLiteral("/fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Were the start to wait on the FIFO, this writer would end the wait
    // and its contact would be read.
    std::thread writer([&] {
        // The delay gives load ample time to return. By then the FIFO has no reader, and
        // O_NONBLOCK makes this open fail at once where a plain one would wait for a reader and
        // hang the join.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, "[site]\ncontact=fifo\n", 20);
            ::close(fd);
        }
    });
    QList<SiteSettings::Problem> problems;
    const SiteSettings fromFifo = SiteSettings::load(fifo, &problems);
    // The join comes before the first ASSERT: a failed one returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    writer.join();
    EXPECT_EQ(fromFifo.contact, kDefaults.contact);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].describe(fifo), fifo + ": cannot be read (not a regular file); using the built-in settings");

    const QString huge = dir.path() + QStringLiteral("/huge.ini");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[site]\r\ncontact=huge\r\n");
        // One byte over the limit. The valid contact at the start must be ignored, which shows
        // that the file is refused whole and not read up to the limit.
        ASSERT_TRUE(f.resize(SiteSettings::kMaxBytes + 1)); // a hole, not a megabyte written
    }
    problems.clear();
    const SiteSettings fromHuge = SiteSettings::load(huge, &problems);
    EXPECT_EQ(fromHuge.contact, kDefaults.contact);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].text.endsWith("using the built-in settings")) << problems[0].text.toStdString();
    {
        QFile f(huge);
        // Exactly kMaxBytes is still accepted, and the zero bytes that follow the contact line do
        // not spoil it.
        ASSERT_TRUE(f.resize(SiteSettings::kMaxBytes));
    }
    EXPECT_EQ(SiteSettings::load(huge).contact, QStringLiteral("huge"));
}

// The table folder's config.ini is read only as a file of its own there; one
// the player keeps in the configuration folders may be a link, as dotfile
// managers make them, and is read through it (never a FIFO either way).
TEST(SiteSettings, ALinkIsFollowedOnlyOutsideTheTablesFolder)
{
    QTemporaryDir dir;
    const QString real = dir.path() + QStringLiteral("/dotfiles-config.ini");
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[site]\r\ncontact=linked\r\n");
    }
    const QString link = dir.path() + QStringLiteral("/config.ini");
    ASSERT_TRUE(QFile::link(real, link));
    QList<SiteSettings::Problem> problems;
    // Without a Kind, load treats the path as the table folder's own file, so the link is refused
    // and reported even though its target is a valid file.
    EXPECT_EQ(SiteSettings::load(link, &problems).contact, kDefaults.contact);
    EXPECT_EQ(problems.size(), 1);
    problems.clear();
    // The same link with Kind::Outside is followed, and the contact comes from its target.
    EXPECT_EQ(SiteSettings::load(link, &problems, SiteSettings::Kind::Outside).contact, QStringLiteral("linked"));
    EXPECT_TRUE(problems.isEmpty());

    const QString fifo = dir.path() + QStringLiteral("/fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(SiteSettings::load(fifo, &problems, SiteSettings::Kind::Outside).contact, kDefaults.contact);
    // The list was still empty after the link was read, so this one problem belongs to the FIFO:
    // Kind::Outside permits links but still demands a regular file at the end.
    EXPECT_EQ(problems.size(), 1);
}
