#pragma once
// Marks what the shared library exports: every public class and free function of the kit
// carries KESTROVA_API, so the library can hide everything else.
#define KESTROVA_API __attribute__((visibility("default")))
