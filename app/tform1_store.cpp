// Saving and restoring the table, the cursor snapshot, the grid pictures, the
// reset for a new game or shoe, and the sealed bankroll.
#include "analysis/historyfile.h"
#include "betting/amount.h"
#include "cards/cardcode.h"
#include "store/inifile.h"
#include "store/listfile.h"
#include "store/seal.h"
#include "tform1.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

using betting::amountText;
using store::IniFile;

namespace {
const QString kSettingsFile = QStringLiteral("ddeffexg.ini");
const QString kSettingsSection = QStringLiteral("dxgets1");
const QString kTableFile = QStringLiteral("fdeffexg.ini");
const QString kTableSection = QStringLiteral("pellamgets1");
const QString kSnapshotFile = QStringLiteral("picall.ini");
const QString kSnapshotSection = QStringLiteral("pic");

// Far above anything a table writes (a settings file is a few hundred bytes,
// a record of 10,000 coups under a megabyte, a shoe 416 short lines, a grid
// picture a few megabytes): a larger file is damaged.
constexpr qint64 kIniMax = 1 << 20;
constexpr qint64 kListMax = 16 << 20;
constexpr qint64 kShoeMax = 64 << 10;
constexpr qint64 kPictureMax = 64 << 20;

// Road cursors grow by at most one a result; this bound is far beyond any
// session and keeps every later step clear of integer overflow.
constexpr int kCursorMax = 100000000;

std::function<bool(int)> between(int lo, int hi)
{
    return [lo, hi](int v) { return v >= lo && v <= hi; };
}

// The choice groups: an item index, or -1 for no selection.
std::function<bool(int)> choice(int items) { return between(-1, items - 1); }

// A shoe holds card codes only; an item that is not one is dropped rather
// than dealt (it would be skipped without leaving the shoe).
QStringList cardCodes(const QStringList& items, int* dropped)
{
    QStringList out;
    out.reserve(items.size());
    for (const QString& item : items) {
        const auto v = store::parseInt32(item);
        if (v && cards::holdsCard(*v))
            out << QString::number(*v);
    }
    *dropped = int(items.size() - out.size());
    return out;
}
} // namespace

TForm1::SaveScope::SaveScope(TForm1& w)
    : m_w(w)
    , m_busy(w)
{
    if (m_w.m_saveDepth++ == 0)
        m_w.m_txn = std::make_unique<store::Transaction>(m_w.m_dir);
}

TForm1::SaveScope::~SaveScope()
{
    if (--m_w.m_saveDepth == 0)
        m_w.commitSave();
}

void TForm1::stage(const QString& name, const QByteArray& bytes, bool changed)
{
    // The player's file that could not be read stays as it is.
    if (m_protected.contains(name))
        return;
    if (m_txn) {
        m_txn->write(name, bytes, changed);
        return;
    }
    SaveScope scope(*this);
    m_txn->write(name, bytes, changed);
}

void TForm1::stageRemoval(const QString& name)
{
    if (m_protected.contains(name))
        return;
    if (m_txn) {
        m_txn->remove(name);
        return;
    }
    SaveScope scope(*this);
    m_txn->remove(name);
}

