#pragma once
// The editor's event loop: once per pass the application's per-pass work, then every event
// the kit hands back, dispatched by type, until a quit is accepted.
class EditorApp;

// Runs until the application accepts a quit. Application thread only.
void runEventLoop(EditorApp& app);
