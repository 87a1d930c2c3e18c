/*
 * Joins Qt's network information to net::Reachability: a reporter answers the mobile-data question
 * on demand, and the change signals start a new probe.
 */
#include "host/qt/NetworkWatcher.h"

#include "platform/foundation/Configuration.h"
#include "platform/net/Reachability.h"

#include <QNetworkInformation>

namespace qthost {

NetworkWatcher::NetworkWatcher()
{
    // Without a backend no reporter is set, and the only probe is the one below.
    if (QNetworkInformation::loadDefaultBackend()) {
        QNetworkInformation* info = QNetworkInformation::instance();
        net::Reachability::setMobileDataReporter([info] {
            return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular || info->isMetered();
        });
        connect(info, &QNetworkInformation::reachabilityChanged, this, [] { refresh(); });
        connect(info, &QNetworkInformation::transportMediumChanged, this, [] { refresh(); });
        connect(info, &QNetworkInformation::isMeteredChanged, this, [] { refresh(); });
    }
    refresh();
}

// The reporter is held by net::Reachability, so it must be taken out by hand; Qt ends the signal
// connections itself.
NetworkWatcher::~NetworkWatcher() { net::Reachability::setMobileDataReporter(nullptr); }

void NetworkWatcher::refresh()
{
    net::Reachability::refreshStatus(fnd::Configuration::shared()->string("servers.probeHost"));
}

}  // namespace qthost