void TForm1::commitSave()
{
    const std::unique_ptr<store::Transaction> txn = std::move(m_txn);
    // The coups not yet in the history are saved with the table that holds
    // them, so that a crash before they reach it leaves them for the next
    // start to add. A commit without the table (a scoreboard snapshot) holds
    // no coup: the table it would pair them with is not on disk.
    const bool withTable = m_tableStaged;
    m_tableStaged = false;
    const QByteArray held = withTable ? m_history.heldBytes() : QByteArray();
    if (!held.isEmpty())
        txn->write(QString::fromLatin1(analysis::HistoryFile::kHeldName), held);
    QString error;
    const bool committed = txn->commit(&error);
    if (committed) {
        for (auto it = m_staging.cbegin(); it != m_staging.cend(); ++it)
            m_written.insert(it.key(), it.value());
    } else {
        // What the pictures last wrote is no longer known: write them again.
        for (auto it = m_staging.cbegin(); it != m_staging.cend(); ++it)
            m_written.remove(it.key());
        // The player is told once a run (reportProblem tells each message
        // once): the files still hold the table of the last save that went through.
        reportProblem(QStringLiteral("the table could not be saved in %1 (%2); the files keep the last saved table")
                          .arg(m_dir, error),
            QStringLiteral("게임을 저장하지 못했습니다 (%1). 파일에는 마지막으로 저장된 게임이 그대로 남아 있습니다.")
                .arg(m_dir));
    }
    m_staging.clear();
    // A coup joins the history only once the save that holds it is on disk;
    // until then it stays held, and the next save holds it again.
    if (committed && withTable && m_history.holdsCoups()) {
        report(m_history.write());
        refreshAnalysis();
    }
}

void TForm1::reportProblem(const QString& log, const QString& tell)
{
    std::fprintf(stderr, "baccarat: %s\n", log.toUtf8().constData());
    if (!tell.isEmpty())
        tellPlayer(tell);
}

void TForm1::tellPlayer(const QString& text)
{
    if (m_toldPlayer.contains(text))
        return;
    m_toldPlayer << text;
    m_toTell << text;
    if (m_toTell.size() > 1)
        return;
    // One message, once the restore or save under way is over, for all it found.
    QTimer::singleShot(0, this, [this] {
        const QString text = m_toTell.join(QStringLiteral("\r\n\r\n"));
        m_toTell.clear();
        ask(text, QMessageBox::Ok);
    });
}

QString TForm1::movedAsideText(const QString& name)
{
    return QStringLiteral("%1 자리에 게임이 만든 파일이 아닌 것(링크, 폴더 등)이 있어 다른 이름으로 옮겨 두었습니다. "
                          "게임은 그것을 따라가거나 덮어쓰지 않습니다.")
        .arg(name);
}

std::optional<QByteArray> TForm1::readSaved(const QString& name, qint64 maxBytes)
{
    if (m_protected.contains(name))
        return std::nullopt;
    const QString path = filePath(name);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    const QString unreadable = QStringLiteral("%1 파일을 읽을 수 없습니다. 이 파일 없이 게임을 진행하며, 이 파일은 "
                                              "지우거나 덮어쓰지 않고 그대로 둡니다.")
                                   .arg(name);
    if (!info.isFile()) {
        m_protected.insert(name);
        reportProblem(
            QStringLiteral("%1 exists but is not a file the game can read; it is left as it is").arg(name), unreadable);
        return std::nullopt;
    }
    if (info.size() > maxBytes) {
        moveAside(name, QStringLiteral("is far larger than any saved table (%1 bytes)").arg(info.size()));
        return std::nullopt;
    }
    QFile f(path);
    QByteArray bytes;
    // One byte more than the file holds tells a file that grew meanwhile;
    // QIODevice::read reserves all it is asked for, so never ask for the cap.
    if (f.open(QIODevice::ReadOnly))
        bytes = f.read(qMin(maxBytes, info.size()) + 1);
    if (!f.isOpen() || f.error() != QFile::NoError) {
        m_protected.insert(name);
        reportProblem(
            QStringLiteral("%1 exists but cannot be read (%2); the game plays without it and never writes over it")
                .arg(name, f.errorString()),
            unreadable);
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        f.close();
        moveAside(name, QStringLiteral("is far larger than any saved table"));
        return std::nullopt;
    }
    return bytes;
}

