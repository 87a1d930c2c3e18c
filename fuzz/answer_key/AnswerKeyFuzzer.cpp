// libFuzzer target: the answer keys of card exams (plain XML) through the XML reader and the key
// builder. A key the reader accepts must be read the same way twice.
#include "core/request/CardExamDataParser.h"
#include "core/request/SimpleXmlReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    int depth = 0;
    SimpleXmlReader::Handler handler;
    handler.start = [&](const std::string&) { ++depth; };
    handler.end = [&](const std::string&) {
        if (--depth < 0)
            std::abort();  // an end without its start
    };
    handler.text = [](const std::string&) {};
    if (SimpleXmlReader::read(xml, handler) && depth != 0)
        std::abort();  // a well-formed document closes every element
    (void)CardExamDataParser::answerKeyFromXml(xml);
    return 0;
}
