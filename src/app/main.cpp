#include <cstdio>

int main() {
    std::puts("isle-conquest: not built yet");
    return 0;
}
