/*
 * Closes the win panel by deactivating the object it sits on, children included.
 */
#include "game/enemy/UIWinPanal.h"

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

PLATFORM_REFLECT(UIWinPanal) { t.operation("desabelThisPanal", &UIWinPanal::desabelThisPanal); }

void UIWinPanal::desabelThisPanal() { gameObject().setActive(false); }
