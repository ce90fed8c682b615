// A stand-in for the labplayer in the labkit command's tests: a program with
// the player's marker that ends at once with status 3, so that `labkit run`
// can be seen passing the player's status on without a window.
#include "document/payload.h"

[[gnu::used]] static constexpr std::array<char, player_image_marker().size()> kImageMarker = player_image_marker();

int main() { return 3; }
