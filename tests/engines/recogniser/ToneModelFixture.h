// A test suite sharing one tone model, and the grammar "ace bad" compiled from
// it, across all its tests: both are built once per suite.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "RecoAudioFixtures.h"
#include "ToneModel.h"

namespace asr::testing {

class ToneModelFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static ScratchFolder* folder_;
  static ToneModel* model_;
  static std::filesystem::path* grammar_;
};

}  // namespace asr::testing
