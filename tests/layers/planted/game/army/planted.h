// A game header that reaches up into the app: the layer check must refuse it.
#pragma once
#include "platform/core/engine.h"
#include "app/hud/hud.h"
