// Saving and restoring the table, the cursor snapshot, the grid pictures, the
// reset for a new game or shoe, and the sealed bankroll.
#include "betting/amount.h"
#include "store/inifile.h"
#include "store/listfile.h"
#include "store/seal.h"
#include "tform1.h"

#include <QFile>

using betting::amountText;
using store::IniFile;

namespace {
const QString kSettingsFile = QStringLiteral("ddeffexg.ini");
const QString kSettingsSection = QStringLiteral("dxgets1");
const QString kTableFile = QStringLiteral("fdeffexg.ini");
const QString kTableSection = QStringLiteral("pellamgets1");
const QString kSnapshotFile = QStringLiteral("picall.ini");
const QString kSnapshotSection = QStringLiteral("pic");

QByteArray readAll(const QString& path, bool* exists = nullptr)
{
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (exists)
        *exists = ok;
    return ok ? f.readAll() : QByteArray();
}

// A choice-group index outside its items counts as no selection.
int choiceIndex(int value, int items) { return value >= 0 && value < items ? value : -1; }
} // namespace

QList<TForm1::IntField> TForm1::cursorFields()
{
    // The 23 cursor fields in the order of their keys, then the 8 flags.
    return {
        { QStringLiteral("spinedit1"), &m_big.cursor.column, 0 },
        { QStringLiteral("spinedit2"), &m_big.cursor.row, 0 },
        { QStringLiteral("spinedit3"), &m_big.cursor.rowCopy, 0 },
        { QStringLiteral("spinedit4"), &m_big.cursor.count, 0 },
        { QStringLiteral("spinedit5"), &m_road1.run, 0 },
        { QStringLiteral("spinedit11"), &m_bead.cursor.column, 0 },
        { QStringLiteral("spinedit22"), &m_bead.cursor.row, 0 },
        { QStringLiteral("spinedit33"), &m_bead.cursor.rowCopy, 0 },
        { QStringLiteral("spinedit44"), &m_bead.cursor.count, 0 },
        { QStringLiteral("spinedit55"), &m_road2.run, 0 },
        { QStringLiteral("spinedit111"), &m_road1.cursor.column, 0 },
        { QStringLiteral("spinedit222"), &m_road1.cursor.row, 0 },
        { QStringLiteral("spinedit333"), &m_road1.cursor.rowCopy, 0 },
        { QStringLiteral("spinedit444"), &m_road1.cursor.count, 0 },
        { QStringLiteral("spinedit555"), &m_road3.run, 0 },
        { QStringLiteral("spinedit1111"), &m_road2.cursor.column, 0 },
        { QStringLiteral("spinedit2222"), &m_road2.cursor.row, 0 },
        { QStringLiteral("spinedit3333"), &m_road2.cursor.rowCopy, 0 },
        { QStringLiteral("spinedit4444"), &m_road2.cursor.count, 0 },
        { QStringLiteral("spinedit11111"), &m_road3.cursor.column, 0 },
        { QStringLiteral("spinedit22222"), &m_road3.cursor.row, 0 },
        { QStringLiteral("spinedit33333"), &m_road3.cursor.rowCopy, 0 },
        { QStringLiteral("spinedit44444"), &m_road3.cursor.count, 0 },
        { QStringLiteral("rg1"), &m_big.rg1, 3 },
        { QStringLiteral("rg2"), &m_big.rg2, 3 },
        { QStringLiteral("rg3"), &m_road1.current, 2 },
        { QStringLiteral("rg4"), &m_road1.previous, 2 },
        { QStringLiteral("rg5"), &m_road2.current, 2 },
        { QStringLiteral("rg6"), &m_road2.previous, 2 },
        { QStringLiteral("rg7"), &m_road3.current, 2 },
        { QStringLiteral("rg8"), &m_road3.previous, 2 },
    };
}

QList<TForm1::IntField> TForm1::tableInts()
{
    return {
        { QStringLiteral("b1cash"), &b1cash, 0 },
        { QStringLiteral("b2cash"), &b2cash, 0 },
        { QStringLiteral("b3cash"), &b3cash, 0 },
        { QStringLiteral("p1cash"), &p1cash, 0 },
        { QStringLiteral("p2cash"), &p2cash, 0 },
        { QStringLiteral("p3cash"), &p3cash, 0 },
        { QStringLiteral("picture_cash"), &picture_cash, 0 },
        { QStringLiteral("card1"), &card1, 0 },
        { QStringLiteral("card2"), &card2, 0 },
        { QStringLiteral("card3"), &card3, 0 },
        { QStringLiteral("card4"), &card4, 0 },
        { QStringLiteral("card5"), &card5, 0 },
        { QStringLiteral("card6"), &card6, 0 },
        { QStringLiteral("ptotal"), &Ptotal, 0 },
        { QStringLiteral("btotal"), &Btotal, 0 },
    };
}

