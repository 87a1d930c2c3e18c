/*
 * Keeps the schedule, badge and allowed types under one mutex and asks a background writer to save
 * them after a change. A repeating timer on a run loop calls deliverDue, which takes due entries
 * out of the schedule under the lock and presents them after releasing it. The constructor loads
 * the file before the object can be shared, so load takes no lock. Outgoing calls to the deliverer
 * and the observer are made without the lock, so that they may call back into the center.
 */
#include "platform/services/LocalNotificationCenter.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/Timer.h"

#include <nlohmann/json.hpp>

namespace svc {

LocalNotificationCenter::LocalNotificationCenter(std::filesystem::path file)
    : file_(std::move(file)), writer_("LocalNotificationCenter") {
    load();
}

LocalNotificationCenter::~LocalNotificationCenter() { stopDelivery(); }

void LocalNotificationCenter::startDelivery(const std::shared_ptr<fnd::RunLoop>& loop, fnd::Duration period) {
    // Drops an earlier timer first, so starting twice does not leave two timers checking the same
    // schedule.
    stopDelivery();
    std::weak_ptr<fnd::Clock> clock = loop->clock();
    // The callback holds a bare this, which is why the destructor has to stop the timer. The clock
    // is held weakly: once it is gone, a check does nothing.
    auto check = [this, clock] {
        if (auto source = clock.lock()) deliverDue(fnd::Date::now(*source));
    };
    // Runs on the caller's thread before the first period has passed. Set the deliverer and the
    // observer before this: due entries leave the schedule here even when nobody is there to show
    // them.
    check();
    deliveryTimer_ = fnd::Timer::schedule(period, true, std::function<void()>(check), loop);
}

void LocalNotificationCenter::stopDelivery() {
    if (deliveryTimer_) deliveryTimer_->invalidate();
    deliveryTimer_.reset();
}

std::shared_ptr<LocalNotificationCenter> LocalNotificationCenter::shared() {
    static std::mutex mutex;
    static std::shared_ptr<LocalNotificationCenter> instance;
    std::lock_guard lock(mutex);
    auto file = fnd::StorageFolders::homeRoot() / "LocalNotifications.json";
    // The file path decides whether the instance still fits. After the home root changes, a new
    // center replaces the old one, which lives on only while callers hold it.
    if (!instance || instance->file_ != file) instance = std::make_shared<LocalNotificationCenter>(file);
    return instance;
}

void LocalNotificationCenter::load() {
    fnd::AtomicFile::removeStaleTemporaries(file_); // left by a process killed mid-write
    auto bytes = fnd::AtomicFile::read(file_);
    if (!bytes) return;
    auto json = fnd::JsonInput::parse(*bytes);
    if (!json.is_object()) {
        fnd::Log::warning("LocalNotificationCenter", "the notification schedule is unreadable; starting empty");
        return;
    }
    for (const auto& entry : fnd::JsonInput::array(json, "scheduled"))
        scheduled_.push_back(LocalNotification::fromJson(entry));
    badge_ = fnd::JsonInput::smallInteger(json, "badge");
    allowedTypes_ = fnd::JsonInput::smallInteger(json, "allowedTypes");
}

// The lambda serializes the state as it is when it runs, not as it was at this call. The caller
// holds mutex_ and serialized takes it again, so the writer must not run the lambda inside
// changed: the mutex is not recursive.
void LocalNotificationCenter::save() { writer_.changed(file_, [this] { return serialized(); }); }

std::string LocalNotificationCenter::serialized() const {
    std::lock_guard lock(mutex_);
    nlohmann::json scheduled = nlohmann::json::array();
    for (const auto& notification : scheduled_) scheduled.push_back(notification.toJson());
    return nlohmann::json{{"scheduled", scheduled}, {"badge", badge_}, {"allowedTypes", allowedTypes_}}.dump();
}

bool LocalNotificationCenter::synchronize() { return writer_.synchronize(); }

void LocalNotificationCenter::setDeliverer(std::weak_ptr<LocalNotificationDeliverer> deliverer) {
    std::lock_guard lock(mutex_);
    // Held weakly, so the host has to keep the deliverer alive.
    deliverer_ = std::move(deliverer);
}

void LocalNotificationCenter::scheduleLocalNotification(const LocalNotification& notification) {
    std::lock_guard lock(mutex_);
    scheduled_.push_back(notification);
    save();
}

void LocalNotificationCenter::cancelAllLocalNotifications() {
    std::lock_guard lock(mutex_);
    if (scheduled_.empty()) return;
    scheduled_.clear();
    save();
}

std::vector<LocalNotification> LocalNotificationCenter::scheduledLocalNotifications() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

int LocalNotificationCenter::applicationIconBadgeNumber() const {
    std::lock_guard lock(mutex_);
    return badge_;
}

void LocalNotificationCenter::setApplicationIconBadgeNumber(int number) {
    std::shared_ptr<LocalNotificationDeliverer> deliverer;
    {
        std::lock_guard lock(mutex_);
        // An unchanged number causes no write, yet the deliverer below is still told, so the shown
        // badge can be refreshed.
        if (badge_ != number) {
            badge_ = number;
            save();
        }
        deliverer = deliverer_.lock();
    }
    if (deliverer) deliverer->showIconBadgeNumber(number);
}

int LocalNotificationCenter::allowedTypes() const {
    std::lock_guard lock(mutex_);
    return allowedTypes_;
}

void LocalNotificationCenter::registerUserNotificationSettings(int types) {
    std::lock_guard lock(mutex_);
    if (allowedTypes_ == types) return;
    allowedTypes_ = types;
    save();
}

void LocalNotificationCenter::setPresentationObserver(std::function<void(const LocalNotification&)> observer) {
    std::lock_guard lock(mutex_);
    presentationObserver_ = std::move(observer);
}

// Splits the schedule into due and remaining entries, then reports the due ones in schedule order,
// not by date.
int LocalNotificationCenter::deliverDue(const fnd::Date& now) {
    std::vector<LocalNotification> due;
    std::shared_ptr<LocalNotificationDeliverer> deliverer;
    std::function<void(const LocalNotification&)> observer;
    {
        std::lock_guard lock(mutex_);
        std::vector<LocalNotification> remaining;
        for (auto notification : scheduled_) {
            if (notification.fireDate > now) {
                remaining.push_back(notification);
                continue;
            }
            // The copy is taken before the date moves, so the deliverer and the observer see the
            // time that came due, not the next one.
            due.push_back(notification);
            // A daily entry fires once however many days were missed. Set for Monday 08:00 and
            // checked on Wednesday 09:00, it is presented once and steps over Tuesday and
            // Wednesday to Thursday 08:00.
            if (notification.repeatInterval != LocalNotification::Repeat::Daily) continue;
            while (notification.fireDate <= now) notification.fireDate = fnd::Calendar::addingDays(notification.fireDate, 1);
            remaining.push_back(notification);
        }
        // Leaves before save, so a periodic check that finds nothing does not write the file.
        if (due.empty()) return 0;
        scheduled_ = std::move(remaining);
        // The last due entry in the schedule decides: due badges 3 and then 1 leave 1, whichever
        // date is later.
        badge_ = due.back().applicationIconBadgeNumber;
        save();
        deliverer = deliverer_.lock();
        observer = presentationObserver_;
    }
    if (deliverer) {
        for (const auto& notification : due) deliverer->present(notification);
        deliverer->showIconBadgeNumber(due.back().applicationIconBadgeNumber);
    }
    if (observer)
        for (const auto& notification : due) observer(notification);
    return static_cast<int>(due.size());
}

} // namespace svc
