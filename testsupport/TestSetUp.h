#pragma once

// A set-up that the test programs' main runs once the QApplication exists, before the tests: a
// library's tests register theirs from a static object of a source they link (not from a static
// library, whose unused objects the linker leaves out). One set-up per program; later ones replace it.
void registerTestSetUp(void (*setUp)());
void runTestSetUp();
