/*
 * Builds the band with the bead plate, the derived roads, the predicted marks, the betting time,
 * the shoe's progress bar and the developer's links, and keeps what it shows of them in step with
 * the table. The constructor makes and registers the children, connects Table::changed to show()
 * and calls it once for everything. After that show() refreshes the parts the signal names and
 * sets a widget only when its value differs. A refused betting time and a click on the home page
 * button leave as signals, for the band acts on neither itself.
 */
#include "lowerband.h"

#include "bettingtimebox.h"

#include "tablestyle.h"
#include "widgets/art.h"
#include "widgets/panel.h"
#include "widgets/picture.h"
#include "widgets/roadgrid.h"

#include <QBoxLayout>
#include <QHash>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

using table::Part;
using namespace tablestyle;

namespace {
// The road marks, drawn once.
const QImage& markImage(int picture)
{
    static QHash<int, QImage> marks;
    auto it = marks.find(picture);
    if (it == marks.end())
        it = marks.insert(picture, art::mark(picture));
    return *it;
}
} // namespace

LowerBand::LowerBand(table::Table& table, ControlMap& controls, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
{
    // Registering comes first because it sets the object name "lowerBand", which the #lowerBand
    // selector below has to match.
    controls.add(Control::LowerBand, this);
    // Its own ground, also where it lies over the big road's white cells.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(320);
    setStyleSheet(QStringLiteral("#lowerBand { background: #1a1a1a; }"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(2, 4, 2, 4);
    h->setSpacing(8);
    auto* left = new QWidget(this);
    left->setFixedWidth(900);
    auto* l = new QVBoxLayout(left);
    m_roadsColumn = l;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(7);
    // The two indexes differ by one: i counts from the big road, which is not built here, so i = 2
    // is registered as DerivedRoad1 but kept in m_grids[1]. Slot 0 goes to the bead plate further
    // down.
    for (int i = 2; i <= 4; ++i) {
        m_grids[std::size_t(i - 1)] = new RoadGrid(100, 6, 15, left);
        controls.add(controls::grid(i), m_grids[std::size_t(i - 1)]);
        l->addWidget(m_grids[std::size_t(i - 1)]);
    }
    l->addStretch(1);
    h->addWidget(left);

    auto* side = new QWidget(this);
    auto* r = new QVBoxLayout(side);
    m_sideColumn = r;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(4);
    m_grids[0] = new RoadGrid(100, 6, 20, side);
    controls.add(Control::BeadPlate, m_grids[0]);
    r->addWidget(m_grids[0]);

    // Each row holds the mark each derived road paints next for one side.
    auto row = [&](int first, const QString& text, const QColor& colour, const QString& hint) {
        auto* s = new QWidget(side);
        s->setFixedHeight(39);
        // The name limits the white ground to the row itself; a rule without a selector would pass
        // down to the label and pictures in it. Both rows can share the name, as neither is
        // entered in the ControlMap.
        s->setObjectName(QStringLiteral("strip"));
        s->setStyleSheet(QStringLiteral("#strip { background: white; }"));
        auto* sh = new QHBoxLayout(s);
        sh->setContentsMargins(4, 3, 4, 3);
        sh->setSpacing(2);
        for (int road = 0; road < 3; ++road) {
            auto* p = new Picture(s);
            // Banker and player alternate, road by road: first = 0 gives 0, 2, 4 and first = 1
            // gives 1, 3, 5. The enum from Prediction1 on and showPredictions() use the same
            // numbering.
            const int i = first + 2 * road;
            controls.add(controls::prediction(i), p);
            m_predictions[std::size_t(i)] = p;
            p->setFixedSize(50, 33);
            p->setStyleSheet(QStringLiteral("Picture { background: white; }"));
            sh->addWidget(p);
            // The banker row's text is only a start, as showPredictions() puts the road's own hint
            // in its place. The player row passes QString() and gets no tooltip.
            if (!hint.isEmpty())
                p->setToolTip(hint);
        }
        auto* label = new Panel(text, s);
        label->setColours(Qt::transparent, colour);
        label->setFontPixels(18);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        sh->addWidget(label, 1);
        r->addWidget(s);
    };
    row(0, QStringLiteral("Banker"), kBankerRed, QStringLiteral("banker"));
    row(1, QStringLiteral("Player"), kPlayerBlue, QString());

    auto* timeRow = new QHBoxLayout();
    timeRow->setSpacing(6);
    auto* lt = new QLabel(QStringLiteral("배팅 대기시간:"), side);
    lt->setStyleSheet(QStringLiteral("QLabel { color: #eee; font-size: 14px; }"));
    m_bettingTime = new BettingTimeBox(m_table, side);
    controls.add(Control::BettingTime, m_bettingTime);
    // Focused only when the player clicks it: a field that takes the focus
    // when the window opens blinks its cursor, and repaints, for the whole run.
    m_bettingTime->setFocusPolicy(Qt::ClickFocus);
    m_bettingTime->setFixedWidth(70);
    m_bettingTime->setStyleSheet(QStringLiteral("QSpinBox { background: black; color: #ffe08a; font-size: 15px; }"));
    auto* ls = new QLabel(QStringLiteral("초 "), side);
    ls->setStyleSheet(QStringLiteral("QLabel { color: #eee; font-size: 14px; }"));
    // The range the table takes, beside the unit.
    auto* range = new QLabel(
        QStringLiteral("(%1~%2)").arg(table::Table::kShortestBettingTime).arg(table::Table::kLongestBettingTime), side);
    range->setStyleSheet(QStringLiteral("QLabel { color: #bbb; font-size: 12px; }"));
    timeRow->addWidget(lt);
    timeRow->addWidget(m_bettingTime);
    timeRow->addWidget(ls);
    timeRow->addWidget(range);
    timeRow->addSpacing(16);
    // The bar beside the betting time is no setting: it shows how far the
    // shoe has been dealt.
    auto* shoeCaption = new QLabel(QStringLiteral("덱 위치"), side);
    shoeCaption->setStyleSheet(QStringLiteral("QLabel { color: #bbb; font-size: 12px; }"));
    timeRow->addWidget(shoeCaption);
    m_dealPosition = new QSlider(Qt::Horizontal, side);
    controls.add(Control::DealPosition, m_dealPosition);
    // QSlider keeps its value within the range, so a dealt count above 416 would stand at the end
    // of the bar. Disabled, it can't be dragged, yet setValue() in show() still moves it.
    m_dealPosition->setRange(0, 416);
    m_dealPosition->setEnabled(false);
    m_dealPosition->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 8px; background: #333; border: 1px solid #b89b5e; border-radius: 4px; }"
        "QSlider::sub-page:horizontal { background: #c99a2e; border-radius: 4px; }"
        "QSlider::handle:horizontal { width: 10px; margin: -5px 0; background: #f0d890; border-radius: 5px; }"));
    m_dealPosition->setToolTip(QStringLiteral("덱 위치"));
    timeRow->addWidget(m_dealPosition, 1);
    r->addLayout(timeRow);

    auto* linkRow = new QHBoxLayout();
    m_homePage = button(QStringLiteral("개발자홈페이지 방문하기"), side);
    controls.add(Control::HomePage, m_homePage);
    m_homePage->setFixedHeight(30);
    // Appended because setStyleSheet() replaces the whole sheet, and the rules button() gave it
    // would be lost. The added rule applies while the noLink property is "true"; show() switches
    // that flag.
    m_homePage->setStyleSheet(m_homePage->styleSheet()
        + QStringLiteral("QToolButton[noLink=\"true\"] { background: #2a2a2a; color: #8a8a8a; border-color: #555; }"));
    linkRow->addWidget(m_homePage);
    m_contact = new Panel(QStringLiteral("개발자이메일 "), side);
    controls.add(Control::Contact, m_contact);
    m_contact->setColours(Qt::transparent, QColor(200, 200, 200));
    m_contact->setFontPixels(13, false);
    m_contact->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linkRow->addWidget(m_contact, 1);
    r->addLayout(linkRow);
    r->addStretch(1);
    h->addWidget(side, 1);

    // The box reports only why it refused; the role is added here so that the receiver knows which
    // control the refusal belongs to.
    connect(m_bettingTime, &BettingTimeBox::refused, this,
        [this](const table::Refusal& why) { Q_EMIT refused(why, Control::BettingTime); });
    connect(m_homePage, &QToolButton::clicked, this, &LowerBand::homePageRequested);
    connect(&m_table, &table::Table::changed, this, &LowerBand::show);
    // This waits until the last child is built, for show() uses them without a null check.
    show(table::Parts(~0));
}

void LowerBand::setOverTable(int height)
{
    // The big road's band is lower than this one: the three derived roads
    // close up so that all of them fit it, and the status line, the bet
    // areas' headers and the hand totals under it stay in view.
    setFixedHeight(height);
    layout()->setContentsMargins(2, 1, 2, 0);
    m_roadsColumn->setSpacing(0);
    m_sideColumn->setSpacing(2);
    // This replaces the constructor's sheet as a whole, so the background has to be stated again
    // beside the new border.
    setStyleSheet(QStringLiteral("#lowerBand { background: #1a1a1a; border-bottom: 2px solid #b89b5e; }"));
}

void LowerBand::show(table::Parts parts)
{
    const table::State& s = m_table.state();
    if (parts & Part::Site) {
        const QString contact = QStringLiteral("개발자이메일 ") + s.site.contact;
        if (m_contact->text() != contact)
            m_contact->setText(contact);
        // Without a page to open the button only ends the game, as it always
        // did: greyed, it says so before it is pressed.
        const bool link = m_table.homeLinkConfigured();
        setStyleFlag(m_homePage, "noLink", !link);
        const QString hint = link
            ? QStringLiteral("개발자 홈페이지를 열고 게임을 저장한 뒤 종료합니다")
            : QStringLiteral("홈페이지 주소가 설정되지 않았습니다 · 누르면 페이지 없이 게임을 저장하고 종료합니다");
        if (m_homePage->toolTip() != hint)
            m_homePage->setToolTip(hint);
    }
    // While the player is typing, the table's value must not overwrite the field. A change skipped
    // this way is picked up here at the next Round change that finds the field without focus.
    if ((parts & Part::Round) && !m_bettingTime->hasFocus())
        m_bettingTime->showTable();
    if ((parts & Part::Shoe) && m_dealPosition->value() != s.shoe.dealt)
        m_dealPosition->setValue(s.shoe.dealt);
    // The two differ just when the button has to change: the link is used and the button still
    // shows, or it is unused and the button is hidden. A session that resets the flag therefore
    // brings the button back.
    if ((parts & Part::Session) && m_homePage->isHidden() != s.session.homeLinkUsed)
        m_homePage->setVisible(!s.session.homeLinkUsed);
    if (parts & Part::Scoreboard)
        showPredictions();
}

void LowerBand::showPredictions()
{
    const table::Scoreboard& board = m_table.state().board;
    // Each road fills two neighbouring slots: for r = 1 the banker mark goes to slot 2 and the
    // player mark to slot 3, registered as Prediction3 and Prediction4.
    for (std::size_t r = 0; r < 3; ++r) {
        const roads::DerivedRoad& road = board.derived[r];
        // Pictures are replaced only when the road's swap state changed them.
        const QImage& banker = markImage(road.bankerRowPicture());
        const QImage& player = markImage(road.playerRowPicture());
        if (m_predictions[2 * r]->picture() != banker)
            m_predictions[2 * r]->setPicture(banker);
        if (m_predictions[2 * r + 1]->picture() != player)
            m_predictions[2 * r + 1]->setPicture(player);
        // Only the banker mark carries the road's hint, which replaces the text the constructor
        // gave it.
        if (m_predictions[2 * r]->toolTip() != road.hint())
            m_predictions[2 * r]->setToolTip(road.hint());
    }
}
