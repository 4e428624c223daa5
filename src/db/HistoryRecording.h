// For measuring only (bench/): what a save costs with and without its change
// history. The program never turns the recording off; a row written while it
// is off has no entry, and the tamper check reports it as changed outside
// the program, as it should.
#pragma once

namespace savu {

class HistoryRecording {
public:
    static void setOn(bool on);
    static bool on();
};

} // namespace savu
