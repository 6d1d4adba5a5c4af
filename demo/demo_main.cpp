// The demonstration's entry: its two questions (--help, --version) are
// answered before the platform starts, so they work without a display; then
// the framework program runs as the library's own entry would run it.

#include "demo/command_line.h"
#include "platform/afx/afx_program.h"

int main(int argc, char** argv) {
    switch (ReadCommandLine(argc, argv, stdout, stderr)) {
    case CommandLineVerdict::Run:
        break;
    case CommandLineVerdict::Answered:
        return 0;
    case CommandLineVerdict::Refused:
        return 2;
    }
    return AfxMain(argc, argv);
}
