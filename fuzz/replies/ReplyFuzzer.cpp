// libFuzzer target: server replies through the parser kinds. The first byte is the request type
// (it selects the kind, or the plain JSON parser); the rest is the reply body as it arrives,
// unwrapped as the loader does. Every parser must report exactly once. Replies the plain parser
// takes (vocabulary, friends, dubbing) then go through their readers: every object in the reply,
// at any depth, is read as an element of that reply. The home root is a temporary folder, so that
// kinds which prepare folders never touch the user's.
#include "ScratchFolder.h"

#include "core/Challenge.h"
#include "core/MyFriend.h"
#include "core/request/CommonAcion.h"
#include "core/request/DataParser.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/ErrorWord.h"
#include "core/vocabulary/Word.h"
#include "dubbing/YCDubbingRecordMessageModel.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class CountingDelegate : public DataParserDelegate {
public:
    void parserDidFail(const std::shared_ptr<DataParser>&, const RequestErrorPtr&) override { ++reports; }
    void parserDidFinish(const std::shared_ptr<DataParser>&, const RequestObject& result) override
    {
        ++reports;
        if (const nlohmann::json* json = result.json())
            reply = *json;
    }
    int reports = 0;
    nlohmann::json reply;
};

enum class Readers { None, Vocabulary, Friends, Dubbing };

Readers readersOf(int type)
{
    if (type == kRequestTypeGetMyFrindsMess || (type >= kRequestTypePersonalMsg && type <= kRequestTypeFindPersonByKey) ||
        type == kRequestTypeGetSaveChallengeResult || type == kRequestTypeSaveInviteResult)
        return Readers::Friends;
    if (type >= kRequestTypeGetPersonWordMess && type <= kRequestTypeGetTargetScore)
        return Readers::Vocabulary;
    if (type >= kRequestTypeDubbingDsListHistoryForPhone && type <= kRequestTypeDubbingTranscodingForPhone)
        return Readers::Dubbing;
    return Readers::None;
}

void readElements(Readers readers, const nlohmann::json& value)
{
    if (value.is_object()) {
        switch (readers) {
        case Readers::Vocabulary:
            (void)Word::fromDictionary(value);
            (void)ErrorWord::fromDictionary(value);
            break;
        case Readers::Friends: {
            MyFriend person;
            person.setValuesForKeys(value);
            Challenge challenge;
            challenge.setValuesForKeys(value);
            break;
        }
        case Readers::Dubbing:
            (void)YCVoiceModel::initWithDic(value);
            (void)YCDubbingRecordMessageModel::initWithDic(value);
            break;
        case Readers::None:
            return;
        }
    }
    if (value.is_structured())
        for (const auto& element : value)
            readElements(readers, element);
}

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
    readElements(readersOf(requestType), delegate->reply);
    return 0;
}
