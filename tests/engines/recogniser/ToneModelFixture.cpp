/*
 * Creates the scratch folder, the model and the grammar in order of dependence, for the static
 * pointers that the tests share.
 */
#include "ToneModelFixture.h"

namespace asr::testing {

ScratchFolder* ToneModelFixture::folder_ = nullptr;
ToneModel* ToneModelFixture::model_ = nullptr;
std::filesystem::path* ToneModelFixture::grammar_ = nullptr;

void ToneModelFixture::SetUpTestSuite() {
  folder_ = new ScratchFolder();
  model_ = new ToneModel(*folder_);
  grammar_ = new std::filesystem::path(model_->compile("ace bad", "grammar"));
}

void ToneModelFixture::TearDownTestSuite() {
  // Reverse order of creation, since the model holds a reference to the folder.
  delete grammar_;
  delete model_;
  delete folder_;
  grammar_ = nullptr;
  model_ = nullptr;
  folder_ = nullptr;
}

}  // namespace asr::testing
