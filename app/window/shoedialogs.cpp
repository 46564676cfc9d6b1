/*
 * Builds three overlays on the window, the cut dialog, the show of the burn cards and the
 * last-coup notice, and drives them from the table's ShoeState. No layout holds them, so place()
 * sets their positions. show() runs on Table::changed, opens, closes and fills them, and ends with
 * showBurn() for the cards. The player's clicks, ticks and slider moves go the other way, to the
 * table. Most updates first compare the widget with the state, so an unchanged one is not set
 * again.
 */
#include "shoedialogs.h"

#include "tablestyle.h"
#include "widgets/art.h"
#include "widgets/panel.h"
#include "widgets/picture.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

using table::Part;
using tablestyle::button;

// The card back is drawn once here and reused by showBurn(). The check boxes and the slider are
// connected near the end, after the slider has its range and starting value, so that building the
// dialogs does not change the table's settings.
ShoeDialogs::ShoeDialogs(table::Table& table, ControlMap& controls, QWidget* window)
    : QObject(window)
    , m_table(table)
    , m_window(window)
    , m_back(art::cardBack())
{
    // The last-coup notice floats over the big road.
    m_lastCoup = new Panel(QString(), window);
    controls.add(Control::LastCoupNotice, m_lastCoup);
    m_lastCoup->setColours(QColor(0, 110, 40), Qt::white);
    m_lastCoup->setFixedSize(300, 190);
    m_lastCoup->setBorder(QStringLiteral("3px solid #e6c878"));
    {
        auto* v = new QVBoxLayout(m_lastCoup);
        v->setContentsMargins(10, 8, 10, 8);
        auto* title = new Panel(QStringLiteral("마지막 게임 안내 "), m_lastCoup);
        title->setColours(Qt::transparent, QColor(255, 230, 150));
        title->setFontPixels(19);
        auto* text = new Panel(
            QStringLiteral("힌색카드가 나왔습니다.\r\n현재 게임은 \r\n마지막 진행되는 게임입니다. "), m_lastCoup);
        text->setColours(Qt::transparent, Qt::white);
        text->setFontPixels(15);
        auto* cutCard = new Picture(m_lastCoup);
        QImage shape(120, 22, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared first; the transparent corners let
        // the notice show around the rounded card. The outline is drawn one pixel inside the 120
        // by 22 image, which keeps its pen from being cut off at the edge.
        shape.fill(Qt::transparent);
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(180, 180, 180), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1, 1, 118, 20), 8, 8);
        // Ended by hand: the painter lives until the end of the block, and the image must not be
        // handed on while it is still being painted.
        p.end();
        cutCard->setPicture(shape);
        v->addWidget(title);
        v->addWidget(text, 1);
        v->addWidget(cutCard, 0, Qt::AlignHCenter);
    }
    // An explicit hide is needed, because a window that is shown brings along its children that
    // were not hidden. The same goes for the cut and burn dialogs.
    m_lastCoup->hide();

    m_cut = new QFrame(window);
    controls.add(Control::CutDialog, m_cut);
    m_cut->setFixedSize(520, 250);
    m_cut->setStyleSheet(QStringLiteral("#cutDialog { background: #0c4624; border: 3px solid #e6c878;"
                                        " border-radius: 10px; }"));
    {
        auto* h = new QHBoxLayout(m_cut);
        h->setContentsMargins(12, 12, 12, 12);
        auto* shoe = new Picture(m_cut);
        shoe->setPicture(art::dealingShoe(QSize(170, 200)));
        h->addWidget(shoe);
        auto* v = new QVBoxLayout();
        auto* caption = new Panel(QStringLiteral("8덱 카드 커팅지점을 드레그해서 선택해주세요!"), m_cut);
        caption->setColours(Qt::transparent, Qt::white);
        caption->setFontPixels(16);
        v->addWidget(caption);
        m_cutPosition = new QSlider(Qt::Horizontal, m_cut);
        controls.add(Control::CutPosition, m_cutPosition);
        // The range has to come before the value: a new slider runs from 0 to 99 and would cut 250
        // down to 99.
        m_cutPosition->setRange(0, 500);
        m_cutPosition->setValue(250);
        v->addWidget(m_cutPosition);
        auto* row = new QHBoxLayout();
        auto* confirm = button(QStringLiteral("확인"), m_cut);
        controls.add(Control::CutConfirm, confirm);
        confirm->setFixedSize(90, 34);
        m_autoCut = new QCheckBox(QStringLiteral("자동커팅  "), m_cut);
        controls.add(Control::AutoCut, m_autoCut);
        m_autoCut->setFocusPolicy(Qt::NoFocus);
        m_autoCutCountdown = new Panel(QStringLiteral("5"), m_cut);
        controls.add(Control::AutoCutCountdown, m_autoCutCountdown);
        m_autoCutCountdown->setColours(Qt::black, QColor(255, 90, 90));
        m_autoCutCountdown->setFixedSize(34, 30);
        m_autoCutCountdown->setFontPixels(18);
        m_autoCutHint = new Panel(QString(), m_cut);
        controls.add(Control::AutoCutHint, m_autoCutHint);
        m_autoCutHint->setColours(Qt::transparent, QColor(225, 235, 215));
        m_autoCutHint->setFontPixels(13, false);
        // Two lines beside the check box, as tall as the button.
        m_autoCutHint->setWordWrap(true);
        m_autoCutHint->setFixedHeight(34);
        row->addWidget(confirm);
        row->addWidget(m_autoCut);
        row->addWidget(m_autoCutHint);
        row->addWidget(m_autoCutCountdown);
        v->addLayout(row);
        h->addLayout(v, 1);
        connect(confirm, &QToolButton::clicked, this, [this] { m_table.confirmCut(); });
    }
    m_cut->hide();

    m_burn = new QFrame(window);
    controls.add(Control::BurnDialog, m_burn);
    m_burn->setFixedSize(560, 520);
    m_burnBackground = new Picture(m_burn);
    m_burnBackground->setGeometry(0, 0, 560, 520);
    auto* caption = new Panel(QStringLiteral("첫카드를 뽑아서 버릴 카드를 쇼합니다!"), m_burn);
    caption->setColours(Qt::transparent, QColor(255, 230, 150));
    caption->setFontPixels(18);
    caption->setGeometry(10, 8, 540, 30);
    // k is the card's number as well as its index in m_burnCards and in the state's burn list, so
    // counting starts at 1 and entry 0 is not used here.
    for (int k = 1; k <= 11; ++k) {
        Picture* card = new Picture(m_burn);
        controls.add(controls::burnCard(k), card);
        m_burnCards[std::size_t(k)] = card;
        int x, y;
        // The first card stands alone in the middle of the top row, at x = 238.
        if (k == 1) {
            x = (560 - 84) / 2;
            y = 42;
        } else {
            // The other ten fill two rows of five, 2 to 6 and 7 to 11. Card 8 gives i = 1, so x =
            // 28 + 100 = 128 and y = 42 + 246 = 288. The last row ends at 288 + 112 = 400, above
            // the start button at 430.
            const int i = (k - 2) % 5;
            x = 28 + i * (84 + 16);
            y = k <= 6 ? 42 + 111 + 12 : 42 + 2 * (111 + 12);
        }
        card->setGeometry(x, y, 84, 112);
        card->hide();
    }
    m_start = button(QStringLiteral("게임시작"), m_burn);
    controls.add(Control::StartGame, m_start);
    m_start->setGeometry(180, 430, 200, 44);
    // Changes the size by replacing text in the style that button() gave. If that style no longer
    // contains exactly "font-size: 14px", nothing is replaced and the caption keeps its size.
    m_start->setStyleSheet(
        m_start->styleSheet().replace(QStringLiteral("font-size: 14px"), QStringLiteral("font-size: 20px")));
    m_start->hide();
    connect(m_start, &QToolButton::clicked, this, [this] { m_table.startPlay(); });
    m_autoStart = new QCheckBox(QStringLiteral("자동시작   "), m_burn);
    controls.add(Control::AutoStart, m_autoStart);
    m_autoStart->setFocusPolicy(Qt::NoFocus);
    m_autoStart->setGeometry(20, 484, 200, 26);
    // White captions through the palette: a style sheet colour would also
    // paint the tick white on the white box.
    for (QCheckBox* c : { m_autoCut, m_autoStart }) {
        QPalette pal = c->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        c->setPalette(pal);
        QFont f = c->font();
        f.setPixelSize(14);
        c->setFont(f);
    }
    m_burn->hide();

    // The player's settings go to the table as they change.
    connect(m_autoCut, &QCheckBox::toggled, this, [this](bool on) { m_table.setAutoCut(on); });
    connect(m_autoStart, &QCheckBox::toggled, this, [this](bool on) { m_table.setAutoStart(on); });
    connect(m_cutPosition, &QSlider::valueChanged, this, [this](int v) { m_table.setCutPosition(v); });
    connect(&m_table, &table::Table::changed, this, &ShoeDialogs::show);
    // Takes over the table's present state at once, with every part bit set.
    show(table::Parts(~0));
}

