#pragma once

// What the offline view asks of the screen it covers: its button "重新加载" was pressed.
class NetworkConnectedDelegate {
public:
    virtual ~NetworkConnectedDelegate() = default;
    virtual void reloadButtonClicked() = 0;
};
