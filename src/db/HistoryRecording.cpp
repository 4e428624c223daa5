/*
 * One process-wide switch, on at start, that Paused turns off for its lifetime.
 */
#include "db/HistoryRecording.h"

#include <atomic>

namespace savu {

namespace {

    std::atomic<bool> recording { true };

} // namespace

void HistoryRecording::setOn(bool on)
{
    recording = on;
}

bool HistoryRecording::on()
{
    return recording;
}

// Reads and clears in one step, so a nested pause restores the value it found.
HistoryRecording::Paused::Paused() : m_was(recording.exchange(false))
{
}

HistoryRecording::Paused::~Paused()
{
    recording = m_was;
}

} // namespace savu
