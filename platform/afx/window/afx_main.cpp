// The program's entry for framework programs, kept apart from the library so
// that a program may define a main of its own instead.

#include "platform/afx/afx_program.h"

int main(int argc, char** argv) {
    return AfxMain(argc, argv);
}
