// The IM service's contract on the XMPP transport against a real prosody server.

#include "messaging/ImContract.h"
#include "support/im/ProsodyServer.h"

namespace imcontract {
namespace prosody_contract_test {

INSTANTIATE_TEST_SUITE_P(Transports, ImContractTest,
                         ::testing::Values(ServerKind{"Prosody", [] { return testsupport::ProsodyServer::start(); }}),
                         [](const ::testing::TestParamInfo<ServerKind>& info) { return info.param.name; });
// A real server takes no faults on demand; those cases run on the in-process server only.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ImFaultContractTest);

}  // namespace prosody_contract_test
} // namespace imcontract
