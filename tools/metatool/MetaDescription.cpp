/*
 * Converts between the JSON form of a meta and the word list that assess::MetaWriter takes, and
 * fills the scrambling constants from the configuration. toJson writes the same keys that fromJson
 * reads, so printed output can serve as a description again. No state is kept between calls.
 */
#include "MetaDescription.h"

#include <stdexcept>

#include "platform/foundation/Configuration.h"

std::vector<assess::MetaWriter::Word> MetaDescription::fromJson(const nlohmann::json& description) {
    std::vector<assess::MetaWriter::Word> words;
    // at() throws when "words" or "text" is missing, while a word without "phones" gets an empty
    // list and a phone without "weight" gets 1.0.
    for (const auto& word : description.at("words")) {
        assess::MetaWriter::Word out{word.at("text").get<std::string>(), {}};
        for (const auto& phone : word.value("phones", nlohmann::json::array())) {
            out.phones.push_back({phone.at("letters").get<std::string>(), phone.at("start").get<std::int32_t>(),
                                  phone.at("end").get<std::int32_t>(), phone.value("weight", 1.0)});
        }
        words.push_back(std::move(out));
    }
    return words;
}

nlohmann::json MetaDescription::toJson(const std::vector<assess::MetaWriter::Word>& words) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& word : words) {
        nlohmann::json phones = nlohmann::json::array();
        for (const auto& phone : word.phones) {
            phones.push_back({{"letters", phone.letters}, {"start", phone.start}, {"end", phone.end}, {"weight", phone.weight}});
        }
        list.push_back({{"text", word.text}, {"phones", phones}});
    }
    return {{"words", list}};
}

assess::MetaScrambling MetaDescription::scrambling(const fnd::Configuration& configuration) {
    const assess::MetaScrambling defaults;
    assess::MetaScrambling values;
    // The casts narrow each setting to its field's width, so an oversized one loses its high bits:
    // a "text" of 300 ends up as 44.
    values.firstCount = static_cast<std::int16_t>(configuration.integer("assessment.meta.firstCount", defaults.firstCount));
    values.secondCount = static_cast<std::int16_t>(configuration.integer("assessment.meta.secondCount", defaults.secondCount));
    values.text = static_cast<std::uint8_t>(configuration.integer("assessment.meta.text", defaults.text));
    values.startSample = static_cast<std::int32_t>(configuration.integer("assessment.meta.startSample", defaults.startSample));
    values.endSample = static_cast<std::int32_t>(configuration.integer("assessment.meta.endSample", defaults.endSample));
    return values;
}
