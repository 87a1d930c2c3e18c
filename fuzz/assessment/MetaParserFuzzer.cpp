// libFuzzer target: the sentence meta parser on arbitrary bytes. The parser
// must refuse or accept without reading or writing outside the buffer, and an
// accepted meta must respect the result record's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engines/assessment/AResult.h"
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/files/MetaResult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 5000) {  // the engine refuses longer metas before parsing
        return 0;
    }
    std::vector<std::uint8_t> bytes(data, data + size);  // exactly sized: overreads hit the sanitizer
    assess::ChainScope scope;
    assess::MetaResult* meta = assess::ParseMeta_f(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    if (meta == nullptr) {
        return 0;
    }
    if (meta->wordCount > assess::kAResultMaxWords) {
        std::abort();
    }
    for (std::int32_t w = 0; w < meta->wordCount; ++w) {
        if (std::strlen(meta->words[w].text) > static_cast<std::size_t>(assess::kAResultMaxWordText)) {
            std::abort();
        }
    }
    for (std::int32_t p = 0; p < meta->phoneCount; ++p) {
        const assess::MetaPhone& phone = meta->phones[p];
        if (std::strlen(phone.text) > static_cast<std::size_t>(assess::kAResultMaxPhoneText) || phone.startSample < 0 ||
            phone.endSample < phone.startSample) {
            std::abort();
        }
    }
    assess::FreeMetaResult(meta);
    return 0;
}
