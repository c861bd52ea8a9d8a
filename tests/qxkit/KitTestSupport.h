/*
 * Each test gets its own temporary data folder and a manual clock installed on a freshly reset
 * main run loop. TearDown resets the loop, clears setting overrides and deletes the folder, so no
 * test sees another's files or time.
 */
#pragma once
// A fresh data folder and a manual clock for each test of the kit.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qxkit-test-XXXXXX";
        dataDir_ = mkdtemp(pattern);
        base::Paths::setDataDir(dataDir_);
        clock_ = std::make_shared<base::ManualClock>(wallStart());
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(clock_);
    }
    void TearDown() override {
        base::RunLoop::main().reset();
        base::Settings::shared().clearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // Subclasses override this to choose the manual clock's starting wall time, which SetUp reads
    // once.
    virtual double wallStart() const { return 1'780'000'000.0; }

    std::filesystem::path dataDir_;
    std::shared_ptr<base::ManualClock> clock_;
};