// Takes the top of the big road in window coordinates. Closed overlays are moved too, so they open
// in the right place. In a window 1280 wide the notice goes to x = 1280 - 300 - 30 = 950 and the
// cut dialog to 640 - 260 = 380. The order of the raise() calls leaves the burn dialog on top
// where they overlap.
void ShoeDialogs::place(int bigRoadTop)
{
    const int width = m_window->width(), height = m_window->height();
    m_lastCoup->move(width - m_lastCoup->width() - 30, bigRoadTop + 40);
    m_lastCoup->raise();
    m_cut->move(width / 2 - m_cut->width() / 2, bigRoadTop + 14);
    m_cut->raise();
    m_burn->move(width / 2 - m_burn->width() / 2, height / 2 - m_burn->height() / 2);
    m_burn->raise();
}

void ShoeDialogs::show(table::Parts parts)
{
    if (!(parts & Part::Shoe))
        return;
    const table::ShoeState& s = m_table.state().shoe;
    const int width = m_window->width(), height = m_window->height();
    // isHidden() tells whether the dialog itself was hidden. isVisible() would also be false while
    // the window is not shown, and show() and raise() would then be repeated at every change.
    if (s.cutOpen && m_cut->isHidden()) {
        // Centred again for the window's present width; y stays as place() left it, since the big
        // road's top is not known here.
        m_cut->move(width / 2 - m_cut->width() / 2, m_cut->y());
        m_cut->show();
        m_cut->raise();
    } else if (!s.cutOpen && !m_cut->isHidden()) {
        m_cut->hide();
    }
    if (s.burnOpen && m_burn->isHidden()) {
        // Its background is painted the first time it is wanted, not at start.
        if (!m_burnBackground->hasPicture())
            m_burnBackground->setPicture(art::burnBackground(m_burn->size()));
        m_burn->move(width / 2 - m_burn->width() / 2, height / 2 - m_burn->height() / 2);
        m_burn->show();
        m_burn->raise();
    } else if (!s.burnOpen && !m_burn->isHidden()) {
        m_burn->hide();
    }
    // The two being equal means that they disagree: hidden though it should show, or showing
    // though it should not.
    if (m_start->isHidden() == s.startShown)
        m_start->setVisible(s.startShown);
    const QString count = QString::number(s.autoCutCount);
    if (m_autoCutCountdown->text() != count)
        m_autoCutCountdown->setText(count);
    // The countdown counts only with 자동커팅 ticked; otherwise it is dimmed.
    const QColor countdownColour = s.autoCut ? QColor(255, 90, 90) : QColor(110, 110, 110);
    if (m_autoCutCountdown->textColour() != countdownColour)
        m_autoCutCountdown->setColours(Qt::black, countdownColour);
    const QString hint = s.autoCut ? QStringLiteral("자동커팅까지 남은 초")
                                   : QStringLiteral("자동커팅을 켜면 이 초가 지난 뒤 저절로 커팅합니다");
    if (m_autoCutCountdown->toolTip() != hint)
        m_autoCutCountdown->setToolTip(hint);
    // The number shows only while it counts; a number that never moves
    // reads as a countdown stuck.
    const QString offHint = QStringLiteral("켜면 %1초 뒤\n저절로 커팅").arg(s.autoCutCount);
    if (m_autoCutHint->text() != offHint)
        m_autoCutHint->setText(offHint);
    // The countdown and the hint take turns: ticked shows the number, unticked the hint. That is
    // why this test uses == and the one for the hint uses !=.
    if (m_autoCutCountdown->isHidden() == s.autoCut)
        m_autoCutCountdown->setVisible(s.autoCut);
    if (m_autoCutHint->isHidden() != s.autoCut)
        m_autoCutHint->setVisible(!s.autoCut);
    {
        // The table's values, without sending them back to it.
        const QSignalBlocker a(m_autoCut), b(m_autoStart), c(m_cutPosition);
        m_autoCut->setChecked(s.autoCut);
        m_autoStart->setChecked(s.autoStart);
        m_cutPosition->setValue(s.cutPosition);
    }
    if (s.lastCoup && m_lastCoup->isHidden()) {
        m_lastCoup->show();
        m_lastCoup->raise();
    } else if (!s.lastCoup && !m_lastCoup->isHidden()) {
        m_lastCoup->hide();
    }
    // Runs whether or not the burn dialog is open, so the cards already match the state when it
    // appears.
    showBurn();
}

// Brings the eleven cards in line with the state, face and visibility apart from each other, so a
// card can be turned over while it stays in view.
void ShoeDialogs::showBurn()
{
    const table::ShoeState& s = m_table.state().shoe;
    for (std::size_t k = 1; k <= 11; ++k) {
        const int face = s.burn[k].face;
        Picture* card = m_burnCards[k];
        // m_shownBurn holds the face last drawn, which saves making the picture again at every
        // change of the shoe. hasPicture() covers the first pass, when the remembered face may
        // match although nothing has been drawn yet.
        if (m_shownBurn[k] != face || !card->hasPicture()) {
            // Face 0 gets the shared back: a card going from 0 to 7 is drawn once with face 7 and
            // then left alone until its face changes.
            card->setPicture(face ? art::face(face) : m_back);
            m_shownBurn[k] = face;
        }
        if (card->isHidden() == s.burn[k].shown)
            card->setVisible(s.burn[k].shown);
    }
}