void TForm1::moveAside(const QString& name, const QString& why)
{
    const QString aside = store::freeName(m_dir, name, QStringLiteral("damaged"));
    if (QFile::rename(filePath(name), filePath(aside))) {
        reportProblem(
            QStringLiteral("%1 %2; it is moved aside as %3 and the table starts without it").arg(name, why, aside),
            QStringLiteral("%1 파일이 손상되었습니다(너무 큼). %2(으)로 옮겨 두고 이 파일 없이 게임을 시작합니다.")
                .arg(name, aside));
    } else {
        m_protected.insert(name);
        reportProblem(
            QStringLiteral("%1 %2 and cannot be moved aside; the game plays without it and never writes over it")
                .arg(name, why),
            QStringLiteral("%1 파일이 손상되었고 옮길 수도 없습니다. 이 파일 없이 게임을 진행하며, 이 파일은 "
                           "덮어쓰지 않고 그대로 둡니다.")
                .arg(name));
    }
}

void TForm1::keepCopy(const QString& name, const QByteArray& bytes, const QString& suffix, const QString& why)
{
    // An identical copy kept earlier is enough.
    const QString plain = name + QLatin1Char('.') + suffix;
    QFile old(filePath(plain));
    if (old.open(QIODevice::ReadOnly) && old.size() == bytes.size() && old.readAll() == bytes)
        return;
    old.close();
    const QString copy = store::freeName(m_dir, name, suffix);
    store::Transaction t(m_dir);
    t.write(copy, bytes);
    if (t.commit())
        reportProblem(QStringLiteral("%1 %2; the file as it was is kept as %3").arg(name, why, copy));
    else
        reportProblem(QStringLiteral("%1 %2, and no copy of it could be kept").arg(name, why));
}

QList<TForm1::IntField> TForm1::cursorFields()
{
    // The 23 cursor fields in the order of their keys, then the 8 flags.
    // Columns and counters grow with the results (a new shoe sets the big
    // road's counter to -1); rows stay on their grid; a run counter stays
    // below its road's swap threshold.
    const auto column = between(-1, kCursorMax);
    const auto rows9 = between(-1, roads::BigRoad::kRows - 1);
    const auto rows6 = between(-1, roads::BeadPlate::kRows - 1);
    const auto run = [](const roads::DerivedRoad& r) { return between(0, r.threshold() - 1); };
    return {
        { QStringLiteral("spinedit1"), &m_big.cursor.column, column },
        { QStringLiteral("spinedit2"), &m_big.cursor.row, rows9 },
        { QStringLiteral("spinedit3"), &m_big.cursor.rowCopy, rows9 },
        { QStringLiteral("spinedit4"), &m_big.cursor.count, column },
        { QStringLiteral("spinedit5"), &m_road1.run, run(m_road1) },
        { QStringLiteral("spinedit11"), &m_bead.cursor.column, column },
        { QStringLiteral("spinedit22"), &m_bead.cursor.row, rows6 },
        { QStringLiteral("spinedit33"), &m_bead.cursor.rowCopy, rows6 },
        { QStringLiteral("spinedit44"), &m_bead.cursor.count, column },
        { QStringLiteral("spinedit55"), &m_road2.run, run(m_road2) },
        { QStringLiteral("spinedit111"), &m_road1.cursor.column, column },
        { QStringLiteral("spinedit222"), &m_road1.cursor.row, rows6 },
        { QStringLiteral("spinedit333"), &m_road1.cursor.rowCopy, rows6 },
        { QStringLiteral("spinedit444"), &m_road1.cursor.count, column },
        { QStringLiteral("spinedit555"), &m_road3.run, run(m_road3) },
        { QStringLiteral("spinedit1111"), &m_road2.cursor.column, column },
        { QStringLiteral("spinedit2222"), &m_road2.cursor.row, rows6 },
        { QStringLiteral("spinedit3333"), &m_road2.cursor.rowCopy, rows6 },
        { QStringLiteral("spinedit4444"), &m_road2.cursor.count, column },
        { QStringLiteral("spinedit11111"), &m_road3.cursor.column, column },
        { QStringLiteral("spinedit22222"), &m_road3.cursor.row, rows6 },
        { QStringLiteral("spinedit33333"), &m_road3.cursor.rowCopy, rows6 },
        { QStringLiteral("spinedit44444"), &m_road3.cursor.count, column },
        { QStringLiteral("rg1"), &m_big.rg1, choice(3), -1 },
        { QStringLiteral("rg2"), &m_big.rg2, choice(3), -1 },
        { QStringLiteral("rg3"), &m_road1.current, choice(2), -1 },
        { QStringLiteral("rg4"), &m_road1.previous, choice(2), -1 },
        { QStringLiteral("rg5"), &m_road2.current, choice(2), -1 },
        { QStringLiteral("rg6"), &m_road2.previous, choice(2), -1 },
        { QStringLiteral("rg7"), &m_road3.current, choice(2), -1 },
        { QStringLiteral("rg8"), &m_road3.previous, choice(2), -1 },
    };
}

