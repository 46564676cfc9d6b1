/*
 * Lists the table's keys in a panel laid over its window. keys() is the one source of the text:
 * the constructor turns it into labels once and leaves the panel hidden. To open it, the caller
 * has to show it as well as call place(), which only sizes, centres and raises it. A click hides
 * the panel but keeps it for the next time.
 */
#include "helpoverlay.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

QList<std::pair<QString, QString>> HelpOverlay::keys()
{
    return {
        { QStringLiteral("1 – 5"), QStringLiteral("칩 선택 (1,000 … 10,000,000)") },
        { QStringLiteral("P"), QStringLiteral("PLAYER 배팅") },
        { QStringLiteral("B"), QStringLiteral("BANKER 배팅") },
        { QStringLiteral("T"), QStringLiteral("타이 배팅") },
        { QStringLiteral("S"), QStringLiteral("수퍼6 배팅") },
        { QStringLiteral("Q"), QStringLiteral("플레이어페어 배팅") },
        { QStringLiteral("W"), QStringLiteral("뱅커페어 배팅") },
        { QStringLiteral("C"), QStringLiteral("PICTURE 배팅") },
        { QStringLiteral("Ctrl+Z, Backspace"),
            QStringLiteral("마지막 칩 되돌리기 (구역 오른쪽 클릭: 그 구역의 마지막 칩)") },
        { QStringLiteral("Esc"), QStringLiteral("배팅금액 취소 (✖)") },
        { QStringLiteral("Enter"), QStringLiteral("커팅 확인, 게임시작; 배팅 중에는 재배팅(지난 판의 배팅을 그대로)") },
        { QStringLiteral("R"), QStringLiteral("재충전") },
        { QStringLiteral("D"), QStringLiteral("배팅 마감: 걸어 둔 배팅으로 바로 카드를 돌립니다") },
        { QStringLiteral("Space"), QStringLiteral("일시정지 / 계속 (자동 / 수동)") },
        { QStringLiteral("A"), QStringLiteral("분석 패널 열기 / 닫기") },
        { QStringLiteral("M"), QStringLiteral("소리 켜기 / 끄기") },
        { QStringLiteral("F1"), QStringLiteral("이 도움말 열기 / 닫기") },
        { QStringLiteral("F2"), QStringLiteral("윗줄(종료 버튼과 배팅 한도) 숨기기 / 보이기") },
        { QStringLiteral("F3"), QStringLiteral("설정") },
        { QStringLiteral("G"), QStringLiteral("작은 화면: 스코어보드(본매·6매·중국점) 보이기 / 숨기기") },
        { QStringLiteral("Ctrl+F1 … F4"), QStringLiteral("다른 창에서도: 플레이어, 뱅커, 수퍼6, 타이 결과 기록") },
        { QStringLiteral("Ctrl+F5, F6, F8"),
            QStringLiteral("다른 창에서도: 마지막 결과 지우기, 목록 비우기, 그림 모두 초기화") },
    };
}

HelpOverlay::HelpOverlay(QWidget* window)
    : QFrame(window)
{
    setStyleSheet(QStringLiteral("HelpOverlay { background: rgb(12, 9, 4); border: 3px solid #e6c878;"
                                 " border-radius: 12px; }"
                                 "QLabel { color: #f2e6c8; font-size: 15px; background: transparent; }"
                                 "QLabel[key=\"true\"] { color: #ffd75e; font-weight: bold; }"
                                 "QLabel#helpTitle { color: #ffe9b0; font-size: 20px; font-weight: bold; }"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 16, 24, 16);
    auto* title = new QLabel(QStringLiteral("키보드 안내 (F1, Esc 또는 클릭하면 닫힙니다)"), this);
    // The object name here and the key property below are what the style sheet's selectors match,
    // so a name changed in one place has to be changed in the other.
    title->setObjectName(QStringLiteral("helpTitle"));
    v->addWidget(title);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(5);
    int row = 0;
    for (const auto& [key, what] : keys()) {
        auto* k = new QLabel(key, this);
        k->setProperty("key", true);
        grid->addWidget(k, row, 0);
        grid->addWidget(new QLabel(what, this), row, 1);
        ++row;
    }
    v->addLayout(grid);
    // Without this the panel would appear together with its window when that is first shown.
    hide();
}

void HelpOverlay::place()
{
    // The size is settled first, because the centring below uses it. A panel taller than the
    // window keeps its top in view: 700 in 600 would give -50, which becomes 8.
    adjustSize();
    QWidget* w = parentWidget();
    move((w->width() - width()) / 2, qMax(8, (w->height() - height()) / 2));
    raise();
}

void HelpOverlay::mousePressEvent(QMouseEvent* e)
{
    // An accepted press goes no further, so the click that closes the panel does not also reach
    // the window under it.
    e->accept();
    hide();
}