void TForm1::readFields(const IniFile& ini, const QString& section, const QList<IntField>& fields)
{
    for (const IntField& f : fields) {
        *f.value = ini.intValue(section, f.key).value_or(*f.value);
        if (f.items)
            *f.value = choiceIndex(*f.value, f.items);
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
                                     return items;
                                 },
            [w](const QStringList& items) {
                w->clear();
                w->addItems(items);
            } };
    };
    auto list = [](QStringList& l) {
        return ListFile::Access { [&l] { return l; }, [&l](const QStringList& items) { l = items; } };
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

bool TForm1::writeFile(const QString& name, const QByteArray& bytes)
{
    return store::writeFileAtomically(filePath(name), bytes);
}

void TForm1::writePicture(const QString& name, const std::function<QImage()>& image, quint64 version, bool durable)
{
    // Encoding a bitmap costs more than comparing: a picture that has not
    // changed since it was last written to an existing file is left alone.
    const auto it = m_written.constFind(name);
    if (it != m_written.cend() && *it == version && QFile::exists(filePath(name)))
        return;
    const QByteArray bytes = store::bitmapBytes(image());
    const bool ok = durable ? writeFile(name, bytes) : store::replaceFileQuickly(filePath(name), bytes, false);
    if (ok)
        m_written.insert(name, version);
    else
        m_written.remove(name);
}

void TForm1::savefClick(QObject* Sender)
{
    // Settings file: the sealed bankroll first, then the player's settings.
    IniFile settings = store::readIniFile(filePath(kSettingsFile));
    Edit1 = QString::number(mycash);
    en_pass_buttonClick(Sender);
    yield();
    settings.setValue(kSettingsSection, QStringLiteral("jxtxt"), Edit2);
    settings.setInt(kSettingsSection, QStringLiteral("mybet"), mybet);
    settings.setInt(kSettingsSection, QStringLiteral("minbet"), minbet);
    settings.setInt(kSettingsSection, QStringLiteral("maxbet"), maxbet);
    settings.setInt(kSettingsSection, QStringLiteral("maxbet2"), maxbet2);
    settings.setInt(kSettingsSection, QStringLiteral("spinedit6"), SpinEdit6->value());
    settings.setFlag(kSettingsSection, QStringLiteral("checkbox2"), CheckBox2->isChecked());
    settings.setFlag(kSettingsSection, QStringLiteral("checkbox3"), CheckBox3->isChecked());
    settings.setInt(kSettingsSection, QStringLiteral("TrackBar1"), TrackBar1->value());
    writeFile(kSettingsFile, settings.serialize());

    for (const ListFile& f : listFiles())
        writeFile(f.name, store::serializeLines(f.access.get()));

    IniFile table = store::readIniFile(filePath(kTableFile));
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
    writeFile(kTableFile, table.serialize());

    for (const auto& [name, picture] : tablePictureFiles()) {
        const QImage img = picture->picture();
        writePicture(
            name, [&img] { return img; }, quint64(img.cacheKey()), true);
        yield();
    }

    writeFile(QStringLiteral("2tx.vx"), store::serializeLines(ListBox2));
    yield();
    writeFile(QStringLiteral("3tx.vx"), store::serializeLines(ListBox3));
    yield();
    m_loaded = true;
}

void TForm1::openfClick(QObject* Sender)
{
    // The first restore of a run: from now on a save never writes an unloaded
    // table over the saved one.
    m_loaded = true;

    const IniFile settings = store::readIniFile(filePath(kSettingsFile));
    auto readInt = [](const IniFile& ini, const QString& section, const char* key, int current) {
        return ini.intValue(section, QString::fromLatin1(key)).value_or(current);
    };
    Edit2 = settings.value(kSettingsSection, QStringLiteral("jxtxt")).value_or(Edit2);
    de_pass_buttonClick(Sender);
    yield();
    setMycash(store::parseInt32(Edit3).value_or(0));
    mybet = readInt(settings, kSettingsSection, "mybet", mybet);
    cash2->setText(amountText(mybet));
    minbet = readInt(settings, kSettingsSection, "minbet", minbet);
    cash3->setText(amountText(minbet));
    maxbet = readInt(settings, kSettingsSection, "maxbet", maxbet);
    cash4->setText(amountText(maxbet));
    SpinEdit6->setValue(readInt(settings, kSettingsSection, "spinedit6", SpinEdit6->value()));
    cash5->setText(QString::number(SpinEdit6->value()));
    CheckBox2->setChecked(readInt(settings, kSettingsSection, "checkbox2", CheckBox2->isChecked()) != 0);
    CheckBox3->setChecked(readInt(settings, kSettingsSection, "checkbox3", CheckBox3->isChecked()) != 0);
    TrackBar1->setValue(readInt(settings, kSettingsSection, "TrackBar1", TrackBar1->value()));

    for (const ListFile& f : listFiles()) {
        bool exists = false;
        const QByteArray bytes = readAll(filePath(f.name), &exists);
        if (exists)
            f.access.set(store::parseLines(bytes));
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
        bool exists = false;
        const QByteArray bytes = readAll(filePath(QStringLiteral("grd%1.bmp").arg(i + 1)), &exists);
        if (!exists)
            continue;
        const QImage img = QImage::fromData(bytes, "BMP");
        if (!img.isNull())
            grid[i]->drawStored(img);
        yield();
    }

    const IniFile table = store::readIniFile(filePath(kTableFile));
    readFields(table, kTableSection, tableInts());
    Panel29->setText(amountText(b1cash));
    Panel32->setText(amountText(b2cash));
    Panel36->setText(amountText(b3cash));
    Panel30->setText(amountText(p1cash));
    Panel34->setText(amountText(p2cash));
    Panel38->setText(amountText(p3cash));
    Panel56->setText(amountText(picture_cash));
    readFields(table, kTableSection, cursorFields());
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
        bool exists = false;
        const QByteArray bytes = readAll(filePath(name), &exists);
        if (exists) {
            if (bytes.isEmpty()) {
                picture->clearPicture();
            } else {
                // A file that is not a bitmap leaves the picture as it was.
                const QImage img = QImage::fromData(bytes, "BMP");
                if (!img.isNull())
                    picture->setPicture(img);
            }
        }
        yield();
    }
    restoreSwapState();

    bool exists = false;
    QByteArray bytes = readAll(filePath(QStringLiteral("2tx.vx")), &exists);
    if (exists)
        ListBox2 = store::parseLines(bytes);
    bytes = readAll(filePath(QStringLiteral("3tx.vx")), &exists);
    if (exists)
        ListBox3 = store::parseLines(bytes);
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
    IniFile snapshot = store::readIniFile(filePath(kSnapshotFile));
    for (const IntField& f : cursorFields())
        snapshot.setInt(kSnapshotSection, f.key, *f.value);
    writeFile(kSnapshotFile, snapshot.serialize());
}