QList<TForm1::IntField> TForm1::tableInts()
{
    // A stake lies within its area's limit; a card slot holds a card or
    // nothing; a point is 0 … 9.
    const auto main = between(0, qMax(0, maxbet));
    const auto side = between(0, qMax(0, maxbet2));
    const auto card = [](int v) { return v == 0 || cards::holdsCard(v); };
    const auto point = between(0, 9);
    return {
        { QStringLiteral("b1cash"), &b1cash, main },
        { QStringLiteral("b2cash"), &b2cash, side },
        { QStringLiteral("b3cash"), &b3cash, side },
        { QStringLiteral("p1cash"), &p1cash, main },
        { QStringLiteral("p2cash"), &p2cash, side },
        { QStringLiteral("p3cash"), &p3cash, side },
        { QStringLiteral("picture_cash"), &picture_cash, side },
        { QStringLiteral("card1"), &card1, card },
        { QStringLiteral("card2"), &card2, card },
        { QStringLiteral("card3"), &card3, card },
        { QStringLiteral("card4"), &card4, card },
        { QStringLiteral("card5"), &card5, card },
        { QStringLiteral("card6"), &card6, card },
        { QStringLiteral("ptotal"), &Ptotal, point },
        { QStringLiteral("btotal"), &Btotal, point },
    };
}

void TForm1::readFields(const IniFile& ini, const QString& file, const QString& section, const QList<IntField>& fields)
{
    for (const IntField& f : fields) {
        const auto v = ini.intValue(section, f.key);
        if (!v)
            continue;
        if (f.valid(*v)) {
            *f.value = *v;
        } else {
            reportProblem(QStringLiteral("%1: %2=%3 is not a value play can produce; using %4")
                              .arg(file, f.key)
                              .arg(*v)
                              .arg(f.design));
            *f.value = f.design;
        }
    }
}

QList<std::pair<QString, Picture*>> TForm1::tablePictureFiles() const
{
    return {
        { QStringLiteral("img1.bmp"), Image24 },
        { QStringLiteral("img2.bmp"), Image25 },
        { QStringLiteral("img3.bmp"), Image26 },
        { QStringLiteral("img4.bmp"), Image27 },
        { QStringLiteral("img5.bmp"), Image28 },
        { QStringLiteral("img6.bmp"), Image29 },
        { QStringLiteral("img31.bmp"), Image31 },
        { QStringLiteral("img32.bmp"), Image32 },
        { QStringLiteral("img33.bmp"), Image33 },
        { QStringLiteral("img34.bmp"), Image34 },
        { QStringLiteral("img35.bmp"), Image35 },
        { QStringLiteral("img36.bmp"), Image36 },
    };
}

