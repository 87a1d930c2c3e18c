/*
 * Loads one JSON object from a folder, keeping a file that cannot be opened apart from one with
 * unusable content.
 */
#include "schoolserver/SiteData.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace schoolserver {

std::optional<nlohmann::json> SiteData::read(const std::filesystem::path& folder, const std::string& fileName)
{
    std::ifstream in(folder / fileName);
    if (!in)
        return std::nullopt;
    // With exceptions off, bad syntax yields a discarded value, which is_object() rejects just as
    // it does an array.
    nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (!data.is_object())
        throw std::runtime_error("the data folder's " + fileName + " is no JSON object");
    return data;
}

} // namespace schoolserver
