#pragma once

#include <QObject>

namespace qthost {

// Tells net::Reachability what kind of network the desktop is on: it answers "mobile data" when the system
// reports a cellular or metered connection, and probes the configured host again whenever the system's
// network changes (and once at start).
class NetworkWatcher : public QObject {
public:
    NetworkWatcher();
    ~NetworkWatcher() override;
    NetworkWatcher(const NetworkWatcher&) = delete;
    NetworkWatcher& operator=(const NetworkWatcher&) = delete;

private:
    static void refresh();
};

}  // namespace qthost