QList<TForm1::ListFile> TForm1::listFiles()
{
    auto widget = [](QListWidget* w) {
        return ListFile::Access { [w] {
                                     QStringList items;
                                     items.reserve(w->count());
                                     for (int i = 0; i < w->count(); ++i)
                                         items << w->item(i)->text();
                                     return store::serializeLines(items);
                                 },
            [w](const QByteArray& bytes) {
                w->clear();
                w->addItems(store::parseLines(bytes));
            } };
    };
    auto list = [](roads::TextList& l) {
        return ListFile::Access { [&l] { return l.toLines(); },
            [&l](const QByteArray& bytes) { l = roads::TextList::fromLines(bytes); } };
    };
    return {
        { QStringLiteral("gLB.vx"), widget(gameListBox) },
        { QStringLiteral("wLB.vx"), widget(winListbox) },
        { QStringLiteral("mLB.vx"), widget(mycashListBox) },
        { QStringLiteral("mainLB.vx"), list(m_big.mainbox) },
        { QStringLiteral("mainLB2.vx"), list(m_bead.mainbox2) },
        { QStringLiteral("subLB.vx"), list(m_road1.pictures) },
        { QStringLiteral("sub2LB.vx"), list(m_road1.cells) },
        { QStringLiteral("subLBb.vx"), list(m_road2.pictures) },
        { QStringLiteral("sub2LBb.vx"), list(m_road2.cells) },
        { QStringLiteral("subLBbb.vx"), list(m_road3.pictures) },
        { QStringLiteral("sub2LBbb.vx"), list(m_road3.cells) },
    };
}

void TForm1::writePicture(const QString& name, const std::function<QImage()>& image, quint64 version)
{
    // Encoding a bitmap costs more than comparing: a picture that has not
    // changed since it was last written to an existing file is left alone.
    const auto it = m_written.constFind(name);
    if (it != m_written.cend() && *it == version && QFile::exists(filePath(name)))
        return;
    // Its file was written from another version, or is missing: no need to
    // read it back to compare.
    const bool known = it != m_written.cend();
    stage(name, store::bitmapBytes(image()), known);
    m_staging.insert(name, version);
}

void TForm1::savefClick(QObject* Sender)
{
    SaveScope scope(*this);
    // The whole table is taken in one step, before any yield: a click that
    // lands in the yields below belongs to the next save, never half to this.
    IniFile settings = IniFile::parse(readSaved(kSettingsFile, kIniMax).value_or(QByteArray()));
    Edit1 = QString::number(mycash);
    en_pass_buttonClick(Sender);
    settings.setValue(kSettingsSection, QStringLiteral("jxtxt"), Edit2);
    settings.setInt(kSettingsSection, QStringLiteral("mybet"), mybet);
    settings.setInt(kSettingsSection, QStringLiteral("minbet"), minbet);
    settings.setInt(kSettingsSection, QStringLiteral("maxbet"), maxbet);
    settings.setInt(kSettingsSection, QStringLiteral("maxbet2"), maxbet2);
    settings.setInt(kSettingsSection, QStringLiteral("spinedit6"), SpinEdit6->value());
    settings.setFlag(kSettingsSection, QStringLiteral("checkbox2"), CheckBox2->isChecked());
    settings.setFlag(kSettingsSection, QStringLiteral("checkbox3"), CheckBox3->isChecked());
    settings.setInt(kSettingsSection, QStringLiteral("TrackBar1"), TrackBar1->value());
    stage(kSettingsFile, settings.serialize());

    for (const ListFile& f : listFiles())
        stage(f.name, f.access.get());

    IniFile table = IniFile::parse(readSaved(kTableFile, kIniMax).value_or(QByteArray()));
    for (const IntField& f : tableInts() + cursorFields())
        table.setInt(kTableSection, f.key, *f.value);
    const auto cards = cardPictures();
    for (int i = 0; i < 6; ++i)
        table.setFlag(kTableSection, QStringLiteral("image3%1").arg(i + 1), isShown(cards[i]));
    table.setFlag(kTableSection, QStringLiteral("bwin"), isShown(Bwin));
    table.setValue(kTableSection, QStringLiteral("bwincaption"), Bwin->text());
    table.setValue(kTableSection, QStringLiteral("bwinmcaption"), bwinm);
    table.setFlag(kTableSection, QStringLiteral("pwin"), isShown(Pwin));
    table.setValue(kTableSection, QStringLiteral("pwincaption"), Pwin->text());
    table.setValue(kTableSection, QStringLiteral("pwinmcaption"), pwinm);
    table.setFlag(kTableSection, QStringLiteral("last_game"), isShown(last_game));
    stage(kTableFile, table.serialize());

    for (const auto& [name, picture] : tablePictureFiles()) {
        const QImage img = picture->picture();
        writePicture(
            name, [&img] { return img; }, quint64(img.cacheKey()));
    }
    stage(QStringLiteral("2tx.vx"), store::serializeLines(ListBox2));
    stage(QStringLiteral("3tx.vx"), store::serializeLines(ListBox3));
    m_loaded = true;
    m_tableStaged = true;

    // The window repaints between the steps of a save, as it always has.
    for (int i = 0; i < 1 + int(tablePictureFiles().size()) + 2; ++i)
        yield();
}

