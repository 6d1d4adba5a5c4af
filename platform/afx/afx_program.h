#pragma once
// The whole run of a framework program, as the library's main does it: the
// platform created from the environment, the application object's
// InitInstance and loop, and memory running out anywhere below reported in one
// line. A program that must look at its arguments before any window can open
// (to answer --version without a display, say) defines its own main and ends
// it with `return AfxMain(argc, argv);`.

int AfxMain(int argc, char** argv);
