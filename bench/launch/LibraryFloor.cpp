// The floor of every launch: a program that does nothing, linked with the shared libraries the app
// loads (see CMakeLists.txt). Starting it maps, relocates and initialises those libraries, as the
// start of the app does, and nothing else.
int main() {
    return 0;
}
