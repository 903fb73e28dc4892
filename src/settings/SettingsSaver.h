#pragma once

#include <windows.h>

#include <memory>

#include "Config.h"
#include "common/Setting.h"

// Saves the settings on a thread of its own, so that the user-interface thread, and with it the
// hotkeys, never waits on the disk: a disk waking up, a slow stick or a network share can take
// seconds. One save at a time, in the order they were asked for; a save asked for while another
// is under way replaces any that has not begun, so the last change is always the one that lands.
class CSettingsSaver {
public:
    CSettingsSaver();
    // Leaves a save under way to end on its own thread, or with the process, which leaves the file as
    // it was (a save only replaces it once its copy is whole); call Flush or Finish first to wait
    // for it.
    ~CSettingsSaver();
    CSettingsSaver(const CSettingsSaver&) = delete;
    CSettingsSaver& operator=(const CSettingsSaver&) = delete;

    // Makes the saving thread ahead of the first save, so that a close does not wait for it to start.
    void Start();
    void Save(const CConfig& config, const CSetting& setting);
    // Waits until every save asked for so far has been made or refused, at most `timeoutMs`;
    // returns whether they have.
    bool Flush(DWORD timeoutMs);
    // Flush, and the saving thread ends after those saves: no save can follow.
    bool Finish(DWORD timeoutMs);
    // Whether the last save that ended was refused (a full disk, say); it can be asked for again.
    bool Failed() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    HANDLE m_hThread = nullptr;
};
