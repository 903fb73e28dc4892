#pragma once

#include <cstdint>

#include "Pause.h"
#include "common/KeyValue.h"

// What the worker reads of the repeater state, and how it waits. The main dialog provides it; the
// user-interface thread writes the key, the flags, the interval and the hotkeys' modifiers, the worker
// only reads them, and never waits for that thread to do so.
class IRepeaterState {
public:
    virtual KeyValue CurrentKey() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsAlive() const = 0;
    virtual IPause& Pause() = 0;
    // The interval edit's number, as the edit holds it now.
    virtual std::int32_t Interval() const = 0;
    // The RegisterHotKey modifiers of the start/stop and the switch hotkeys, as registered now.
    virtual std::uint32_t HotKeyModifiers() const = 0;

protected:
    ~IRepeaterState() = default;
};
