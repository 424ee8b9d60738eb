// The floor of the hand-over benchmark: a program that links what the editor links (its
// libraries are loaded and initialised at start) and ends at once.

#include "shell/app/StartUp.h"

int main() {
    // Keeps the editor's start-up, and with it every library it needs, in the program.
    int (*volatile start)(tev::shell::TStartContext&) = &tev::shell::StartApplication;
    return start == nullptr ? 1 : 0;
}
