/*
 * Serves bounded random draws from a script or generator.
 */
#include "tests/support/fake_platform.h"

int FakePlatform::random(int n) {
    ++calls;
    // Counted as a call, yet uses up no scripted value.
    if (n <= 0) return 0;
    if (scripted_) {
        const int v = script_.empty() ? 0 : script_[next_++ % script_.size()];
        return v < 0 ? 0 : (v >= n ? n - 1 : v);
    }
    return int(rng_() % unsigned(n));
}