void TForm1::openfClick(QObject* Sender)
{
    // Nothing saves a half-restored table: closes, signals and hotkeys wait.
    Busy busy(*this);

    const std::optional<QByteArray> settingsBytes = readSaved(kSettingsFile, kIniMax);
    const IniFile settings = IniFile::parse(settingsBytes.value_or(QByteArray()));
    // A chip is one of the chips (0 before any was chosen); limits are not
    // negative. Anything else keeps what the field holds.
    auto readInt = [&](const char* key, int current, const std::function<bool(int)>& valid) {
        const auto v = settings.intValue(kSettingsSection, QString::fromLatin1(key));
        if (!v)
            return current;
        if (valid(*v))
            return *v;
        reportProblem(QStringLiteral("%1: %2=%3 is not a value play can produce; keeping %4")
                          .arg(kSettingsFile)
                          .arg(key)
                          .arg(*v)
                          .arg(current));
        return current;
    };
    const auto sealed = settings.value(kSettingsSection, QStringLiteral("jxtxt"));
    Edit2 = sealed.value_or(Edit2);
    de_pass_buttonClick(Sender);
    yield();
    const std::optional<int> opened = store::parseInt32(Edit3);
    if (sealed && !sealed->trimmed().isEmpty() && !opened) {
        // A changed or mistyped key, or a damaged file: the bankroll is 0
        // now, but the file as it was is kept before any save replaces it.
        keepCopy(kSettingsFile, *settingsBytes, QStringLiteral("bankroll-unopened"),
            QStringLiteral("holds a bankroll that does not open with this copy's seal_key"));
    }
    setMycash(opened.value_or(0));
    mybet = readInt("mybet", mybet,
        [](int v) { return v == 0 || v == 1000 || v == 10000 || v == 100000 || v == 1000000 || v == 10000000; });
    cash2->setText(amountText(mybet));
    showChip();
    const auto notNegative = [](int v) { return v >= 0; };
    minbet = readInt("minbet", minbet, notNegative);
    cash3->setText(amountText(minbet));
    maxbet = readInt("maxbet", maxbet, notNegative);
    cash4->setText(amountText(maxbet));
    const auto any = [](int) { return true; };
    SpinEdit6->setValue(readInt("spinedit6", SpinEdit6->value(), any));
    cash5->setText(QString::number(SpinEdit6->value()));
    CheckBox2->setChecked(readInt("checkbox2", CheckBox2->isChecked(), any) != 0);
    CheckBox3->setChecked(readInt("checkbox3", CheckBox3->isChecked(), any) != 0);
    TrackBar1->setValue(readInt("TrackBar1", TrackBar1->value(), any));

    for (const ListFile& f : listFiles()) {
        if (const auto bytes = readSaved(f.name, kListMax))
            f.access.set(*bytes);
    }

    Panel2->setEnabled(false);

    const auto covers = cardBacks();
    const auto cardPics = cardPictures();
    for (int i = 0; i < 6; ++i) {
        covers[i]->setPicture(Image30);
        covers[i]->setGeometry(cardPics[i]->geometry());
    }
    yield();

    const auto grid = grids();
    for (int i = 0; i < 5; ++i) {
        const auto bytes = readSaved(QStringLiteral("grd%1.bmp").arg(i + 1), kPictureMax);
        if (!bytes)
            continue;
        const QImage img = QImage::fromData(*bytes, "BMP");
        if (!img.isNull())
            grid[i]->drawStored(img);
        yield();
    }

    const IniFile table = IniFile::parse(readSaved(kTableFile, kIniMax).value_or(QByteArray()));
    readFields(table, kTableFile, kTableSection, tableInts());
    Panel29->setText(amountText(b1cash));
    Panel32->setText(amountText(b2cash));
    Panel36->setText(amountText(b3cash));
    Panel30->setText(amountText(p1cash));
    Panel34->setText(amountText(p2cash));
    Panel38->setText(amountText(p3cash));
    Panel56->setText(amountText(picture_cash));
    readFields(table, kTableFile, kTableSection, cursorFields());
    auto readFlag = [&](const QString& key, bool current) {
        return table.intValue(kTableSection, key).value_or(current ? 1 : 0) != 0;
    };
    for (int i = 0; i < 6; ++i)
        cardPics[i]->setVisible(readFlag(QStringLiteral("image3%1").arg(i + 1), isShown(cardPics[i])));
    Bwin->setVisible(readFlag(QStringLiteral("bwin"), isShown(Bwin)));
    Bwin->setText(table.value(kTableSection, QStringLiteral("bwincaption")).value_or(Bwin->text()));
    bwinm = table.value(kTableSection, QStringLiteral("bwinmcaption")).value_or(bwinm);
    Pwin->setVisible(readFlag(QStringLiteral("pwin"), isShown(Pwin)));
    Pwin->setText(table.value(kTableSection, QStringLiteral("pwincaption")).value_or(Pwin->text()));
    pwinm = table.value(kTableSection, QStringLiteral("pwinmcaption")).value_or(pwinm);
    last_game->setVisible(readFlag(QStringLiteral("last_game"), isShown(last_game)));
    restoreBannerColours();

    for (const auto& [name, picture] : tablePictureFiles()) {
        if (const auto bytes = readSaved(name, kPictureMax)) {
            if (bytes->isEmpty()) {
                picture->clearPicture();
            } else {
                // A file that is not a bitmap leaves the picture as it was.
                const QImage img = QImage::fromData(*bytes, "BMP");
                if (!img.isNull())
                    picture->setPicture(img);
            }
        }
        yield();
    }
    restoreSwapState();

    for (const auto& [name, list] :
        { std::pair { QStringLiteral("2tx.vx"), &ListBox2 }, std::pair { QStringLiteral("3tx.vx"), &ListBox3 } }) {
        if (const auto bytes = readSaved(name, kShoeMax)) {
            int dropped = 0;
            *list = cardCodes(store::parseLines(*bytes), &dropped);
            if (dropped > 0)
                reportProblem(QStringLiteral("%1: %2 items that are not cards were dropped from the shoe")
                                  .arg(name)
                                  .arg(dropped));
        }
    }
    // From now on a save never writes an unloaded table over the saved one.
    m_loaded = true;
    showPhase();
    noteRestoredShoe();
    refreshAnalysis();
}

