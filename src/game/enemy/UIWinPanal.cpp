#include "game/enemy/UIWinPanal.h"

#include "platform/core/game_object.h"

PLATFORM_REFLECT(UIWinPanal) { t.operation("desabelThisPanal", &UIWinPanal::desabelThisPanal); }

void UIWinPanal::desabelThisPanal() { gameObject().setActive(false); }
