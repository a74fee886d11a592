#pragma once
// A kit of its own for each test, so generator states start where the tool box's construction
// leaves them.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <gtest/gtest.h>

class ToolTest : public testing::Test {
protected:
    void TearDown() override { Kestrova::Main::terminate(); }
    Kestrova::Tool& tool() { return Kestrova::Main::instance().tool(); }
};
