/*
 * Queues questions and notices and shows them from the event loop, one box at a time. ask() and
 * tell() append to m_waiting, showNextSoon() schedules showNext() through a zero timer, and
 * finish() reports the result and schedules the next message. m_open and m_scheduled keep a second
 * box or a second timer from starting while one is under way.
 */
#include "playermessages.h"

#include <QTimer>

PlayerMessages::PlayerMessages(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

void PlayerMessages::ask(table::Question question, const QString& text)
{
    m_waiting.push_back({ .isQuestion = true, .question = question, .text = text });
    showNextSoon();
}

void PlayerMessages::tell(const QString& text)
{
    // A notice joins the one waiting last, if that one is a notice too.
    if (!m_waiting.empty() && !m_waiting.back().isQuestion)
        m_waiting.back().text += QStringLiteral("\r\n\r\n") + text;
    else
        m_waiting.push_back({ .text = text });
    showNextSoon();
}

void PlayerMessages::showNextSoon()
{
    // Once the event under way is over and shown, as a box would be.
    if (m_open || m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &PlayerMessages::showNext);
}

void PlayerMessages::showNext()
{
    m_scheduled = false;
    if (m_open || m_waiting.empty())
        return;
    // Copied before pop_front(), because the lambda below still needs the message after its queue
    // entry is gone.
    const Message m = m_waiting.front();
    m_waiting.pop_front();
    m_open = true;
    const QMessageBox::StandardButtons buttons = !m.isQuestion ? QMessageBox::Ok
        : m.question == table::Question::Start                 ? QMessageBox::Yes | QMessageBox::No
                                                               : QMessageBox::Yes | QMessageBox::Cancel;
    // With m_ask set no box is made, but the answer takes the same way through finish(), signals
    // included.
    if (m_ask) {
        finish(m, m_ask(m.text, buttons));
        return;
    }
    auto* box = new QMessageBox(m.isQuestion ? QMessageBox::Question : QMessageBox::Information,
        m_window->windowTitle(), m.text, buttons, m_window);
    box->setTextFormat(Qt::PlainText);
    if (m.isQuestion)
        box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this,
        [this, m, box](int) { finish(m, box->standardButton(box->clickedButton())); });
    box->open();
}

void PlayerMessages::finish(const Message& m, QMessageBox::StandardButton button)
{
    // Cleared before the signals, so that a slot calling ask() or tell() can already schedule the
    // next box; the showNextSoon() at the end then finds m_scheduled set and returns.
    m_open = false;
    Q_EMIT boxClosed();
    if (m.isQuestion) {
        const table::Answer a = button == QMessageBox::Yes ? table::Answer::Yes
            : button == QMessageBox::No                    ? table::Answer::No
                                                           : table::Answer::Cancel;
        Q_EMIT answered(m.question, a);
    }
    showNextSoon();
}
