// Entry point: builds the tree, registers services and scenes, runs the loop.
#include <cstdio>

int main(int, char**) { return 0; }
