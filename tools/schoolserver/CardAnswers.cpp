#include "schoolserver/CardAnswers.h"

#include "schoolserver/RecordFields.h"
#include "schoolserver/StateFile.h"

#include <fstream>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

// The card's text with its homework id first, so the start reads no further than that.
std::string recordOf(const nlohmann::json& card)
{
    const auto copy = [](const nlohmann::json& value) {
        return nlohmann::ordered_json::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    };
    nlohmann::ordered_json record;
    record["homeworkId"] = copy(card.value("homeworkId", nlohmann::json()));
    for (const auto& [key, value] : card.items())
        if (key != "homeworkId")
            record[key] = copy(value);
    return record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

CardAnswers::CardAnswers(fs::path folder) : folder_(std::move(folder))
{
    if (folder_.empty())
        return;
    for (std::size_t number = 1;; ++number) {
        std::ifstream in(fileOf(number));
        if (!in)
            return;
        count_ = number;
        const auto fields = RecordFields::read(in, {"homeworkId"});
        if (const auto id = fields.find("homeworkId"); id != fields.end() && !idText(id->second).empty())
            lastByHomework_[idText(id->second)] = number;
    }
}

std::string CardAnswers::idText(const nlohmann::json& id)
{
    if (id.is_number_integer())
        return std::to_string(id.get<long long>());
    return id.is_string() ? id.get<std::string>() : std::string();
}

fs::path CardAnswers::fileOf(std::size_t number) const
{
    return folder_ / (std::to_string(number) + ".json");
}

bool CardAnswers::keep(const nlohmann::json& card)
{
    if (folder_.empty())
        unkept_.push_back(card);
    else if (!StateFile::makeFolder(folder_) || !StateFile::write(fileOf(count_ + 1), recordOf(card)))
        return false;
    ++count_;
    if (const std::string id = idText(card.value("homeworkId", nlohmann::json())); !id.empty())
        lastByHomework_[id] = count_;
    return true;
}

std::optional<std::size_t> CardAnswers::lastOf(const nlohmann::json& homeworkId) const
{
    const auto found = lastByHomework_.find(idText(homeworkId));
    return found == lastByHomework_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

std::vector<nlohmann::json> CardAnswers::all() const
{
    if (folder_.empty())
        return unkept_;
    std::vector<nlohmann::json> cards;
    for (std::size_t number = 1; number <= count_; ++number) {
        std::ifstream in(fileOf(number));
        nlohmann::json card = nlohmann::json::parse(in, nullptr, false);
        cards.push_back(card.is_object() ? card : nlohmann::json::object());
    }
    return cards;
}

}  // namespace schoolserver