void TForm1::restoreBannerColours()
{
    // The banner colour follows from its text, which is all the file keeps.
    auto colourOf = [](const QString& text, bool bankerSide) {
        if (text.contains(QStringLiteral("타이")))
            return QColor(0, 128, 0);
        if (text.contains(QStringLiteral("승리")))
            return bankerSide ? QColor(255, 0, 0) : QColor(0, 0, 255);
        return QColor(Qt::black);
    };
    Bwin->setColours(colourOf(Bwin->text(), true), Qt::white);
    Pwin->setColours(colourOf(Pwin->text(), false), Qt::white);
}

void TForm1::restoreSwapState()
{
    // Which colour each side paints is the picture in the prediction panel;
    // the swap state is read back from the restored banker-row picture, so it
    // lives exactly as long as that picture does.
    auto isBlue = [](const QImage& img) {
        if (img.isNull())
            return false;
        qint64 red = 0, blue = 0;
        const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                red += qMax(0, qRed(p) - qBlue(p) - 60);
                blue += qMax(0, qBlue(p) - qRed(p) - 60);
            }
        return blue > red;
    };
    m_road1.swapped = isBlue(Image24->picture());
    m_road2.swapped = isBlue(Image26->picture());
    m_road3.swapped = isBlue(Image28->picture());
    showPrediction();
}

