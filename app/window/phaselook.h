#pragma once
// How each phase of the table looks: the word beside the countdown, its
// colours, and the notice over the big road while the table stands.
#include "table/state.h"

#include <QColor>

struct PhaseLook {
    const char* label;
    QColor back, text;
    const char* notice; // empty: no notice
};

inline PhaseLook lookOf(table::Phase p)
{
    using Phase = table::Phase;
    switch (p) {
    case Phase::Preparing:
        return { "준비", QColor(27, 47, 94), QColor(207, 224, 255), "" };
    case Phase::Paused:
        return { "정지", QColor(64, 64, 64), QColor(205, 205, 205),
            "게임이 일시정지 중입니다 · '수동' 버튼을 누르면 계속합니다" };
    case Phase::Waiting:
        return { "대기", QColor(110, 84, 0), QColor(255, 233, 160), "창이 비활성 상태라 게임이 멈춰 있습니다" };
    case Phase::Betting:
        return { "배팅", QColor(14, 107, 48), Qt::white, "" };
    case Phase::Dealing:
        return { "딜링", QColor(122, 16, 22), QColor(255, 214, 214), "" };
    }
    return {};
}
