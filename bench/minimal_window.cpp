// The reference for start-up time and memory: the smallest full-screen Qt
// window, painted once.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

class Minimal : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(16, 16, 16));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Minimal w;
    w.setWindowTitle(QStringLiteral("minimal-reference-window"));
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    w.setGeometry(app.primaryScreen()->geometry());
    w.showFullScreen();
    return app.exec();
}
