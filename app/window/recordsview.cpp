/*
 * Shows three record lists in one column and keeps them in step with the table. Table::changed
 * leads to show(), which ignores changes without Part::Records and compares the records' version
 * with m_shownVersion before it touches a list. It then inserts the new top lines where the old
 * ones still match, or else refills the list. The event filter answers tooltip requests over the
 * results list with that list's own hint.
 */
#include "recordsview.h"

#include "tablestyle.h"
#include "widgets/art.h"
#include "widgets/panel.h"
#include "widgets/picture.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>

using table::Part;

RecordsView::RecordsView(table::Table& table, ControlMap& controls, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("records"));
    setStyleSheet(QStringLiteral("#records { background: black; }"));
    auto* r = new QVBoxLayout(this);
    r->setContentsMargins(4, 2, 4, 2);
    r->setSpacing(0);
    m_wins = record(QStringLiteral("승리기록 (상금+)"), r);
    controls.add(Control::WinsRecord, m_wins);
    m_bankrolls = record(QStringLiteral("금액기록 (수익/손실)"), r);
    controls.add(Control::BankrollsRecord, m_bankrolls);
    m_results = record(QStringLiteral("게임기록 (P/B/S/T)"), r);
    controls.add(Control::ResultsRecord, m_results);
    auto* chips = new Picture(this);
    chips->setFixedHeight(30);
    chips->setScaledContents(true);
    chips->setPicture(art::chipStack(QSize(300, 30)));
    // Stretched to the column, which may be narrower than the picture.
    chips->setMinimumWidth(120);
    r->addWidget(chips);

    // Over its lines the list shows the hint of the line under the pointer,
    // and its lines have none: the record's own hint is shown instead.
    m_results->viewport()->installEventFilter(this);

    connect(&m_table, &table::Table::changed, this, &RecordsView::show);
    // The first fill: all bits are set, so the test for Part::Records passes.
    show(table::Parts(~0));
}

QListWidget* RecordsView::record(const QString& caption, QVBoxLayout* into)
{
    auto* title = new Panel(caption, this);
    title->setColours(QColor(50, 40, 20), tablestyle::kGold);
    title->setFontPixels(13);
    title->setFixedHeight(22);
    auto* l = new QListWidget(this);
    // A click on a list leaves the keyboard focus with the widget that has it.
    l->setFocusPolicy(Qt::NoFocus);
    // One line of text each: the view need not measure every item, which
    // keeps records of many thousand coups fast.
    l->setUniformItemSizes(true);
    l->setStyleSheet(
        QStringLiteral("QListWidget { background: black; color: #f2f2f2; border: 1px solid #5a4a2a;"
                       " font-size: 13px; }"
                       "QListWidget::item:selected { background: #7a5b16; color: white; }"
                       "QScrollBar:vertical { background: #120e06; width: 12px; margin: 0; border: none; }"
                       "QScrollBar:horizontal { background: #120e06; height: 12px; margin: 0; border: none; }"
                       "QScrollBar::handle { background: #6b5321; border: 1px solid #b89b5e;"
                       " border-radius: 5px; }"
                       "QScrollBar::handle:vertical { min-height: 24px; }"
                       "QScrollBar::handle:horizontal { min-width: 24px; }"
                       "QScrollBar::handle:hover { background: #8a6c2b; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none;"
                       " background: none; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    into->addWidget(title);
    // The equal stretch shares the spare height among the three lists, while the captions keep
    // their 22 pixels.
    into->addWidget(l, 1);
    return l;
}

void RecordsView::show(table::Parts parts)
{
    if (!(parts & Part::Records))
        return;
    const table::Records& s = m_table.state().records;
    if (m_shownVersion != s.version) {
        m_shownVersion = s.version;
        for (const auto& [widget, list] : { std::pair { m_wins, &s.wins }, std::pair { m_bankrolls, &s.bankrolls },
                 std::pair { m_results, &s.results } }) {
            // A settlement adds lines at the top: the lines shown stay.
            const qsizetype added = list->size() - widget->count();
            // A list that became shorter gives a negative count and is not compared, since added +
            // i would start below zero. Otherwise shown row i must equal entry added + i: with 10
            // rows shown and 12 entries, row 0 is held against entry 2 and row 9 against entry 11.
            bool tail = added >= 0;
            for (int i = 0; tail && i < widget->count(); ++i)
                tail = widget->item(i)->text() == list->at(added + i);
            if (tail) {
                // Backwards, because each insert at row 0 pushes the one before it down: with
                // added = 2, entry 1 goes in first and entry 0 lands above it.
                for (qsizetype i = added - 1; i >= 0; --i)
                    widget->insertItem(0, list->at(i));
            } else {
                widget->clear();
                widget->addItems(*list);
            }
            // Rows inserted above carry the current row down with its item, so the mark has to be
            // set on the newest line again.
            if (s.newestMarked && widget->count() > 0)
                widget->setCurrentRow(0);
        }
    }
    // Outside the version test, so a hint that changes alone is still taken over.
    if (m_results->toolTip() != s.resultsHint)
        m_results->setToolTip(s.resultsHint);
}

bool RecordsView::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ToolTip && watched == m_results->viewport()) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), m_results->toolTip(), m_results);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
