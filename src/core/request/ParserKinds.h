#pragma once

#include <memory>
#include <string>

class DataParser;
class DataParserDelegate;

// The table of parser kinds by request type; types without a kind use `DataParser`.
class ParserKinds {
public:
    static std::string nameForType(int requestType);
    static std::shared_ptr<DataParser> make(std::string data, int requestType, std::weak_ptr<DataParserDelegate> delegate);
};
