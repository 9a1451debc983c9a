// An empty program: linked with every object file of one layer and nothing above it, it fails to link when
// that layer calls up into a higher one.
int main() {
    return 0;
}
