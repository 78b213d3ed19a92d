// One vendor-sim for the whole test program, started before any test; the installer's
// environment points at it and at a fresh prefix. The engine reads its hosts once, so this must
// run before the first test touches the network.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "port/kernel/path_map.h"
#include "tests/support/vendor_sim_process.h"

class SimEnvironment : public testing::Environment {
 public:
  static testsupport::VendorSimProcess& Sim() { return *s_sim; }

  // A fresh prefix (the machine's drives and registry) for the calling test.
  static std::string FreshPrefix() {
    const std::string prefix = testsupport::MakeTempDir("prefix");
    setenv("VEXLA_PREFIX", prefix.c_str(), 1);
    port::PathMap::Reset();
    return prefix;
  }

  void SetUp() override {
    const std::string samplePath = testsupport::BinaryPath("tools/sample-product/sample-product");
    s_sim = std::make_unique<testsupport::VendorSimProcess>(std::vector<std::string>{"--package", samplePath});
    ASSERT_TRUE(s_sim->Ready()) << "vendor-sim did not start";
    for (const auto& [k, v] : s_sim->InstallerEnv()) setenv(k.c_str(), v.c_str(), 1);
    FreshPrefix();
  }
  void TearDown() override { s_sim.reset(); }

 private:
  static inline std::unique_ptr<testsupport::VendorSimProcess> s_sim;
};

// A test against the shared vendor-sim: a fresh prefix, the sim's faults and reports cleared,
// no sample-installer fault left over from another test.
class SimTest : public testing::Test {
 protected:
  void SetUp() override {
    m_prefix = SimEnvironment::FreshPrefix();
    ASSERT_TRUE(Sim().Reset());
    Sim().ClearReports();
    unsetenv("VEXLA_SAMPLE_BEHAVIOUR");
  }
  void TearDown() override {
    unsetenv("VEXLA_SAMPLE_BEHAVIOUR");
    Sim().Reset();
  }
  static testsupport::VendorSimProcess& Sim() { return SimEnvironment::Sim(); }
  // A path below the prefix, as Linux sees it.
  std::string Linux(const std::string& rel) const { return m_prefix + "/" + rel; }

  std::string m_prefix;
};
