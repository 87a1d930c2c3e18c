#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Cells taken off screen, kept by reuse identifier until a data source asks for one again.
template <class Cell>
class ReusePool {
public:
    void put(const std::string& identifier, std::shared_ptr<Cell> cell)
    {
        if (!identifier.empty()) cells_[identifier].push_back(std::move(cell));
    }
    std::shared_ptr<Cell> take(const std::string& identifier)
    {
        auto it = cells_.find(identifier);
        if (it == cells_.end() || it->second.empty()) return nullptr;
        auto cell = std::move(it->second.back());
        it->second.pop_back();
        return cell;
    }
    std::size_t size(const std::string& identifier) const
    {
        auto it = cells_.find(identifier);
        return it == cells_.end() ? 0 : it->second.size();
    }

private:
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> cells_;
};

} // namespace ui
