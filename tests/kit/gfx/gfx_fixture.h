#pragma once
// A running kit whose GFX module the test draws and converts with.
#include <Kestrova/GFX.h>
#include <Kestrova/Main.h>
#include <gtest/gtest.h>

class GfxTest : public testing::Test {
protected:
    void SetUp() override { gfx = &Kestrova::Main::instance().gfx(); }
    void TearDown() override { Kestrova::Main::terminate(); }

    Kestrova::GFX* gfx = nullptr;
};
