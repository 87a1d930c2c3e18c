#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The work page. Not built yet: it keeps the work id it was given, shows a title and a back button.
class YCFilmVoiceDetailVC : public ui::ViewController {
public:
    YCFilmVoiceDetailVC();

    void setId(std::string id) { id_ = std::move(id); }
    const std::string& workId() const { return id_; }

protected:
    void viewWillAppear(bool animated) override;

private:
    std::string id_;
};
