#pragma once
// A tool box of its own for each test, so generator states start where construction leaves them.
#include <Kestrova/Tool.h>
#include <gtest/gtest.h>

#include <memory>

class ToolTest : public testing::Test {
protected:
    void SetUp() override {
        toolBox.reset(new (std::nothrow) Kestrova::Tool());
        ASSERT_NE(toolBox, nullptr);
    }
    Kestrova::Tool& tool() { return *toolBox; }

private:
    std::unique_ptr<Kestrova::Tool> toolBox;
};
