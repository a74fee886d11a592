#pragma once
// A running kit with a fresh console per test, and what that console has printed.
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <gtest/gtest.h>

#include <string>

#include "core/framework/pimpl.h"
#include "gui/console/console_pimpl.h"

class ConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        kit = &Kestrova::Main::instance();
        const int id = kit->guiMgr().create("test console", Kestrova::GUIMgr::KIND_CONSOLE);
        ASSERT_GT(id, 0);
        console = kit->guiMgr().getConsole(id);
        ASSERT_NE(console, nullptr);
    }
    void TearDown() override { Kestrova::Main::terminate(); }

    Kestrova::ConsoleOutput& output() { return Kestrova::partOf<Kestrova::Console::PIMPL>(*console).output; }

    // Everything printed since the console was made, lines joined by line feeds.
    std::string printed() {
        output().flush();
        const auto& lines = output().lines();
        std::string text;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (i > 1) text += '\n';
            text.append(lines[i].data(), lines[i].size());
        }
        if (output().endsWithLineBreak()) text += '\n';
        return text;
    }

    int run(const char* line) { return console->executeCmd(line); }

    Kestrova::Main* kit = nullptr;
    Kestrova::Console* console = nullptr;
};
