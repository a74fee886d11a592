#pragma once
// A fresh kit per test, with its default log written to a file the test can read back.
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <gtest/gtest.h>

#include "core/framework/pimpl.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps runs side by side apart. Ids come round again, so whatever an earlier
// process of the same id left under the name is cleared: it cannot belong to this one.
inline std::string uniqueTempPath(const std::string& stem) {
    static int counter = 0;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = testing::TempDir() + "kestrova_" + test->test_suite_name() + "_" + test->name() + "_" +
                             stem + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    return path;
}

class KitTest : public testing::Test {
protected:
    void SetUp() override {
        Kestrova::Main::instance();
        logPath = uniqueTempPath("default.log");
        ASSERT_TRUE(defaultLog().init("KitTest", Kestrova::LL_INFO, Kestrova::LM_FILE, logPath.c_str(), "", "", ""));
    }
    // A failed test keeps its log for whoever reads the failure.
    void TearDown() override {
        Kestrova::Main::terminate();
        if (!HasFailure()) std::remove(logPath.c_str());
    }

    static Kestrova::Log& defaultLog() { return *Kestrova::Main::instance().logMgr().get(0); }
    std::string logText() const { return readWholeFile(logPath); }

    std::string logPath;
};

// A managed object with nothing of its own, to fill registries directly.
class PlainObject : public Kestrova::ObjectBase {
public:
    PlainObject(uint32_t id, const char* name) { pImpl = new (std::nothrow) Kestrova::PIMPL_O(id, name); }
    bool info(int) override { return true; }
};
