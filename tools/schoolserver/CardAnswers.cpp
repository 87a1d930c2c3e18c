/*
 * Stores answer cards as numbered JSON files and remembers the last number for each homework id.
 * The constructor rebuilds that index from disk, keep extends it after a successful write, and
 * lastOf answers from it without touching a file. Ids pass through idText on the way in and out,
 * so 12 and "12" name the same homework.
 */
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
    // Goes through text to turn json into ordered_json, which keeps insertion order; plain json
    // sorts its keys and would put "answers" before "homeworkId". Invalid UTF-8 is replaced, where
    // dump would otherwise throw.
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

CardAnswers::CardAnswers(fs::path folder, Log log, std::uintmax_t readLimit) : folder_(std::move(folder))
{
    if (folder_.empty())
        return;
    if (!log)
        log = [](const std::string&) {};
    for (const std::uint64_t number : NumberedRecords::numbers(folder_, {".json"})) {
        // Set before the file is opened, so an unreadable card still holds its number. Relies on
        // the numbers coming in ascending order, as does the index below, where a later card
        // replaces an earlier one.
        last_ = number;
        std::optional<std::ifstream> in = NumberedRecords::open(fileOf(number), readLimit, log);
        if (!in)
            continue;
        const auto fields = RecordFields::read(*in, {"homeworkId"});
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
    std::optional<std::uint64_t> number = last_ + 1;
    if (folder_.empty()) {
        unkept_.push_back(card);
    } else {
        const std::string record = recordOf(card);
        // The number that comes back is the one recorded below, not necessarily last_ + 1.
        number = StateFile::makeFolder(folder_) ? NumberedRecords::keep(last_ + 1, [&](std::uint64_t next) {
            return StateFile::create(fileOf(next), record);
        })
                                                : std::nullopt;
        // Leaves before last_ and the index change, so a failed card leaves no trace in either.
        if (!number)
            return false;
    }
    last_ = *number;
    if (const std::string id = idText(card.value("homeworkId", nlohmann::json())); !id.empty())
        lastByHomework_[id] = last_;
    return true;
}

std::optional<std::size_t> CardAnswers::lastOf(const nlohmann::json& homeworkId) const
{
    // An unusable id becomes an empty text, which is never stored as a key, so it finds nothing.
    const auto found = lastByHomework_.find(idText(homeworkId));
    return found == lastByHomework_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

std::vector<nlohmann::json> CardAnswers::all() const
{
    if (folder_.empty())
        return unkept_;
    std::vector<nlohmann::json> cards;
    for (const std::uint64_t number : NumberedRecords::numbers(folder_, {".json"})) {
        std::error_code ec;
        if (!fs::is_regular_file(fileOf(number), ec))
            continue;
        std::ifstream in(fileOf(number));
        nlohmann::json card = nlohmann::json::parse(in, nullptr, false);
        // A card that does not parse still takes its place in the list, as an empty object.
        cards.push_back(card.is_object() ? card : nlohmann::json::object());
    }
    return cards;
}

}  // namespace schoolserver
