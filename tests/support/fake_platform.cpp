#include "tests/support/fake_platform.h"

int FakePlatform::random(int n) {
    if (n <= 0) return 0;
    return int(rng_() % unsigned(n));
}
