// Whether writes leave change-history entries. Off only where no entry
// could be of use: measuring what a save costs without them (bench/), and
// filling a new sample company, whose history then starts with a baseline
// of all its rows. A row written while it is off has no entry, and the
// tamper check reports it as changed outside the program, as it should.
#pragma once

namespace savu {

class HistoryRecording {
public:
    static void setOn(bool on);
    static bool on();

    // Off for as long as it lives, then back as it was.
    class Paused {
    public:
        Paused();
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        bool m_was;
    };
};

} // namespace savu
