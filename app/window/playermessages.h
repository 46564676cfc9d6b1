#pragma once
// The table's questions and notices, one box at a time and in the order they
// came: a notice and the start question found at the same moment are read
// one after the other, never one over the other. Notices that wait together
// are shown in one box. Nothing waits for a box: its answer is an event of
// its own.
#include "table/state.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

class PlayerMessages : public QObject {
    Q_OBJECT
public:
    // Asks and returns the answer at once, in place of a box (tests).
    using Ask = std::function<QMessageBox::StandardButton(const QString&, QMessageBox::StandardButtons)>;

    explicit PlayerMessages(QWidget* window);

    void setAsk(Ask ask) { m_ask = std::move(ask); }
    void ask(table::Question question, const QString& text);
    void tell(const QString& text);

Q_SIGNALS:
    void answered(table::Question question, table::Answer answer);
    // A box was closed: the window takes the focus back.
    void boxClosed();

private:
    struct Message {
        bool isQuestion = false;
        table::Question question = table::Question::Start;
        QString text;
    };
    void showNextSoon();
    void showNext();
    void finish(const Message& m, QMessageBox::StandardButton button);

    QWidget* m_window;
    Ask m_ask;
    std::deque<Message> m_waiting;
    bool m_open = false;
    bool m_scheduled = false;
};
