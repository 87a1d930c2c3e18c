// The IM service's contract on the in-process IM server, faults and attachment steps included.

#include "messaging/ImContract.h"
#include "support/im/InProcessImServer.h"

namespace imcontract {
namespace im_contract_test {

const ServerKind inProcess{"InProcess", [] { return testsupport::InProcessImServer::make(); }};
const auto kindName = [](const ::testing::TestParamInfo<ServerKind>& info) { return info.param.name; };

INSTANTIATE_TEST_SUITE_P(Transports, ImContractTest, ::testing::Values(inProcess), kindName);
INSTANTIATE_TEST_SUITE_P(Transports, ImFaultContractTest, ::testing::Values(inProcess), kindName);

}  // namespace im_contract_test
} // namespace imcontract
