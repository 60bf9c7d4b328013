// An engine header that passes the JSON library on.
#pragma once
#include "platform/codec.h"
