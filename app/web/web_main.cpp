// The page's player: nothing runs before the page calls lab_start.
int main() { return 0; }
