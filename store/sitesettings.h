#pragma once
// Settings of the installation, compiled in and optionally overridden by
// "config.ini" next to the executable (section [site]).
#include <QByteArray>
#include <QList>
#include <QString>

namespace store {

struct SiteSettings {
    // Base address of the maker's server (scheme, host, optional port, or a
    // file: folder). Empty: the table configuration compiled into the program
    // is used, so a lone copy of the executable plays without any network.
    QString server;
    int timeoutMs = 5000;
    // The longest the start waits for the server; a longer timeout_ms keeps this.
    static constexpr int kMaxTimeoutMs = 15000;
    QString contact = QStringLiteral("support@pellam.invalid");
    // Blowfish key of the sealed bankroll (1 … 56 bytes).
    QByteArray sealKey = QByteArrayLiteral("pellamdxgetsky");

    // Something in config.ini that was not taken as written.
    struct Problem {
        int line; // counted from 1; 0 for the file as a whole
        QString text;
        // "<path>:<line>: <text>", or "<path>: <text>" for the whole file.
        QString describe(const QString& path) const;
    };

    // config.ini as people write it: a byte-order mark, any line ends, blanks
    // around keys, "=" and values, and comments: a line starting with ";" or
    // "#", or the rest of a line from a ";" or "#" that follows a blank. A
    // value that cannot be used keeps its default and adds a problem.
    static SiteSettings fromIni(const QByteArray& bytes, QList<Problem>* problems = nullptr);
    // Larger than any settings file an installation writes, as for the
    // table's INI files: such a file is not read at all.
    static constexpr qint64 kMaxBytes = qint64(1) << 20;

    // Reads the file (a missing file gives the defaults) and adds each
    // problem to `problems`. Only the folder's own regular file of at most
    // kMaxBytes is read; anything else gives the defaults and a problem
    // saying why.
    // Which file: the table folder's own config.ini (a link or a second
    // name of a file elsewhere is not read through the folder), or one the
    // player keeps outside it, in the configuration folders, where a link
    // (a dotfile manager's) is followed. A FIFO or a device is never read.
    enum class Kind { TableFolders, Outside };
    static SiteSettings load(const QString& path, QList<Problem>* problems = nullptr, Kind kind = Kind::TableFolders);
};

} // namespace store
