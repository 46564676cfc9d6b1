// A second reference: the smallest full-screen Qt window that shows a line of
// Korean text in the game's font, bold and plain, the way the game's widgets
// draw theirs. What it adds to the minimal window is what any Korean Qt
// Widgets program pays before drawing its own first widget.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(14);
    app.setFont(font);
    QWidget w;
    w.setWindowTitle(QStringLiteral("labelled-reference-window"));
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto* v = new QVBoxLayout(&w);
    auto* plain = new QLabel(QStringLiteral("배팅타임- 배팅하세요!"), &w);
    auto* bold = new QLabel(QStringLiteral("게임을 종료하시겠습니까?"), &w);
    QFont b = font;
    b.setBold(true);
    bold->setFont(b);
    v->addWidget(plain);
    v->addWidget(bold);
    w.setGeometry(app.primaryScreen()->geometry());
    w.showFullScreen();
    return app.exec();
}
