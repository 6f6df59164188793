// Linked with one platform library (whole) and the libraries it may use: the
// program only links when that library calls nothing from a layer above it.
int main() { return 0; }
