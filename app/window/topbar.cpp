/*
 * Builds two rows in one column, a tall bar and a thin strip, and shows one of them at a time. The
 * constructor creates the widgets and registers them with the control map, then ties the table's
 * changed signal to show(), which copies the parts named in the signal from the table's state to
 * the labels and buttons. The sound button acts on the table itself, while the other buttons only
 * emit signals for the owner to handle. setBarShown() swaps the rows and carries three shared
 * buttons from one to the other.
 */
#include "topbar.h"

#include "betting/amount.h"
#include "tablestyle.h"
#include "widgets/panel.h"

#include "soundcues.h"

#include <QBoxLayout>
#include <QPainter>
#include <QToolButton>

using betting::amountText;
using table::Part;
using namespace tablestyle;

namespace {
// A loudspeaker, with its waves while the table is heard and crossed out
// while it is silent.
QIcon speaker(bool on)
{
    // The shapes are laid out on a 22 by 22 grid and painted at twice that size, which leaves
    // detail to spare when the icon is shown at 22 pixels.
    QImage img(44, 44, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    const QColor body = on ? QColor(255, 224, 138) : QColor(170, 170, 170);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPolygon(
        QPolygonF({ QPointF(3, 8), QPointF(7, 8), QPointF(12, 3), QPointF(12, 19), QPointF(7, 14), QPointF(3, 14) }));
    p.setBrush(Qt::NoBrush);
    if (on) {
        p.setPen(QPen(body, 1.8, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: a
        // start of -60 * 16 and a span of 120 * 16 run from -60 to +60 degrees, so the waves bulge
        // to the right, away from the cone.
        p.drawArc(QRectF(9, 7, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 4, 10, 14), -60 * 16, 120 * 16);
    } else {
        p.setPen(QPen(QColor(255, 90, 90), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 8), QPointF(20, 14));
        p.drawLine(QPointF(20, 8), QPointF(14, 14));
    }
    p.end();
    return QIcon(QPixmap::fromImage(img));
}
} // namespace

TopBar::TopBar(table::Table& table, ControlMap& controls, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    m_bar = new Panel(QString(), this);
    m_bar->setFixedHeight(50);
    m_bar->setColours(kBarDark, kGold);
    controls.add(Control::TopBar, m_bar);
    v->addWidget(m_bar);
    auto* h = new QHBoxLayout(m_bar);
    h->setContentsMargins(6, 4, 10, 4);
    h->setSpacing(8);
    // The holder keeps its 84 pixels when show() hides the button inside it, so the rest of the
    // bar does not slide left. It also stays item 0 of the layout, which setBarShown() counts on.
    auto* quitHolder = new Panel(QString(), m_bar);
    auto* q = new QHBoxLayout(quitHolder);
    q->setContentsMargins(0, 0, 0, 0);
    m_quit = button(QStringLiteral("종료"), quitHolder);
    m_quit->setFixedSize(80, 36);
    controls.add(Control::Quit, m_quit);
    q->addWidget(m_quit);
    quitHolder->setFixedWidth(84);
    h->addWidget(quitHolder);
    m_settings = button(QStringLiteral("설정"), m_bar);
    controls.add(Control::Settings, m_settings);
    m_settings->setToolTip(QStringLiteral("배팅 대기시간, 딜링 속도, 자동커팅, 자동시작, 소리"));
    m_settings->setFixedHeight(36);
    h->addWidget(m_settings);
    m_sound = button(QString(), m_bar);
    controls.add(Control::SoundButton, m_sound);
    m_sound->setFixedSize(40, 36);
    m_sound->setIconSize(QSize(22, 22));
    // Appended to the sheet the button already has, since setStyleSheet() replaces the whole
    // sheet.
    m_sound->setStyleSheet(m_sound->styleSheet() + QStringLiteral("QToolButton { padding: 2px; }"));
    h->addWidget(m_sound);
    // Only on a screen too small for the lower band.
    m_scoreboard = button(QStringLiteral("스코어보드"), m_bar);
    controls.add(Control::ScoreboardButton, m_scoreboard);
    m_scoreboard->setCheckable(true);
    m_scoreboard->setToolTip(QStringLiteral("본매·6매·중국점과 배팅 대기시간을 큰 길 위에 보여 줍니다 (G)"));
    m_scoreboard->setFixedHeight(36);
    m_scoreboard->setStyleSheet(m_scoreboard->styleSheet()
        + QStringLiteral("QToolButton:checked { background: #7a5b16; border-color: #ffd75e; }"));
    m_scoreboard->hide();
    h->addWidget(m_scoreboard);

    m_programName = new Panel(QStringLiteral("프로그램이름"), m_bar);
    controls.add(Control::ProgramName, m_programName);
    m_programName->setColours(Qt::transparent, kGold);
    m_programName->setFontPixels(22);
    m_programName->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The only item with a stretch factor: it takes the spare width and pushes the limits to the
    // right end.
    h->addWidget(m_programName, 1);

    // limit() appends to the layout, so the order of these calls is the order on screen.
    m_minimum = limit(QStringLiteral("최저 배팅액:"), h);
    m_main = limit(QStringLiteral("최대 배팅액:"), h);
    m_side = limit(QStringLiteral("최대배팅액(페어,타이,수퍼6,픽처):"), h);
    controls.add(Control::MinimumStake, m_minimum);
    controls.add(Control::MainLimit, m_main);
    controls.add(Control::SideLimit, m_side);
    m_side->setToolTip(QStringLiteral("사이드배팅최대액임 "));

    m_strip = new Panel(QString(), this);
    controls.add(Control::TopStrip, m_strip);
    m_strip->setFixedHeight(30);
    m_strip->setColours(kBarDark, QColor(220, 220, 220));
    m_strip->setToolTip(QStringLiteral("두 번 클릭하면 윗줄(종료, 배팅 한도)이 다시 보입니다 (F2)"));
    {
        // 종료 stays within reach, and 설정 and 스코어보드 come down here
        // while the top bar is away.
        auto* strip = new QHBoxLayout(m_strip);
        strip->setContentsMargins(6, 2, 10, 2);
        strip->setSpacing(6);
        auto* quit = button(QStringLiteral("종료"), m_strip);
        controls.add(Control::QuitOnStrip, quit);
        quit->setFixedSize(64, 26);
        strip->addWidget(quit);
        connect(quit, &QToolButton::clicked, this, &TopBar::quitRequested);
        auto* hint = new QLabel(QStringLiteral("두 번 클릭하면 윗줄이 다시 보입니다 (F2)"), m_strip);
        hint->setStyleSheet(QStringLiteral("QLabel { color: #b8a57a; font-size: 12px; background: transparent; }"));
        // Lets a double click on the hint reach the strip beneath it.
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        strip->addStretch(1);
        strip->addWidget(hint);
    }
    m_strip->hide();
    v->addWidget(m_strip);

    connect(m_quit, &QToolButton::clicked, this, &TopBar::quitRequested);
    connect(m_settings, &QToolButton::clicked, this, &TopBar::settingsRequested);
    connect(m_sound, &QToolButton::clicked, this,
        [this] { Q_EMIT confirmed(switchSound(m_table), Control::SoundButton); });
    connect(m_scoreboard, &QToolButton::clicked, this, &TopBar::scoreboardToggled);
    // The captions fill most of the bar and take its double clicks.
    connect(m_bar, &Panel::doubleClicked, this, [this] { setBarShown(false); });
    // findChildren() searches at every depth but leaves out the bar itself, hence the separate
    // connection above. It finds only panels that exist by now, so a panel added to the bar must
    // be created before this loop.
    for (Panel* p : m_bar->findChildren<Panel*>())
        connect(p, &Panel::doubleClicked, this, [this] { setBarShown(false); });
    connect(m_strip, &Panel::doubleClicked, this, [this] { setBarShown(true); });

    connect(&m_table, &table::Table::changed, this, &TopBar::show);
    // With every bit set, the first call fills in all the parts without waiting for a change.
    show(table::Parts(~0));
}

// Adds a caption and its amount box to the layout and returns only the box, the part show()
// updates later; the caption stays owned by the bar.
Panel* TopBar::limit(const QString& caption, QHBoxLayout* into)
{
    auto* title = new Panel(caption, m_bar);
    title->setColours(Qt::transparent, QColor(220, 220, 220));
    title->setFontPixels(15);
    title->setWordWrap(false);
    auto* amount = new Panel(QStringLiteral("0"), m_bar);
    amount->setColours(Qt::black, kGold);
    amount->setFontPixels(17);
    amount->setFixedSize(112, 32);
    amount->setBorder(QStringLiteral("1px solid #b89b5e"));
    into->addWidget(title);
    into->addWidget(amount);
    into->addSpacing(10);
    return amount;
}

void TopBar::show(table::Parts parts)
{
    const table::State& s = m_table.state();
    auto setText = [](QLabel* l, const QString& text) {
        if (l->text() != text)
            l->setText(text);
    };
    if (parts & Part::Site)
        setText(m_programName, s.site.programName);
    if (parts & Part::Money) {
        const table::Limits& limits = s.money.limits();
        setText(m_minimum, amountText(limits.minimum));
        setText(m_main, amountText(limits.main));
        setText(m_side, amountText(limits.side));
    }
    // m_shownSound starts empty, and an empty optional differs from both true and false, so the
    // first call always sets the icon. After that it is redrawn only when the setting flips.
    if ((parts & Part::Preferences) && m_shownSound != s.preferences.soundOn) {
        m_shownSound = s.preferences.soundOn;
        m_sound->setIcon(speaker(s.preferences.soundOn));
        m_sound->setToolTip(s.preferences.soundOn ? QStringLiteral("소리 켬 · 누르면 소리를 끕니다 (M)")
                                                  : QStringLiteral("소리 끔 · 누르면 소리를 켭니다 (M)"));
    }
    // While the window closes, its question says why 종료 is gone.
    if ((parts & Part::Session) && m_quit->isHidden() != s.session.closing)
        m_quit->setVisible(!s.session.closing);
}

// Asks for the bar's own hidden flag, not isVisible(), which would be false for as long as the
// window itself is not on screen.
bool TopBar::barShown() const { return !m_bar->isHidden(); }

void TopBar::setBarShown(bool shown)
{
    if (barShown() == shown)
        return;
    m_bar->setVisible(shown);
    // The bar hidden: its strip keeps 종료, 설정, the sound and 스코어보드
    // within reach.
    m_strip->setVisible(!shown);
    // Both rows have 종료 or its holder at index 0, so the buttons land at 1, 2 and 3: before the
    // program's name in the bar, before the stretch in the strip.
    auto* into = static_cast<QBoxLayout*>(shown ? m_bar->layout() : m_strip->layout());
    int at = 1; // after 종료
    for (QToolButton* b : { m_settings, m_sound, m_scoreboard }) {
        into->insertWidget(at++, b);
        // The strip is 30 high with margins of 2 above and below, which leaves exactly 26.
        b->setFixedHeight(shown ? 36 : 26);
    }
    // A widget is hidden when it changes parent, so these two are shown again. 스코어보드 is left out
    // because showing it here would override setScoreboardButton() on a screen where it is hidden.
    m_settings->show();
    m_sound->show();
}

void TopBar::setScoreboardButton(bool shown, bool checked)
{
    if (m_scoreboard->isHidden() == shown)
        m_scoreboard->setVisible(shown);
    // setChecked() does not emit clicked(), the signal the constructor connects, so setting the
    // state from here does not send scoreboardToggled() back to the caller.
    m_scoreboard->setChecked(checked);
}
