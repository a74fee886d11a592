// EditorZov, the resource editor of the Kestrova kit.
#include "shell/editor_program.h"

int main(int argc, char** argv) { return runEditorZov(argc, argv); }