void TForm1::save_numsClick(QObject*)
{
    IniFile snapshot = IniFile::parse(readSaved(kSnapshotFile, kIniMax).value_or(QByteArray()));
    for (const IntField& f : cursorFields())
        snapshot.setInt(kSnapshotSection, f.key, *f.value);
    stage(kSnapshotFile, snapshot.serialize());
}

void TForm1::open_numsClick(QObject*)
{
    Busy busy(*this);
    const IniFile snapshot = IniFile::parse(readSaved(kSnapshotFile, kIniMax).value_or(QByteArray()));
    readFields(snapshot, kSnapshotFile, kSnapshotSection, cursorFields());
}

void TForm1::save_picClick(QObject*)
{
    SaveScope scope(*this);
    // All five grids are taken in one step; the lists they mirror are saved
    // in the same transaction wherever the two belong together.
    const auto grid = grids();
    for (int i = 0; i < 5; ++i) {
        RoadGrid* g = grid[i];
        writePicture(
            QStringLiteral("grd%1.bmp").arg(i + 1), [g] { return g->snapshot(); }, g->generation());
    }
    for (int i = 0; i < 3 * 5; ++i)
        yield();
}

void TForm1::reset_but_mycashClick(QObject*)
{
    // The reset's files change together; they are on disk before the
    // restore that follows reads them.
    SaveScope scope(*this);
    TrackBar2->setValue(0);
    yield();
    ListBox3.clear();
    yield();
    ListBox2.clear();
    yield();
    for (QListWidget* l : { gameListBox, winListbox, mycashListBox }) {
        l->clear();
        yield();
    }
    for (const char* name : { "gLB.vx", "wLB.vx", "mLB.vx", "gLB2.vx", "wLB2.vx", "mLB2.vx" })
        stage(QString::fromLatin1(name), QByteArray());
    for (const char* name : { "2tx.vx", "3tx.vx", "grd1.bmp", "grd2.bmp", "grd3.bmp", "grd4.bmp", "grd5.bmp" })
        stageRemoval(QString::fromLatin1(name));
    stageRemoval(kTableFile);
    for (RoadGrid* g : grids())
        g->clearMarks();
    // The Picture stake leaves the table with the six others: the restore
    // that follows brings back the bankroll saved before any of them was
    // placed, so keeping it would pay it twice.
    b1cash = b2cash = b3cash = p1cash = p2cash = p3cash = picture_cash = 0;
    Panel56->setText(QStringLiteral("0"));
    card1 = card2 = card3 = card4 = card5 = card6 = 0;
    Ptotal = Btotal = 0;
    m_coupPending = false;
    for (const IntField& f : cursorFields())
        *f.value = 0;
    for (Picture* img : cardPictures())
        img->hide();
    Bwin->hide();
    Bwin->setText(QString());
    Pwin->hide();
    Pwin->setText(QString());
    last_game->hide();
}

void TForm1::en_pass_buttonClick(QObject* Sender)
{
    Edit2 = store::sealText(Edit1, Edit4.toUtf8());
    de_pass_buttonClick(Sender);
}

void TForm1::de_pass_buttonClick(QObject*) { Edit3 = store::openSealed(Edit2, Edit4.toUtf8()); }
