// libFuzzer target: server replies through the parser kinds. The first byte is the request type
// (it selects the kind, or the plain JSON parser); the rest is the reply body as it arrives,
// unwrapped as the loader does. Every parser must report exactly once. The home root is a
// temporary folder, so that kinds which prepare folders never touch the user's.
#include "ScratchFolder.h"

#include "core/request/CommonAcion.h"
#include "core/request/DataParser.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class CountingDelegate : public DataParserDelegate {
public:
    void parserDidFail(const std::shared_ptr<DataParser>&, const RequestErrorPtr&) override { ++reports; }
    void parserDidFinish(const std::shared_ptr<DataParser>&, const RequestObject&) override { ++reports; }
    int reports = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::shared_ptr<fnd::RunLoop> loop = fnd::RunLoop::main();
    static const fuzz::ScratchFolder home;
    static const bool homed = (fnd::StorageFolders::setHomeRoot(home.path()), true);
    (void)homed;
    const int requestType = data[0];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    auto delegate = std::make_shared<CountingDelegate>();
    auto parser = DataParser::parserWithData(CommonAcion::filterCharacter(body), requestType, delegate);
    parser->main();
    while (loop->runOnce() > 0) {
    }
    if (delegate->reports != 1)
        std::abort();
    return 0;
}
