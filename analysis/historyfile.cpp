#include "historyfile.h"

#include "store/regularfile.h"

#include <algorithm>

namespace analysis {

bool HistoryFile::append(const HistoryRecord& record) const
{
    if (!record.isValid())
        return false;
    store::RegularFile file(m_path, store::RegularFile::Mode::AppendOwn);
    if (!file.isOpen())
        return false;
    QByteArray bytes;
    if (file.size() == 0) {
        bytes = HistoryRecord::header() + "\r\n";
    } else {
        // A last line without its line end was cut short. Closing it with a
        // character no record ends with keeps it from reading as a record
        // whose last number lost its final digits.
        const auto last = file.readAt(file.size() - 1, 1);
        if (!last || !last->endsWith('\n'))
            bytes = "#\r\n";
    }
    bytes += record.toLine() + "\r\n";
    return file.append(bytes);
}

int HistoryFile::appendMissing(const std::vector<HistoryRecord>& records) const
{
    const Contents c = read();
    if (!c.error.isEmpty())
        return -1;
    // The longest run at the front of `records` that the file ends with.
    std::size_t have = std::min(records.size(), c.records.size());
    for (; have > 0; --have)
        if (std::equal(records.begin(), records.begin() + std::ptrdiff_t(have), c.records.end() - std::ptrdiff_t(have)))
            break;
    for (std::size_t i = have; i < records.size(); ++i)
        if (!append(records[i]))
            return -1;
    return int(records.size() - have);
}

QByteArray HistoryFile::linesOf(const std::vector<HistoryRecord>& records)
{
    QByteArray bytes;
    for (const HistoryRecord& r : records)
        bytes += r.toLine() + "\r\n";
    return bytes;
}

HistoryFile::Contents HistoryFile::read() const
{
    Contents out;
    store::RegularFile file(m_path, store::RegularFile::Mode::ReadOwn);
    if (!file.isOpen()) {
        if (file.status() != store::RegularFile::Status::Missing)
            out.error = file.errorText();
        return out;
    }
    const qint64 from = std::max<qint64>(0, file.size() - kReadLimit);
    out.truncated = from > 0;
    // From the middle, one byte more: whatever comes before the first line
    // end there is the rest of a line that starts before the part read.
    const auto bytes = file.readAt(from - out.truncated, kReadLimit + out.truncated);
    if (!bytes) {
        out.error = file.errorText();
        return out;
    }
    QByteArrayView rest(*bytes);
    if (out.truncated) {
        const qsizetype nl = rest.indexOf('\n');
        rest = nl < 0 ? QByteArrayView() : rest.sliced(nl + 1);
    }
    // Record lines are some 80 bytes long.
    out.records.reserve(std::size_t(rest.size() / 80 + 1));
    bool first = !out.truncated;
    // Only lines that end with a line break are complete; what follows the
    // last one is a line a crash cut short, or one being written.
    for (qsizetype nl = rest.indexOf('\n'); nl >= 0; nl = rest.indexOf('\n')) {
        const QByteArrayView line = rest.first(nl);
        rest = rest.sliced(nl + 1);
        const bool header = first && line.startsWith(HistoryRecord::header());
        first = false;
        if (header || line.trimmed().isEmpty())
            continue;
        const auto record = line.size() <= kMaxLine ? HistoryRecord::fromLine(line) : std::nullopt;
        if (record)
            out.records.push_back(*record);
        else
            ++out.damaged;
    }
    return out;
}

} // namespace analysis
