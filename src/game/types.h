// Registration of the game's component types (the list is in types.cpp). Call before reading a
// scene that names them; calling again does nothing.
#pragma once

void registerGameTypes();
