#include <cstdio>

int main() {
    std::puts("Gemwick");
    return 0;
}