void TForm1::open_numsClick(QObject*)
{
    const IniFile snapshot = store::readIniFile(filePath(kSnapshotFile));
    readFields(snapshot, kSnapshotSection, cursorFields());
}

void TForm1::save_picClick(QObject*)
{
    const auto grid = grids();
    for (int i = 0; i < 5; ++i) {
        yield();
        // The grid pictures only mirror the scoreboard lists, which are saved
        // with a flush to disk; they are replaced without waiting for it.
        RoadGrid* g = grid[i];
        writePicture(
            QStringLiteral("grd%1.bmp").arg(i + 1), [g] { return g->snapshot(); }, g->generation(), false);
        yield();
    }
}

void TForm1::reset_but_mycashClick(QObject*)
{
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
        writeFile(QString::fromLatin1(name), QByteArray());
    for (const char* name : { "2tx.vx", "3tx.vx", "grd1.bmp", "grd2.bmp", "grd3.bmp", "grd4.bmp", "grd5.bmp" })
        QFile::remove(filePath(QString::fromLatin1(name)));
    QFile::remove(filePath(kTableFile));
    for (RoadGrid* g : grids())
        g->clearMarks();
    b1cash = b2cash = b3cash = p1cash = p2cash = p3cash = 0;
    card1 = card2 = card3 = card4 = card5 = card6 = 0;
    Ptotal = Btotal = 0;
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
