// Links the engine layer alone: a windowing library it starts to use without saying so (an SDL
// call in platform code) makes this program fail to link.
#include "platform/core/engine.h"

int main() {
    platform::Engine engine;
    engine.runFrames(1);
    return 0;
}
