#pragma once
// Every key of the table in one panel over the window (F1 opens and closes
// it; a click or Esc closes it too).
#include <QFrame>

class HelpOverlay : public QFrame {
    Q_OBJECT
public:
    explicit HelpOverlay(QWidget* window);
    // The keys and what they do, as the panel lists them.
    static QList<std::pair<QString, QString>> keys();
    void place();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};
