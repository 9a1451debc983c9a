// An empty program: linked with every object file of one layer (or one engine module) and nothing above it,
// it fails to link when that layer or module calls into one it does not build on.
int main() {
    return 0;
}
