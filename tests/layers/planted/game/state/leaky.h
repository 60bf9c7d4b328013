// A game header that reaches the JSON library two includes down: the layer check must refuse it.
#pragma once
#include "platform/fine.h"
#include "platform/fields.h"
