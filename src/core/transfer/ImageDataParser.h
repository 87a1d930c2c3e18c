#pragma once

#include "core/request/DataParser.h"

// The parser kind of a downloaded picture (type 31, "downloadImg"): decodes the reply on the
// parser queue; on the main loop writes it, atomically and only when it is a picture, to the
// cover file when the user data is a Book and to the application-picture file otherwise, then
// reports the picture (null when the reply is not one).
class ImageDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;

private:
    void storeAndFinish(const std::string& bytes);
};
