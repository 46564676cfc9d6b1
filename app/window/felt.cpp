/*
 * Draws one side of the table from the coup state and sends clicks on its card backs to the table.
 * The constructor builds and registers the child widgets; after that Table::changed drives show(),
 * which compares each widget with the state and touches only what differs. Card positions are
 * counted across both sides, the player's from 0 and the banker's from 3. m_shownFace remembers
 * what each card shows; showStored() writes to it too, which keeps show() from drawing over a
 * stored picture. No layout is used: place() positions the children at each resize.
 */
#include "felt.h"

#include "tablestyle.h"
#include "widgets/art.h"
#include "widgets/panel.h"
#include "widgets/picture.h"

using table::Part;

namespace {
QColor colourOf(betting::BannerColour c)
{
    switch (c) {
    case betting::BannerColour::Green:
        return QColor(0, 128, 0);
    case betting::BannerColour::Red:
        return QColor(255, 0, 0);
    case betting::BannerColour::Blue:
        return QColor(0, 0, 255);
    case betting::BannerColour::Black:
        break;
    }
    return QColor(Qt::black);
}
} // namespace

Felt::Felt(Side side, table::Table& table, ControlMap& controls, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_table(table)
{
    const bool player = side == Side::Player;
    controls.add(player ? Control::PlayerFelt : Control::BankerFelt, this);
    setMinimumWidth(300);
    m_felt = new Picture(this);
    m_felt->setScaledContents(true);
    m_felt->setPicture(player ? art::felt(QSize(440, 400), QStringLiteral("PLAYER"), QColor(120, 160, 255))
                              : art::felt(QSize(440, 400), QStringLiteral("BANKER"), QColor(255, 120, 120)));
    const int first = player ? 0 : 3;
    for (int k = 0; k < 3; ++k) {
        m_cards[std::size_t(k)] = new Picture(this);
        controls.add(controls::card(first + k), m_cards[std::size_t(k)]);
    }
    const QImage back = art::cardBack();
    for (int k = 0; k < 3; ++k) {
        Picture* b = new Picture(this);
        controls.add(controls::cardBack(first + k), b);
        m_backs[std::size_t(k)] = b;
        // The position is captured by value, as k is gone by the time of the click, and it is the
        // table's number, not the place on this felt: the banker's middle back has k = 1 and sends
        // 3 + 1 = 4.
        connect(b, &Picture::clicked, this, [this, position = first + k] { m_table.turn(position); });
    }
    for (Picture* p : m_cards)
        p->resize(84, 112);
    for (Picture* p : m_backs)
        p->resize(84, 112);
    m_banner
        = new Panel(player ? QStringLiteral("플레이어가 승리했습니다.") : QStringLiteral("뱅커가 승리했습니다."), this);
    controls.add(player ? Control::PlayerBanner : Control::BankerBanner, m_banner);
    m_banner->setColours(player ? tablestyle::kPlayerBlue : tablestyle::kBankerRed, Qt::white);
    m_banner->setFontPixels(20);
    m_banner->hide();
    for (Picture* b : m_backs)
        b->setPicture(back);

    // The running total sits between the side's title and its cards.
    m_total = new QLabel(this);
    controls.add(player ? Control::PlayerTotal : Control::BankerTotal, m_total);
    m_total->setAlignment(Qt::AlignCenter);
    // The corner radius of 26 in the style sheet below is half of 52, which makes the label a
    // circle; the two must change together.
    m_total->setFixedSize(52, 52);
    m_total->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_total->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 175); color: white; border: 3px solid %1;"
                                          " border-radius: 26px; font-size: 28px; font-weight: bold; }")
                               .arg(player ? QColor(90, 140, 255).name() : QColor(255, 90, 90).name()));
    m_total->hide();

    connect(&m_table, &table::Table::changed, this, &Felt::show);
    // No change has been signalled yet, so a call with every bit set draws the state as it stands.
    // It comes last because show() uses the children made above.
    show(table::Parts(~0));
}

void Felt::show(table::Parts parts)
{
    if (!(parts & Part::Coup))
        return;
    const table::CoupState& coup = m_table.state().coup;
    const int first = m_side == Side::Player ? 0 : 3;
    for (std::size_t k = 0; k < 3; ++k) {
        const table::Position& p = coup.positions[first + k];
        // A picture read from a saved file is on the position already.
        const int want = p.stored ? -1 : p.face;
        Picture* card = m_cards[k];
        if (m_shownFace[k] != want) {
            if (want == 0)
                card->clearPicture();
            else if (want > 0)
                card->setPicture(art::face(want));
            m_shownFace[k] = want;
        }
        // True when the two disagree. isHidden() is the card's own flag; isVisible() is also false
        // while the window is not up yet, and going by it a card that should start hidden would
        // appear with the window.
        if (card->isHidden() == p.shown)
            card->setVisible(p.shown);
        Picture* back = m_backs[k];
        if (p.covered && back->isHidden()) {
            back->show();
            back->raise();
        } else if (!p.covered && !back->isHidden()) {
            back->hide();
        }
    }

    const table::Banner& banner = m_side == Side::Player ? coup.player : coup.banker;
    if (m_banner->text() != banner.text)
        m_banner->setText(banner.text);
    const QColor back = colourOf(banner.colour);
    if (m_banner->background() != back)
        m_banner->setColours(back, Qt::white);
    if (m_banner->isHidden() == banner.shown)
        m_banner->setVisible(banner.shown);

    // No value means there is no total to show, which differs from a total of 0: that one is
    // displayed as "0".
    const std::optional<int> total = coup.faceUpTotal(m_side == Side::Player ? 0 : 1);
    if (total) {
        const QString text = QString::number(*total);
        if (m_total->text() != text)
            m_total->setText(text);
    }
    if (m_total->isHidden() == total.has_value()) {
        m_total->setVisible(total.has_value());
        if (total)
            m_total->raise();
    }
}

// The position's stored flag has to be set by the time show() next handles a coup change;
// otherwise its face code would differ from the -1 noted here and be drawn over the picture.
void Felt::showStored(int k, const QImage& picture)
{
    m_cards[std::size_t(k)]->setPicture(picture);
    m_shownFace[std::size_t(k)] = -1;
}

void Felt::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    place();
}

void Felt::place()
{
    // Cards sit in a row on the felt; every back lies exactly over its card.
    m_felt->setGeometry(rect());
    const int gap = 10;
    const int total = 3 * 84 + 2 * gap;
    const int x0 = (width() - total) / 2;
    // At a height of 400 the cards start at 144 - 10 = 134 and the total at 134 - 52 - 8 = 74. On
    // a low felt the floor of 70 keeps room for the total above the cards.
    const int y0 = qMax(70, (height() - 112) / 2 - 10);
    for (std::size_t i = 0; i < 3; ++i) {
        m_cards[i]->setGeometry(x0 + int(i) * (84 + gap), y0, 84, 112);
        m_backs[i]->setGeometry(m_cards[i]->geometry());
        m_backs[i]->raise();
    }
    m_banner->setGeometry(16, height() - 64, width() - 32, 46);
    // Backs, banner and total are raised in this order, so the later one lies on top where they
    // overlap.
    m_banner->raise();
    m_total->move((width() - m_total->width()) / 2, qMax(4, y0 - m_total->height() - 8));
    m_total->raise();
}
