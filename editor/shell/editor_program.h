#pragma once
// The editor program from start to quit: the kit set up for the editor, the command line
// read, the resource manager and the application object built, the named file opened, then
// the event loop until the user quits.

// The exit status: 0 after a normal quit; -1 the screen cannot be shown; -2 the resource
// manager cannot be built; -3 the application object cannot be built; -4 the file named on
// the command line is neither a KDC nor an XML file (after a message box saying so).
int runEditorZov(int argc, char** argv);
