/*
 * Lays out the big road in a band of fixed height and keeps two notices floating over it. The
 * table's changed signal runs show, which picks the notices' text and visibility from the table's
 * phase, session and shoe. The notices are children of the window, so no layout moves them:
 * placeNotices turns the band's position into window coordinates whenever their size or the band's
 * geometry changes. A hosted overlay is resized along with the band.
 */
#include "bigroadband.h"

#include "phaselook.h"
#include "widgets/panel.h"
#include "widgets/roadgrid.h"

#include <QBoxLayout>

using table::Part;

BigRoadBand::BigRoadBand(table::Table& table, ControlMap& controls, QWidget* window, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
    , m_window(window)
{
    controls.add(Control::BigRoadBand, this);
    setFixedHeight(278);
    setStyleSheet(QStringLiteral("#bigRoadBand { background: #1a1a1a; }"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(1, 3, 1, 3);
    m_grid = new RoadGrid(100, 9, 30, this);
    controls.add(Control::BigRoad, m_grid);
    // The grids ignore the mouse, so the pointer shape comes from the band
    // under them: the no-entry sign over the whole big road.
    m_grid->setCursor(Qt::ForbiddenCursor);
    setCursor(Qt::ForbiddenCursor);
    v->addWidget(m_grid);

    // Why the table stands, over the middle of the big road: the scoreboard
    // can spare a moment of its view, the cards and the bet areas cannot.
    m_phaseNotice = new Panel(QString(), m_window);
    controls.add(Control::PhaseNotice, m_phaseNotice);
    m_phaseNotice->setColours(QColor(20, 16, 8, 225), QColor(255, 224, 138));
    m_phaseNotice->setFontPixels(20);
    m_phaseNotice->setWordWrap(false);
    m_phaseNotice->setBorder(QStringLiteral("2px solid #e6c878"));
    m_phaseNotice->setContentsMargins(24, 10, 24, 10);
    m_phaseNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_phaseNotice->hide();

    // The betting phase that no coup will follow.
    m_shoeEndNotice = new Panel(QStringLiteral("남은 카드가 부족해 이번 판은 딜링되지 않습니다 · "
                                               "이번 배팅은 모두 반환되고 새 슈를 준비합니다"),
        m_window);
    controls.add(Control::ShoeEndNotice, m_shoeEndNotice);
    m_shoeEndNotice->setColours(QColor(70, 12, 12, 235), QColor(255, 224, 200));
    m_shoeEndNotice->setFontPixels(17);
    m_shoeEndNotice->setWordWrap(false);
    m_shoeEndNotice->setBorder(QStringLiteral("2px solid #e6c878"));
    m_shoeEndNotice->setContentsMargins(18, 8, 18, 8);
    m_shoeEndNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shoeEndNotice->hide();

    connect(&m_table, &table::Table::changed, this, &BigRoadBand::show);
    // The shown phase is still empty here, so this first run always fills in the notice's text.
    // Both notices must exist by now.
    show(table::Parts(~0));
}

void BigRoadBand::show(table::Parts parts)
{
    if (!(parts & (Part::Round | Part::Shoe | Part::Session)))
        return;
    const table::Phase p = m_table.phase();
    // adjustSize comes before placing, because centring needs the width of the new text.
    if (m_shownPhase != p) {
        m_shownPhase = p;
        m_phaseNotice->setText(QString::fromUtf8(lookOf(p).notice));
        m_phaseNotice->adjustSize();
        placeNotices();
    }
    // While the window closes its question says why the table stands.
    const bool notice = !m_phaseNotice->text().isEmpty() && !m_table.state().session.closing;
    // isHidden reports an explicit hide even while the window itself is not on screen, so equal
    // values mean the visibility must flip. The text survives hiding, so a notice held back by
    // closing can return within the same phase.
    if (notice == m_phaseNotice->isHidden()) {
        m_phaseNotice->setVisible(notice);
        m_phaseNotice->raise();
    }
    const bool shoeEnds = m_table.lastBettingOfShoe();
    if (shoeEnds) {
        m_shoeEndNotice->adjustSize();
        placeNotices();
        m_shoeEndNotice->raise();
    }
    if (m_shoeEndNotice->isHidden() == shoeEnds)
        m_shoeEndNotice->setVisible(shoeEnds);
}

void BigRoadBand::placeNotices()
{
    // The window must be an ancestor of the band for mapTo to work. In a window 1280 wide, a
    // notice 400 wide lands at x = (1280 - 400) / 2 = 440.
    const QPoint top = mapTo(m_window, QPoint(0, 0));
    m_phaseNotice->move(
        (m_window->width() - m_phaseNotice->width()) / 2, top.y() + (height() - m_phaseNotice->height()) / 2);
    m_shoeEndNotice->move(
        (m_window->width() - m_shoeEndNotice->width()) / 2, top.y() + height() - m_shoeEndNotice->height() - 12);
}

void BigRoadBand::hostOverlay(QWidget* overlay)
{
    m_overlay = overlay;
    // Reparenting hides a widget and makes the band its owner, so the caller has to show the
    // overlay afterwards.
    overlay->setParent(this);
    overlay->setGeometry(rect());
    overlay->raise();
}

void BigRoadBand::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_overlay) {
        m_overlay->setGeometry(rect());
        m_overlay->raise();
    }
    placeNotices();
}

void BigRoadBand::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    placeNotices();
}
