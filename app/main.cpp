#include <cstdio>

int main() {
    std::puts("守城: the window arrives with the SDL host.");
    return 0;
}
